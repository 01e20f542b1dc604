/*
 * Draws the landscape month page. RunLandscape picks the printer or the canvas and asks the page
 * questions. On the printer only, it opens the print dialog. It then sets the origin and calls
 * DrawLandscapePage. That function begins the month and prints the title, name field and weekday
 * header. It walks the days, placing cell items and day numbers, and ends with the frame, rules
 * and footer. The row height is fixed once the 1st is drawn, and the frame's bottom comes from the
 * cursor the last day number leaves.
 */
#include "render/landscape/landscape_page.h"

#include "app/month.h"
#include "app/numbers.h"
#include "render/common/cell_items.h"
#include "render/common/display_questions.h"
#include "render/common/drawing_surface.h"
#include "render/common/page_furniture.h"
#include "render/common/renderer.h"
#include "render/common/shade.h"
#include "render/common/surfaces.h"

namespace tk {

namespace {

// x of the weekday names, Sunday first, before the size correction.
constexpr std::array<double, 7> kHeaderX = {11, 27.6, 44.4, 61.4, 78.4, 95.3, 112.6};

enum class Target { Printer, Preview };

void RunLandscape(AppContext& ctx, DayMarking variant, Target target) {
  AppState& st = ctx.state;
  const bool printer = target == Target::Printer;
  DrawingSurface& surface = printer ? static_cast<DrawingSurface&>(ctx.printer) : ctx.canvas;

  BeginMonthGridPage(ctx, surface, printer, LandscapeQuestionLines());
  if (printer) ShowPrintDialogOrStop(ctx);
  SetLandscapeOrigin(st);
  // The preview draws moon pictures with a black outline; the printer draws none.
  DrawLandscapePage(st, surface, MonthGridMarking(variant), printer ? MoonOutline::None : MoonOutline::Black);
  if (printer) EndPrinterDocument(ctx);
}

}  // namespace

int LandscapeRowStep(int firstWeekday, int daysInMonth) { return WeekRowsFor(firstWeekday, daysInMonth) == 6 ? 0 : 1; }

void SetLandscapeOrigin(AppState& st) {
  const double left = ReadMargin(st.boxes.form6Text2);
  const double top = ReadMargin(st.boxes.form6Text1);
  // Worked: left margin 21.5 and top margin 14 give originX 15.5 and originY 1.
  st.origin.originX = left / 2.15 + 5.5;
  st.origin.lineOriginX = st.origin.originX;
  st.origin.originY = top / 7 - 1;
}

void DrawLandscapePage(AppState& st, DrawingSurface& s, const MarkingRule& mk, MoonOutline outline) {
  const int days = BeginMonthPage(st, s);
  const int firstWeekday = st.month.firstWeekday;

  const CalendarSelection& sel = st.selection;
  const double X = st.origin.originX;
  const double LX = st.origin.lineOriginX;
  const double Y = st.origin.originY;
  const int hs = st.origin.hScale;
  const double S = st.settings.FontSizeValue();
  const HeadingStyle style = HeadingStyle::From(st.settings);

  // Title, centred on the middle of the grid by character count.
  TitlePlace title;
  // Worked: with S 10 and character counts 4 and 1, 14 * 7 / 2 / 9 ≈ 5.44, so yearMonthX ≈ X +
  // 58.06.
  title.yearMonthX = X + 63.5 - (S + 4) * (CharCount(sel.yearText) + CharCount(sel.monthText) + 2) / 2 / 9;
  title.englishCentreX = X + 64.5;
  title.y = Y + 4;
  title.bigY = Y + 3.2;
  title.size = float(S + 4);
  title.bigSize = 30;
  title.countSize = S + 4;
  PrintTitle(s, style, sel.yearText, sel.monthText, title);

  NameField(s, st.settings, style,
            NameFieldPlace{X + 99, Y + 4.3, float(S - 1), LX + hs * 99.0, LX + hs * 120.0, Y + 5.7});

  // Weekday header: Sunday red, Saturday blue, whatever the days below get.
  MonthGridWeekdayHeader(s, style, kHeaderX, X, Y + 6.2, S);
  // Shading variants reset the fore colour to black after the red and blue header.
  if (mk.Shades()) s.SetForeColour(ColourBlack);

  // Day cells. rowStep is known from the end of the cell of the 1st on; week row 1
  // does not use it.
  int rowStep = 0;
  const DisplayOptions& show = st.display;
  WeekWalk(firstWeekday, days, [&](int d, int w, int c) {
    // In week row 1, rowTop is 8 whatever h is; from row 2 on rowStep is already set, so h is 6.3
    // or 7.6.
    const double h = 6.3 + 1.3 * rowStep;
    const double rowTop = 8 + (w - 1) * h;
    const Colour dayColour = MarkGridCell(st, s, mk, d, w, c, LandscapeDateStrip(c, w, h, hs), LX, Y);

    // Week row 1 takes the step of its lower lines from weekRows, the others from rowStep.
    const double firstRowDrop = st.month.weekRows == 5 ? 1.3 : 0;
    const double textLine = w == 1 ? Y + 8.4 : Y + rowTop + 0.4;
    const double bottomLine = w == 1 ? Y + 13.4 + firstRowDrop : Y + rowTop + h - 0.922;
    const double cellX = X + 17.0 * c;
    CellItemPlaces places;
    places.lunarX = cellX + 4.5;
    places.lunarY = places.upperY = textLine;
    places.sekkiEndX = places.rokuyoEndX = cellX + 20.2;
    places.lowerY = bottomLine;
    // The age text moves right to leave room for the moon when showMoonPhase is 1.
    places.ageX = cellX + (show.showMoonPhase == 1 ? 8 : 4.5);
    places.moonX = LX + hs * (17.0 * c + 4) + 2;
    places.moonY = w == 1 ? Y + 13.3 + firstRowDrop : Y + rowTop + h - 1;
    DrawCellItems(s, st, places, outline);

    PrintGridDayNumber(s, dayColour, S, Y + rowTop, cellX + 11, d, w);

    // Set once, after the cell of the 1st has been drawn.
    if (d == 1) rowStep = LandscapeRowStep(firstWeekday, days);
  });

  // Frame, rules and footer. The frame closes below the line of the last day number.
  s.SetFontSize(float(S + 1));
  if (mk.Shades()) s.SetFontUnderline(false);
  s.SetForeColour(ColourBlack);
  // B is the cursor after the last day number; the frame bottom F adds 5 plus the step, e.g. B +
  // 6.3 in a five-row month.
  const double B = s.GetCursorY();
  const double F = B + 5 + 1.3 * rowStep;
  const double h = 6.3 + 1.3 * rowStep;
  const double left = LX + hs * 4.0;
  const double right = LX + hs * 123.0;

  DrawGridFrame(s, FrameStyle::From(st.settings), left, Y + 6, right, F, CompanionRule{left, right, Y + 8});
  s.DrawLine(float(left), float(Y + 8), float(right), float(Y + 8), ColourBlack);
  s.DrawLine(float(left), float(Y + 9.3), float(right), float(Y + 9.3), ColourBlack);
  WeekRowRules(s, left, right, Y + 8, Y + 9.3, h, B + 6 + 1.3 * rowStep);
  // The 4.0 and 17 match the frame's left edge and the 17-column cell width used for cellX.
  ColumnRules(s, LX, hs, 4.0, 17, Y + 6, F);
  PageFooter(s, X + 117, float(S), sel.yearText, sel.monthText);
}

void PrintLandscapeSatRed(AppContext& ctx) { RunLandscape(ctx, DayMarking::SatRed, Target::Printer); }
void PrintLandscapeSatBlue(AppContext& ctx) { RunLandscape(ctx, DayMarking::SatBlue, Target::Printer); }
void PrintLandscapeShadeSatHol(AppContext& ctx) { RunLandscape(ctx, DayMarking::ShadeSatHol, Target::Printer); }
void PrintLandscapeShadeHol(AppContext& ctx) { RunLandscape(ctx, DayMarking::ShadeHol, Target::Printer); }

void PreviewLandscapeSatRed(AppContext& ctx) { RunLandscape(ctx, DayMarking::SatRed, Target::Preview); }
void PreviewLandscapeSatBlue(AppContext& ctx) { RunLandscape(ctx, DayMarking::SatBlue, Target::Preview); }
void PreviewLandscapeShadeSatHol(AppContext& ctx) { RunLandscape(ctx, DayMarking::ShadeSatHol, Target::Preview); }
void PreviewLandscapeShadeHol(AppContext& ctx) { RunLandscape(ctx, DayMarking::ShadeHol, Target::Preview); }

}  // namespace tk
