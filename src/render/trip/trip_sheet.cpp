/*
 * Draws the business-trip sheet for six day markings, on the printer or on the preview canvas.
 * RunTrip takes a TripProfile from kPrinter or kPreview through ProfileIndex and runs the printer
 * steps in the order that profile gives. SetTripOrigin then writes st.origin from the margin
 * boxes, and DrawTripSheet reads it back, so the origin must be set before each draw.
 * DrawTripSheet prints the title, the name field and the headings, walks the month's days one row
 * each, then draws the frame, the row rules with the time templates, the column rules and the
 * footer.
 */
#include "render/trip/trip_sheet.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "app/month.h"
#include "app/numbers.h"
#include "render/common/dialogs.h"
#include "render/common/drawing_surface.h"
#include "render/common/page_furniture.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"

namespace tk {

namespace {

// Printer profiles, in the order of DayMarking's trip variants.
// variant, warning, face first, originY /4 + 3, rows 4.95 - √(S/20), template and
// footer by the size, frame as printed.
constexpr TripProfile kPrinter[] = {
    {DayMarking::SatRed, true, false, 4, 3, 4.95, true, true, true, false, true},
    {DayMarking::SatBlue, true, false, 4, 3, 4.95, true, true, true, false, true},
    {DayMarking::ShadeSatHol, true, false, 4, 3, 4.95, true, true, true, false, true},
    // Template 15: no warning, template rows and footer fixed.
    {DayMarking::ShadeHol, false, false, 4, 3, 4.95, true, false, false, false, true},
    {DayMarking::MarkSatHol, true, true, 4, 3, 4.95, true, true, true, false, true},
    {DayMarking::MarkHol, true, true, 4, 3, 4.95, true, true, true, false, true},
};

// Preview profiles: originY /6 - 0.9, rows at 1.8 d + 4, template rows and footer
// fixed; all but MarkHol draw the six-fold top rule under "なし" and a six-fold
// heading rule whatever the frame.
constexpr TripProfile kPreview[] = {
    {DayMarking::SatRed, false, false, 6, -0.9, 4, false, false, false, true, false},
    {DayMarking::SatBlue, false, false, 6, -0.9, 4, false, false, false, true, false},
    {DayMarking::ShadeSatHol, false, false, 6, -0.9, 4, false, false, false, true, false},
    {DayMarking::ShadeHol, false, false, 6, -0.9, 4, false, false, false, true, false},
    {DayMarking::MarkSatHol, false, false, 6, -0.9, 4, false, false, false, true, false},
    {DayMarking::MarkHol, false, false, 6, -0.9, 4, false, false, false, false, true},
};

// The index into both profile tables, so their rows must stay in this order; SatRed and any
// variant not listed here get row 0.
int ProfileIndex(DayMarking v) {
  switch (v) {
    case DayMarking::SatBlue: return 1;
    case DayMarking::ShadeSatHol: return 2;
    case DayMarking::ShadeHol: return 3;
    case DayMarking::MarkSatHol: return 4;
    case DayMarking::MarkHol: return 5;
    default: return 0;
  }
}

// What stands in front of a row's day number.
enum class Slot { Blank, Mark, None };

// Mark variants print the "●"/"■" mark before the number; the two shade variants print nothing
// there and may shade the date strip; the rest print a blank in the row colour, so only they
// colour the number and weekday.
Slot SlotOf(DayMarking v) {
  switch (v) {
    case DayMarking::MarkSatHol:
    case DayMarking::MarkHol: return Slot::Mark;
    case DayMarking::ShadeSatHol:
    case DayMarking::ShadeHol: return Slot::None;
    default: return Slot::Blank;
  }
}

// Every day row and every row rule step down by this pitch.
constexpr double kRowPitch = 1.8;
constexpr double kTop = 3.3;      // top edge of the frame
constexpr double kHeading = 5.5;  // rule under the column headings

// Six lines 0.01 rows apart, down from y: the thick form of a rule.
void SixFoldRule(DrawingSurface& s, double xa, double xb, double y) {
  // dy runs 0, 0.01 … 0.05, so the six lines fill 0.05 below y.
  double dy = 0;
  for (int i = 0; i < 6; ++i, dy += 0.01) s.DrawLine(float(xa), float(y + dy), float(xb), float(y + dy), ColourBlack);
}

void PrintAt(DrawingSurface& s, double x, double y, const QString& text) {
  s.SetCursorX(float(x));
  s.SetCursorY(float(y));
  s.PrintItems({PrintItem::Text(text)});
}

// Two sizes, each floored at 1 point by TripSize: S − 3 for the main headings and S − 5 for the
// approval and company headings. "出張先" stands 0.5 above the line and "会社名(県/市)" 0.5 below it, so
// the two stack in one column.
void ColumnHeadings(DrawingSurface& s, double X, double Y, double S) {
  s.SetFontSize(TripSize(S, -3));
  PrintAt(s, X + 25.8, Y + 4, QStringLiteral("時　刻"));
  PrintAt(s, X + 54, Y + 4, QStringLiteral("連絡先(TEL)"));
  PrintAt(s, X + 72, Y + 4, QStringLiteral("用件・目的"));
  PrintAt(s, X + 41.3, Y + 3.5, QStringLiteral("出張先"));
  s.SetFontSize(TripSize(S, -5));
  PrintAt(s, X + 86.5, Y + 4, QStringLiteral(" 承認 "));
  PrintAt(s, X + 39.3, Y + 4.5, QStringLiteral("会社名(県/市)"));
}

// ":" "～" ":" of one row's time column, at size already set.
void TimeTemplate(DrawingSurface& s, double X, double y) {
  PrintAt(s, X + 23.5, y, QStringLiteral(":"));
  PrintAt(s, X + 27.5, y, QStringLiteral("～"));
  PrintAt(s, X + 32, y, QStringLiteral(":"));
}

// Under "なし" only the top, heading and bottom lines are drawn; a bold frame uses ThickFrame;
// anything else gets a plain box. The heading rule is then drawn once more: a single line only
// when the profile lets it follow the frame and frameNone or frameThin is set, else six-fold.
void Frame(DrawingSurface& s, const PrintSettings& settings, const TripProfile& p, double xL, double xR, double yT,
           double yB, double yH) {
  const FrameStyle style = FrameStyle::From(settings);
  if (style.none) {
    if (p.sixFoldTopRule)
      SixFoldRule(s, xL, xR, yT);
    else
      s.DrawLine(float(xL), float(yT), float(xR), float(yT), ColourBlack);
    s.DrawLine(float(xL), float(yH), float(xR), float(yH), ColourBlack);
    s.DrawLine(float(xL), float(yB), float(xR), float(yB), ColourBlack);
  } else if (style.bold) {
    ThickFrame(s, xL, yT, xR, yB);
  } else {
    s.DrawBox(float(xL), float(yT), float(xR), float(yB), ColourBlack);
  }
  const bool single = settings.frameNone.IsOne() || settings.frameThin.IsOne();
  if (p.headingRuleFollowsFrame && single)
    s.DrawLine(float(xL), float(yH), float(xR), float(yH), ColourBlack);
  else
    SixFoldRule(s, xL, xR, yH);
}

enum class Target { Printer, Preview };

// The print face comes from the settings' font name, bold and italic, on whichever surface is
// passed.
void SetPrintFace(AppState& st, DrawingSurface& s) {
  s.SetFontFace(st.settings.FontNameText(), st.settings.FontBoldValue(), st.settings.FontItalicValue());
}

// The printer path shows the warning and sets the face before or after the dialog, as the profile
// says. The preview path skips the dialog and the end of document but draws with the same face.
void RunTrip(AppContext& ctx, DayMarking variant, Target target) {
  AppState& st = ctx.state;
  if (target == Target::Printer) {
    const TripProfile& p = TripPrinterProfile(variant);
    if (p.warning) PrinterSettingsWarning(ctx.dialogs);
    if (p.faceBeforeDialog) SetPrintFace(st, ctx.printer);
    ShowPrintDialogOrStop(ctx);
    if (!p.faceBeforeDialog) SetPrintFace(st, ctx.printer);
    SetTripOrigin(st, p);
    DrawTripSheet(st, ctx.printer, p);
    EndPrinterDocument(ctx);
  } else {
    const TripProfile& p = TripPreviewProfile(variant);
    // The canvas shows the print face the printer would use.
    SetPrintFace(st, ctx.canvas);
    SetTripOrigin(st, p);
    DrawTripSheet(st, ctx.canvas, p);
  }
}

}  // namespace

// Both tables share ProfileIndex, so a variant gets the printer row and the preview row at the
// same position.
const TripProfile& TripPrinterProfile(DayMarking v) { return kPrinter[ProfileIndex(v)]; }
const TripProfile& TripPreviewProfile(DayMarking v) { return kPreview[ProfileIndex(v)]; }

// Four lines joined with '\n' into one message body.
QString PrinterSettingsWarningText() {
  return QStringList{QStringLiteral("プリンタの印刷設定を下記設定として下さい"),
                     QStringLiteral("　原稿(用紙)サイズ「A4」"), QStringLiteral("　出力用紙サイズ「A4」"),
                     QStringLiteral("　印刷の向き「縦」")}
      .join(u'\n');
}

void PrinterSettingsWarning(Dialogs& dialogs) {
  dialogs.Message(kPrinterSettingsWarningTitle, PrinterSettingsWarningText(), MsgButtons::Ok, MsgIcon::Warning,
                  MsgResult::Ok);
}

// With a left margin of 10, originX is 6. A top margin of 8 gives originY 8/4 + 3 = 5 with the
// printer profile and 8/6 − 0.9 ≈ 0.43 with the preview profile.
void SetTripOrigin(AppState& st, const TripProfile& p) {
  PageOrigin& o = st.origin;
  o.originX = ReadMargin(st.boxes.form6Text2) / 2 + 1;
  o.lineOriginX = o.originX;
  o.originY = ReadMargin(st.boxes.form6Text1) / p.originYDivisor + p.originYOffset;
}

// The strip matches row d's rules. For day 1, y1 = 1.8·2 + 1.9 = 5.5 (the heading rule) and y2 =
// 1.8·3 + 1.9 = 7.3 (rule 1 at 1.8 + 5.5). Offsets from LX and Y are added by ShadeDateStrip.
ShadeArea TripDateStrip(int day) {
  ShadeArea a;
  a.x1 = TripSheetColumns::left;
  a.x2 = TripSheetColumns::rules[0];
  a.y1 = kRowPitch * (day + 1) + 5 - 4.1 + 1;
  a.y2 = kRowPitch * (day + 2) + 5 - 4.1 + 1;
  a.pitchX = 0.1;
  a.pitchY = 0.05;
  return a;
}

// For example, S 4 with delta −5 gives 1 rather than −1.
float TripSize(double printSize, double delta) { return float(std::max(1.0, printSize + delta)); }

void DrawTripSheet(AppState& st, DrawingSurface& s, const TripProfile& p) {
  // The job has checked S: above 0, so the rows' square root of S / 20 is defined.
  const double S = st.settings.FontSizeValue();

  // BeginMonthPage returns the number of days in the month; N drives the rows, the rules and the
  // frame bottom.
  const int N = BeginMonthPage(st, s);
  const int firstWeekday = st.month.firstWeekday;

  const CalendarSelection& sel = st.selection;
  const double X = st.origin.originX;
  const double LX = st.origin.lineOriginX;
  const double Y = st.origin.originY;
  const int hs = st.origin.hScale;
  const HeadingStyle style = HeadingStyle::From(st.settings);

  // Title, name field, column headings.
  TitlePlace title;
  title.yearMonthX = X + 44;
  title.englishCentreX = X + 51;
  title.y = Y + 0.7;
  title.bigY = Y;
  title.size = TripSize(S, 1);
  title.bigSize = 28;
  title.countSize = S + 4;
  PrintTitle(s, style, sel.yearText, sel.monthText, title);
  NameField(s, st.settings, style,
            NameFieldPlace{X + 8.2, Y + 1.8, TripSize(S, -2), LX + hs * 8.2, LX + hs * 27.0, Y + 3.0});
  ColumnHeadings(s, X, Y, S);
  const auto& names = DayRowWeekdayNames(style.japaneseWeekdays);

  // Day rows.
  const Slot slot = SlotOf(p.variant);
  const float rowSize = TripSize(S, -1);
  // With S 20 the term is 1, so a printer row's text stands at Y + 1.8 d + 3.95; preview rows
  // ignore S and stand at Y + 1.8 d + 4.
  const double sizeTerm = p.rowTextFollowsSize ? std::sqrt(S / 20) : 0;
  s.SetFontSize(rowSize);
  WeekWalk(firstWeekday, N, [&](int d, int w, int c) {
    const HolidayKind kind = FindHoliday(st.holidays, sel.calendarYear, sel.calendarMonth, d);
    // The marking depends on the weekday column, on whether the day falls in the first week and on
    // the holiday found for that date.
    const DayRowMarking m = MarkDayRow(p.variant, c, w == 1, kind);
    const double textY = Y + kRowPitch * d + p.rowTextBase - sizeTerm;
    switch (slot) {
      case Slot::Blank:
        s.SetForeColour(m.colour);
        s.SetCursorY(float(textY));
        s.SetCursorX(float(X + 6.5));
        // A blank printed with Line::Keep sets the cursor row and leaves the colour for the number
        // and the weekday that follow.
        s.PrintItems({PrintItem::Text(QStringLiteral(" "))}, Line::Keep);
        break;
      case Slot::Mark:
        s.SetCursorX(float(X + 8.3));
        s.SetCursorY(float(textY + 0.2));
        // The mark is always 10 points and 0.2 lower than the row text; the row size and y are
        // restored before the number.
        s.SetFontSize(10);
        s.PrintItems({PrintItem::Text(m.mark)}, Line::Keep);
        s.SetFontSize(rowSize);
        s.SetCursorY(float(textY));
        break;
      case Slot::None:
        // Only days MarkDayRow flags as shaded get the dot strip; the others print plain.
        if (m.shaded) ShadeDateStrip(s, TripDateStrip(d), LX, Y);
        s.SetCursorY(float(textY));
        break;
    }
    // Right-aligns the number by its character count: "5" starts at X + 11.5 and "15" at X + 10.5.
    s.SetCursorX(float(X + 12.5 - CharCount(SignedText(d))));
    s.PrintItems({PrintItem::Number(d)}, Line::Keep);
    s.SetCursorX(float(X + 14.5));
    s.PrintItems({PrintItem::Text(names[c])});
    // Mark and None rows never set a colour, so resetting here keeps them black after a coloured
    // Blank row.
    s.SetForeColour(ColourBlack);
  });

  // Frame and heading rule.
  s.SetForeColour(ColourBlack);
  // The frame closes on the rule under the last row: for 31 days, yB = Y + 55.8 + 4.5 + 1 = Y +
  // 61.3, which is 1.8·31 + 5.5.
  const double frameBottom = kRowPitch * N + 4.5;
  const double xL = LX + hs * TripSheetColumns::left;
  const double xR = LX + hs * TripSheetColumns::right;
  const double yB = Y + frameBottom + 1;
  Frame(s, st.settings, p, xL, xR, Y + kTop, yB, Y + kHeading);

  // Time template of row 1, then each row rule and the next row's template.
  s.SetFontSize(TripSize(S, -6));
  // Row 1's template stands 0.53 below the heading rule.
  TimeTemplate(s, X, Y + 6.03);
  // Rules only between rows (k up to N − 1); rule k lies under row k, and the template after it
  // belongs to row k + 1.
  for (int k = 1; k <= N - 1; ++k) {
    const double rule = Y + kRowPitch * k + kHeading;
    s.DrawLine(float(xL), float(rule), float(xR), float(rule), ColourBlack);
    // A fixed drop puts the template 0.48 below its rule; a size-following drop with S 20 gives
    // 6.702 − 0.858 = 5.844.
    const double drop = p.templateFollowsSize ? 6.702 - 0.0429 * S : 5.98;
    TimeTemplate(s, X, Y + kRowPitch * k + drop);
  }

  // Column rules; the last leaves the cursor at the sheet's bottom for the footer.
  for (double x : TripSheetColumns::rules)
    s.DrawLine(float(LX + hs * x), float(Y + kTop), float(LX + hs * x), float(yB), ColourBlack);

  // Without the shared footer, the year "." month text goes 0.5 below where the last column rule
  // left the cursor, at S − 5 points.
  if (p.footerFollowsSize) {
    PageFooter(s, X + 85, float(S), sel.yearText, sel.monthText);
  } else {
    s.SetCursorX(float(X + 85));
    s.SetCursorY(float(double(s.GetCursorY()) + 0.5));
    s.SetFontSize(TripSize(S, -5));
    s.SetForeColour(ColourBlack);
    s.PrintItems({PrintItem::Text(sel.yearText), PrintItem::Text(QStringLiteral(".")), PrintItem::Text(sel.monthText)});
  }
}

// One entry point per template and target; each one only picks the variant and the target for
// RunTrip.
void PrintTripSatRed(AppContext& ctx) { RunTrip(ctx, DayMarking::SatRed, Target::Printer); }
void PrintTripSatBlue(AppContext& ctx) { RunTrip(ctx, DayMarking::SatBlue, Target::Printer); }
void PrintTripShadeSatHol(AppContext& ctx) { RunTrip(ctx, DayMarking::ShadeSatHol, Target::Printer); }
void PrintTripShadeHol(AppContext& ctx) { RunTrip(ctx, DayMarking::ShadeHol, Target::Printer); }
void PrintTripMarkSatHol(AppContext& ctx) { RunTrip(ctx, DayMarking::MarkSatHol, Target::Printer); }
void PrintTripMarkHol(AppContext& ctx) { RunTrip(ctx, DayMarking::MarkHol, Target::Printer); }

void PreviewTripSatRed(AppContext& ctx) { RunTrip(ctx, DayMarking::SatRed, Target::Preview); }
void PreviewTripSatBlue(AppContext& ctx) { RunTrip(ctx, DayMarking::SatBlue, Target::Preview); }
void PreviewTripShadeSatHol(AppContext& ctx) { RunTrip(ctx, DayMarking::ShadeSatHol, Target::Preview); }
void PreviewTripShadeHol(AppContext& ctx) { RunTrip(ctx, DayMarking::ShadeHol, Target::Preview); }
void PreviewTripMarkSatHol(AppContext& ctx) { RunTrip(ctx, DayMarking::MarkSatHol, Target::Preview); }
void PreviewTripMarkHol(AppContext& ctx) { RunTrip(ctx, DayMarking::MarkHol, Target::Preview); }

}  // namespace tk
