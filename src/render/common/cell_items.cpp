/*
 * Draws the contents of one month-grid day cell. MarkGridCell picks the day number's colour,
 * shades the date strip where the marking rule asks, looks the date up into st.almanac and fills
 * weekRows on the first row. PrintGridDayNumber prints the number, and DrawCellItems prints the
 * almanac texts, moon age and moon picture. DrawCellItems reads the shared st.almanac, so the
 * day's lookup has to run before it.
 */
#include "render/common/cell_items.h"

#include "almanac/almanac_lookup.h"
#include "almanac/moon_age.h"
#include "render/common/drawing_surface.h"
#include "render/common/page_furniture.h"

namespace tk {

void LookUpCellDate(AppState& st, int day) {
  AlmanacDay& a = st.almanac;
  a.almanacYear = st.selection.calendarYear;
  a.almanacMonth = st.selection.calendarMonth;
  a.almanacDay = day;
  // The almanac file is needed only for the almanac texts.
  if (st.display.showAlmanacText == 1) LookUpAlmanacDay(a);
}

Colour MarkGridCell(AppState& st, DrawingSurface& s, const MarkingRule& mk, int d, int w, int c,
                    const ShadeArea& strip, double LX, double Y) {
  const CalendarSelection& sel = st.selection;
  const HolidayKind kind = FindHoliday(st.holidays, sel.calendarYear, sel.calendarMonth, d);
  s.SetForeColour(MarkedDayColour(mk, c, kind));
  if (ShadesDay(mk, c, kind)) ShadeDateStrip(s, strip, LX, Y);
  // The returned colour is read back from the surface after the strip is shaded, so it is whatever
  // fore colour the surface holds at that point.
  const Colour dayColour = s.GetForeColour();
  st.work.dayColour = dayColour;

  LookUpCellDate(st, d);
  // weekRows is filled once per month, at week row 1 and only while it is still zero.
  if (w == 1 && st.month.weekRows == 0) st.month.weekRows = WeekRowsFor(st.month.firstWeekday, st.month.daysInMonth);
  return dayColour;
}

void PrintGridDayNumber(DrawingSurface& s, Colour colour, double S, double top, double x, int d, int w) {
  // The shift is one cell in week row 1 or for days 1–9; day 12 in row 3 gets no shift.
  const int shift = w == 1 || d <= 9 ? 1 : 0;
  s.SetForeColour(colour);
  s.SetFontSize(float(S + 1));
  // For S = 10 the line is top − 0.362 + 0.588, which is top + 0.226.
  s.SetCursorY(float(top - 0.0362 * S + 0.588));
  s.SetCursorX(float(x + shift - 0.167 * S + 1.34));
  s.PrintItems({PrintItem::Number(d)});
}

void DrawCellItems(DrawingSurface& s, AppState& st, const CellItemPlaces& p, MoonOutline outline) {
  AlmanacDay& a = st.almanac;
  const DisplayOptions& show = st.display;
  s.SetForeColour(ColourBlack);
  if (show.showAlmanacText == 1) {
    s.SetFontSize(6);
    s.SetCursorY(float(p.lunarY));
    s.SetCursorX(float(p.lunarX));
    s.PrintItems({PrintItem::Text(LunarDateLabel(a.lunarDateText))});
    s.SetCursorY(float(p.upperY));
    // Right-aligned by character count: a two-character term starts at sekkiEndX − 2.
    s.SetCursorX(float(p.sekkiEndX - CharCount(a.sekkiText)));
    s.PrintItems({PrintItem::Text(a.sekkiText)});
    s.SetCursorY(float(p.lowerY));
    s.SetCursorX(float(p.rokuyoEndX - CharCount(a.rokuyoText)));
    s.PrintItems({PrintItem::Text(a.rokuyoText)});
  }
  // The moon age is computed once when either the age text or the moon picture is shown.
  if (show.showMoonAge == 1 || show.showMoonPhase == 1) ComputeMoonAge(a);
  if (show.showMoonAge == 1) {
    s.SetFontSize(6);
    s.SetCursorX(float(p.ageX));
    s.SetCursorY(float(p.lowerY));
    s.PrintItems({PrintItem::Text(a.moonAgeText)});
  }
  if (show.showMoonPhase == 1) {
    a.moonX = p.moonX;
    a.moonY = p.moonY;
    DrawMoonPhase(s, a.moonX, a.moonY, a.moonAge, outline);
  }
}

}  // namespace tk
