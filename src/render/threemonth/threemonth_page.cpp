#include "render/threemonth/threemonth_page.h"

#include "app/month.h"
#include "render/common/cell_items.h"
#include "render/common/display_questions.h"
#include "render/common/drawing_surface.h"
#include "render/common/page_furniture.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/neighbour_grids.h"

namespace tk {

namespace {

// x of the weekday names from originX, Sunday first, before the size correction.
constexpr std::array<double, 7> kHeaderX = {4.3, 15.8, 28, 39.7, 52, 64.5, 76.2};

void RunThreeMonth(AppContext& ctx, DayMarking variant, ThreeMonthTarget target) {
  AppState& st = ctx.state;
  const bool printer = target == ThreeMonthTarget::Printer;
  DrawingSurface& surface = printer ? static_cast<DrawingSurface&>(ctx.printer) : ctx.canvas;

  BeginMonthGridPage(ctx, surface, printer, ThreeMonthQuestionLines());
  if (printer) {
    // The grids come after the dialog, so they follow the orientation chosen there,
    // and they leave the next month in the selection: the chosen month is read again.
    ShowPrintDialogOrStop(ctx);
    PrintPreviousMonthGrid(ctx);
    PrintNextMonthGrid(ctx);
    ReadChosenMonth(st);
  } else {
    st.origin.marginTopText = st.boxes.form6Text1;
    st.origin.marginLeftText = st.boxes.form6Text2;
  }
  SetThreeMonthOrigin(st);
  DrawThreeMonthPage(st, surface, MonthGridMarking(variant), target);
  if (printer) EndPrinterDocument(ctx);
}

}  // namespace

void SetThreeMonthOrigin(AppState& st) {
  const double left = ReadKeptMargin(st.origin.marginLeftText);
  const double top = ReadKeptMargin(st.origin.marginTopText);
  st.origin.originX = left / 2.15 + 5.5;
  st.origin.threeMonthLineOriginX = 0.434 * left + 1.1;
  if (left > 0) st.origin.threeMonthLineOriginX += 0.044 * left;
  st.origin.originY = top / 7 - 1;
}

int ThreeMonthRowStep(int firstWeekday, int daysInMonth) {
  const int rows = (firstWeekday + daysInMonth + 6) / 7;
  return rows >= 6 ? 0 : rows == 5 ? 1 : 2;
}

ShadeArea ThreeMonthDateStrip(int column, int weekRow, double rowHeight, int hScale) {
  ShadeArea a;
  a.x1 = hScale * (12.0 * column + 4.2);
  a.x2 = hScale * (12.0 * column + 16.2);
  a.y1 = 28 + (weekRow - 1) * rowHeight;
  a.y2 = 29.3 + (weekRow - 1) * rowHeight;
  a.pitchX = 0.1;
  a.pitchY = 0.05;
  return a;
}

void DrawThreeMonthPage(AppState& st, DrawingSurface& s, const MarkingRule& mk, ThreeMonthTarget target) {
  const int days = BeginMonthPage(st, s);
  const int firstWeekday = st.month.firstWeekday;

  const CalendarSelection& sel = st.selection;
  const double X = st.origin.originX;
  const double LX = st.origin.threeMonthLineOriginX;
  const double Y = st.origin.originY;
  const int hs = st.origin.hScale;
  const double S = st.settings.FontSizeValue();
  const double leftMargin = ReadKeptMargin(st.origin.marginLeftText);
  const HeadingStyle style = HeadingStyle::From(st.settings);

  // Title, centred about X + 43 by character count; the printer counts a blank after
  // the year that is not printed.
  const int counted = CharCount(sel.yearText) + (target == ThreeMonthTarget::Printer ? 3 : 2);
  TitlePlace title;
  title.yearMonthX = X + 43 - counted / 2.0 * (S + 4) / 12 - (CharCount(sel.monthText) + 0.5) / 2 * 34 / 12;
  title.englishCentreX = X + 43;
  title.y = Y + 22;
  title.bigY = Y + 21.2;
  title.size = float(S + 4);
  title.bigSize = 30;
  title.countSize = S + 4;
  PrintTitle(s, style, sel.yearText, sel.monthText, title);

  NameField(s, st.settings, style,
            NameFieldPlace{X + 63, Y + 24.5, float(S - 1), LX + hs * 67.3, LX + hs * 88.0, Y + 25.7});

  // Weekday header: Sunday red, Saturday blue, whatever the days below get.
  MonthGridWeekdayHeader(s, style, kHeaderX, X, Y + 26.2, S);

  // Day cells. The row height follows from the month's own week rows, known before
  // the walk, so every row, the first included, places its items by it.
  const int rowStep = ThreeMonthRowStep(firstWeekday, days);
  const double h = 6.3 + 1.3 * rowStep;
  const DisplayOptions& show = st.display;
  const MoonOutline outline = target == ThreeMonthTarget::Preview ? MoonOutline::Black : MoonOutline::None;
  WeekWalk(firstWeekday, days, [&](int d, int w, int c) {
    const double top = Y + 28 + (w - 1) * h;
    const Colour dayColour = MarkGridCell(st, s, mk, d, w, c, ThreeMonthDateStrip(c, w, h, hs), LX, Y);

    // Week row 1 keeps its own drafting offsets (0.022 lower lines), grown by the
    // row height like the others.
    const double cellX = X + 12.0 * c;
    CellItemPlaces places;
    places.lunarX = cellX + 3.5;
    places.lunarY = top + 1.5;
    places.upperY = top + 0.4;
    places.sekkiEndX = places.rokuyoEndX = cellX + 10.5;
    places.lowerY = w == 1 ? top + 5.4 + 1.3 * rowStep : top + h - 0.922;
    places.ageX = show.showMoonPhase == 1 ? cellX + 3.7 + (leftMargin < 0 ? 0.025 * -leftMargin : 0) : cellX + 1;
    places.moonX = LX + hs * (12.0 * c + 4.2) + 2;
    places.moonY = w == 1 ? top + 5.3 + 1.3 * rowStep : top + h - 1;
    DrawCellItems(s, st, places, outline);

    PrintGridDayNumber(s, dayColour, S, top, cellX + 4, d, w);
  });

  // Frame, rules and footer. The frame closes below the line of the last day number.
  s.SetFontSize(float(S + 1));
  s.SetFontUnderline(false);
  s.SetForeColour(ColourBlack);
  const float E = s.GetCursorY();
  const double B = E + 5 + 1.3 * rowStep;
  const double left = LX + hs * 4.2;
  const double right = LX + hs * 88.2;

  DrawGridFrame(s, FrameStyle::From(st.settings), left, Y + 26, right, B, CompanionRule{left, right, Y + 28},
                LX + hs * 88.0);
  s.DrawLine(float(left), float(Y + 28), float(right), float(Y + 28), ColourBlack);
  // Week row 1's band rule starts 0.2 left of the frame.
  s.DrawLine(float(LX + hs * 4.0), float(Y + 29.3), float(right), float(Y + 29.3), ColourBlack);
  WeekRowRules(s, left, right, Y + 28, Y + 29.3, h, E + 6 + 1.3 * rowStep);
  ColumnRules(s, LX, hs, 4.2, 12, Y + 26, B);
  PageFooter(s, X + 77, float(S), sel.yearText, sel.monthText);
}

void PrintThreeMonthSatRed(AppContext& ctx) { RunThreeMonth(ctx, DayMarking::SatRed, ThreeMonthTarget::Printer); }
void PrintThreeMonthSatBlue(AppContext& ctx) { RunThreeMonth(ctx, DayMarking::SatBlue, ThreeMonthTarget::Printer); }
void PrintThreeMonthShadeSatHol(AppContext& ctx) {
  RunThreeMonth(ctx, DayMarking::ShadeSatHol, ThreeMonthTarget::Printer);
}
void PrintThreeMonthShadeHol(AppContext& ctx) {
  RunThreeMonth(ctx, DayMarking::ShadeHol, ThreeMonthTarget::Printer);
}

void PreviewThreeMonthSatRed(AppContext& ctx) { RunThreeMonth(ctx, DayMarking::SatRed, ThreeMonthTarget::Preview); }
void PreviewThreeMonthSatBlue(AppContext& ctx) {
  RunThreeMonth(ctx, DayMarking::SatBlue, ThreeMonthTarget::Preview);
}
void PreviewThreeMonthShadeSatHol(AppContext& ctx) {
  RunThreeMonth(ctx, DayMarking::ShadeSatHol, ThreeMonthTarget::Preview);
}
void PreviewThreeMonthShadeHol(AppContext& ctx) {
  RunThreeMonth(ctx, DayMarking::ShadeHol, ThreeMonthTarget::Preview);
}

}  // namespace tk
