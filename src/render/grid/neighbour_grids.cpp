/*
 * Draws the small grid of the month before or after the one typed in the main window. DrawGrid
 * steps that month and writes it into the shared calendar selection. It then sets the origin with
 * PlaceSmallPage and begins the month page. Title, headings and days are printed at offsets from
 * one of two GridLayout tables, most of them scaled by hScale. DrawNeighbourMonthGrid wraps the
 * drawing so that a grid that stops puts the earlier selection back.
 */
#include "render/grid/neighbour_grids.h"

#include <array>

#include "app/numbers.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/date_style.h"

namespace tk {

namespace {

// Offsets of one grid, in columns from originX (multiplied by hScale where noted).
struct GridLayout {
  // Only the sign is read: a positive value steps forward, anything else steps backward.
  int monthStep;
  double titleBase, titleScaled;  // title centre: base + scaled * hScale
  // Saturday's heading has its own base; the other six share headingBase.
  double headingBase, saturdayHeadingBase;
  std::array<double, 7> headingEnglish, headingJapanese;  // times hScale
  double dayBase;
};

// The previous grid uses negative bases, left of the origin; the next grid sits about 45 columns
// to the right.
constexpr GridLayout kPreviousLayout{-1,
                                     -2.1,
                                     19.4,
                                     -2,
                                     -2.2,
                                     {5.8, 9.8, 13.8, 17.5, 22, 26.5, 30},
                                     {6.5, 10.7, 14.5, 18.5, 22.7, 26.8, 30.7},
                                     1};
constexpr GridLayout kNextLayout{+1,
                                 44.9,
                                 21.6,
                                 45,
                                 44.8,
                                 {8, 12, 16, 19.7, 24, 28.5, 32},
                                 {8.5, 12.4, 16.3, 20.3, 24.5, 28.6, 32.6},
                                 50};


Colour SaturdayColour(const WindowTexts& boxes) {
  // If both boxes are ticked, box 1 wins and Saturday is red.
  if (boxes.pnt12Ticked[1]) return ColourRed;   // template 18
  if (boxes.pnt12Ticked[2]) return ColourBlue;  // template 19
  return ColourBlack;
}

void DrawGrid(AppState& st, DrawingSurface& surface, const GridLayout& g, int orientation) {
  CalendarSelection& sel = st.selection;
  PageOrigin& origin = st.origin;

  // The neighbour of the month in the main window's boxes.
  double year = ReadLenient(st.boxes.form1Text1);
  float month = float(ReadLenient(st.boxes.form1Text2));
  // December rolls into January of the next year and January back into December; boxes 2024 / 1
  // with Previous give 2023 / 12.
  if (g.monthStep > 0) {
    if (month == 12) {
      year += 1;
      month = 1;
    } else {
      month += 1;
    }
  } else {
    if (month == 1) {
      year -= 1;
      month = 12;
    } else {
      month -= 1;
    }
  }
  // The title and the holiday lookup below read the neighbour from here; only a throw restores the
  // earlier selection.
  sel.calendarYear = year;
  sel.calendarMonth = month;
  sel.yearText = SignedText(year);
  sel.monthText = SignedTextSingle(month);

  PlaceSmallPage(st, orientation);

  const int days = BeginMonthPage(st, surface);
  const int firstWeekday = st.month.firstWeekday;
  surface.SetFontSize(12);

  const double X = origin.originX;
  const double Y = origin.originY;
  const double h = origin.hScale;

  // Title, centred by its character count.
  QString centring;
  std::vector<PrintItem> title;
  Line titleLine = Line::End;
  if (JapaneseTitle(st.settings)) {
    centring = sel.yearText + QStringLiteral(" 年") + sel.monthText + QStringLiteral(" 月");
    title = {PrintItem::Text(sel.yearText), PrintItem::Text(QStringLiteral("年")), PrintItem::Text(sel.monthText),
             PrintItem::Text(QStringLiteral("月"))};
  } else {
    const double monthValue = ReadLenient(sel.monthText);
    const QString name = EnglishMonthName(monthValue);
    centring = sel.yearText + u' ' + sel.monthText + u' ' + name;
    title = {PrintItem::Text(sel.yearText), PrintItem::Number(monthValue), PrintItem::Text(name)};
    titleLine = Line::Keep;
  }
  // Worked: next grid, hScale 1, centring text "2024 年3 月" of 9 characters gives X + 44.9 + 21.6 -
  // 4.5 = X + 62.
  surface.SetCursorX(float(X + g.titleBase + g.titleScaled * h - centring.size() / 2.0));
  surface.SetCursorY(float(Y - 12));
  surface.PrintItems(title, titleLine);

  // Weekday headings.
  const bool english = EnglishWeekdays(st.settings);
  const auto& names = WeekdayNames(english);
  const auto& k = english ? g.headingEnglish : g.headingJapanese;
  for (int c = 0; c <= 6; ++c) {
    if (c == 0) surface.SetForeColour(ColourRed);
    if (c == 1) surface.SetForeColour(ColourBlack);
    if (c == 6) surface.SetForeColour(ColourBlue);
    const double b = c == 6 ? g.saturdayHeadingBase : g.headingBase;
    surface.SetCursorX(float(X + b + k[c] * h));
    surface.SetCursorY(float(Y - 10));
    surface.PrintItems({PrintItem::Text(names[c])});
  }
  surface.SetForeColour(ColourBlack);

  // Day numbers; one-digit days one column right so the units line up.
  const Colour saturday = SaturdayColour(st.boxes);
  WeekWalk(firstWeekday, days, [&](int d, int w, int c) {
    const int shift = d <= 9 ? 1 : 0;
    const Colour weekday = c == 6 ? saturday : c == 0 ? ColourRed : ColourBlack;
    surface.SetForeColour(DayColour(st.holidays, sel.calendarYear, sel.calendarMonth, d, weekday));
    // Worked: day 5 in column 3, previous layout, hScale 1: X + 1 + (12 + 1 + 2) = X + 16.
    surface.SetCursorX(float(X + g.dayBase + (4 * c + shift + 2) * h));
    // Week rows are 1.5 apart, so row 1 prints at Y - 8.5.
    surface.SetCursorY(float(Y - 10 + 1.5 * w));
    surface.PrintItems({PrintItem::Number(d)});
  });
}

}  // namespace

void DrawNeighbourMonthGrid(AppState& st, DrawingSurface& surface, NeighbourMonth which, int orientation) {
  // A grid that stops must not leave its neighbour month as the chosen month: when
  // the page after it never runs, later pages would print the wrong month.
  const CalendarSelection chosen = st.selection;
  // Catches everything, restores the selection and rethrows, so RenderStop still reaches the
  // caller.
  try {
    DrawGrid(st, surface, which == NeighbourMonth::Previous ? kPreviousLayout : kNextLayout, orientation);
  } catch (...) {
    st.selection = chosen;
    throw;
  }
}

void PrintPreviousMonthGrid(AppContext& ctx) {
  DrawNeighbourMonthGrid(ctx.state, ctx.printer, NeighbourMonth::Previous, ctx.printer.PrinterOrientation());
}

void PrintNextMonthGrid(AppContext& ctx) {
  DrawNeighbourMonthGrid(ctx.state, ctx.printer, NeighbourMonth::Next, ctx.printer.PrinterOrientation());
}

void PreviewPreviousMonthGrid(AppContext& ctx) {
  // The preview passes orientation 1, so the grid takes the portrait base.
  DrawNeighbourMonthGrid(ctx.state, ctx.canvas, NeighbourMonth::Previous, 1);
}

void PreviewNextMonthGrid(AppContext& ctx) {
  DrawNeighbourMonthGrid(ctx.state, ctx.canvas, NeighbourMonth::Next, 1);
}

}  // namespace tk
