/*
 * Draws the single fixed month grid. PlaceSmallPage sets the origin and BeginMonthPage gives the
 * day count and first weekday. The title, weekday headings and day numbers are then printed at
 * constant offsets from the origin. The box around them closes at the cursor the last day number
 * leaves. PrintFixed and PreviewFixed run the same drawing on the printer and the canvas.
 */
#include "render/grid/fixed_page.h"

#include <array>
#include <cmath>

#include "app/numbers.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/date_style.h"

namespace tk {

namespace {


// Column offsets of the weekday headings, Sunday first.
constexpr std::array<double, 7> kHeadingEnglish = {26.2, 31.3, 36.2, 41, 46, 51.2, 56};
constexpr std::array<double, 7> kHeadingJapanese = {27.2, 32, 37, 42, 46.9, 51.9, 56.5};

// Shift of the English title by the width class of the month's name, months 1..12.
constexpr std::array<double, 12> kTitleBonus = {10, 8, 10.5, 10.5, 12, 12, 12, 10, 8, 10, 8, 8};

// Returns 0 for a month that is not a whole number in 1..12, so the title stays at the unshifted
// base.
double TitleBonus(double month) {
  for (int m = 1; m <= 12; ++m)
    if (month == m) return kTitleBonus[m - 1];
  return 0;
}

}  // namespace

void DrawFixedPage(AppState& st, DrawingSurface& surface, int orientation) {
  const CalendarSelection& sel = st.selection;
  PageOrigin& origin = st.origin;

  PlaceSmallPage(st, orientation);
  // The closing box is measured from lineOriginX, so it is copied from the freshly placed originX
  // before any drawing.
  origin.lineOriginX = origin.originX;

  const int days = BeginMonthPage(st, surface);
  const int firstWeekday = st.month.firstWeekday;

  // The page's text is one point under the print size, which must leave some size.
  const float size = st.settings.FontSizeValue() - 1;
  // The negated test also stops on NaN; a print size of 1 gives 0 and stops.
  if (!(size > 0)) StopPage(FontSizeReason());
  surface.SetFontSize(size);

  const double X = origin.originX;
  const double Y = origin.originY;

  // Title.
  surface.SetCursorX(float(X + 37));
  surface.SetCursorY(float(Y + 8));
  if (JapaneseTitle(st.settings)) {
    surface.PrintItems({PrintItem::Text(sel.yearText), PrintItem::Text(QStringLiteral("年")),
                        PrintItem::Text(sel.monthText), PrintItem::Text(QStringLiteral("月"))});
  } else {
    const double monthValue = ReadLenient(sel.monthText);
    // Each month character past the first moves the title one column left: month "11" gives X + 26
    // + 8 - 1 = X + 33.
    surface.SetCursorX(float(X + 26 + TitleBonus(monthValue) - (sel.monthText.size() - 1)));
    surface.PrintItems({PrintItem::Text(sel.yearText), PrintItem::Number(monthValue),
                        PrintItem::Text(EnglishMonthName(monthValue))},
                       Line::Keep);
  }

  // Weekday headings.
  const bool english = EnglishWeekdays(st.settings);
  const auto& names = WeekdayNames(english);
  const auto& offsets = english ? kHeadingEnglish : kHeadingJapanese;
  for (int c = 0; c <= 6; ++c) {
    // Colours are set only for Sunday, Monday and Saturday; Tuesday to Friday keep Monday's black.
    if (c == 0) surface.SetForeColour(ColourRed);
    if (c == 1) surface.SetForeColour(ColourBlack);
    if (c == 6) surface.SetForeColour(ColourBlue);
    surface.SetCursorX(float(X + offsets[c]));
    surface.SetCursorY(float(Y + 11));
    surface.PrintItems({PrintItem::Text(names[c])});
  }

  // Day numbers.
  surface.SetForeColour(ColourBlack);
  WeekWalk(firstWeekday, days, [&](int d, int w, int c) {
    const int shift = d <= 9 ? 1 : 0;
    const Colour weekday = c == 6 ? ColourBlue : c == 0 ? ColourRed : ColourBlack;
    surface.SetForeColour(DayColour(st.holidays, sel.calendarYear, sel.calendarMonth, d, weekday));
    // Worked: day 7 in column 6 lands at X + 25.8 + 29.4 + 1 = X + 56.2.
    surface.SetCursorX(float(X + 25.8 + 4.9 * c + shift));
    surface.SetCursorY(float(Y + 11 + 2 * w));
    surface.PrintItems({PrintItem::Number(d)});
  });

  // The box closes one text line and two rows below the last week row.
  surface.SetForeColour(ColourBlack);
  // This is the cursor the last day number left, so the box's bottom follows the number of week
  // rows.
  const double cy = surface.GetCursorY();
  surface.DrawBox(float(origin.lineOriginX + 22), float(Y + 6), float(origin.lineOriginX + 63), float(cy + 2),
                  ColourBlack);
  surface.SetForeColour(ColourBlack);
}

void PrintFixed(AppContext& ctx) {
  ShowPrintDialogOrStop(ctx);
  DrawFixedPage(ctx.state, ctx.printer, ctx.printer.PrinterOrientation());
  EndPrinterDocument(ctx);
}

void PreviewFixed(AppContext& ctx) { DrawFixedPage(ctx.state, ctx.canvas, ctx.printer.PrinterOrientation()); }

}  // namespace tk
