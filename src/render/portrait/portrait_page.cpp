#include "render/portrait/portrait_page.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cmath>

#include "almanac/day_list_almanac.h"
#include "render/common/display_questions.h"
#include "render/common/drawing_surface.h"
#include "render/common/page_furniture.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"

namespace tk {

namespace {

// Colour and shade variants: number right-aligned on 18.5, no mark (the colour pages'
// mark slot only ever holds a blank). Mark variants: the mark on 15.5, the number on
// 20.5, a wider date column, and the row texts 0.18 higher on the tall sheet.
constexpr DayListColumns kPlainColumns{false, 0, 18.5, 20.5, 26, 0};
constexpr DayListColumns kMarkColumns{true, 15.5, 20.5, 22.5, 28, 0.18};

enum class Target { Printer, Preview };

void RunPortrait(AppContext& ctx, DayMarking variant, Target target) {
  AppState& st = ctx.state;
  const bool printer = target == Target::Printer;
  DrawingSurface& surface = printer ? static_cast<DrawingSurface&>(ctx.printer) : ctx.canvas;

  if (printer) {
    if (PaperAndDisplayQuestions(ctx.dialogs, st.display) == QuestionOutcome::End) CancelPage();
  } else {
    st.display.paperType = 0;
    st.display.showMoonPhase = 1;
    st.display.showAlmanacText = 1;
    st.display.showMoonAge = 1;
    st.display.showLunarDate = 1;
  }
  // Templates 8 and 10 open the print dialog before they set the print font.
  const bool dialogFirst = printer && (variant == DayMarking::ShadeHol || variant == DayMarking::MarkHol);
  if (dialogFirst) ShowPrintDialogOrStop(ctx);
  surface.SetFontFace(st.settings.FontNameText(), st.settings.FontBoldValue(), st.settings.FontItalicValue());
  if (printer && !dialogFirst) ShowPrintDialogOrStop(ctx);
  SetPortraitOrigin(st);
  DrawPortraitPage(st, surface, variant, printer ? MoonOutline::None : MoonOutline::Black);
  if (printer) EndPrinterDocument(ctx);
}

}  // namespace

const DayListColumns& DayListColumnsOf(DayMarking variant) {
  return variant == DayMarking::MarkSatHol || variant == DayMarking::MarkHol ? kMarkColumns : kPlainColumns;
}

double DayListRowPitch(const DisplayOptions& display) { return display.paperType == 1 ? 2.0 : 1.8; }

ShadeArea DayListShadeArea(int day, const DisplayOptions& display) {
  const double p = DayListRowPitch(display);
  const double c = display.paperType == 1 ? 4.66 : 5;
  ShadeArea a;
  a.x1 = 14;
  a.x2 = 26;
  a.y1 = p * (day + 1) + c - 4.1;
  a.y2 = p * (day + 2) + c - 4.1;
  a.pitchX = 0.05;
  a.pitchY = 0.05;
  return a;
}

void SetPortraitOrigin(AppState& st) {
  const double left = ReadMargin(st.boxes.form6Text2);
  const double top = ReadMargin(st.boxes.form6Text1);
  st.origin.originX = left / 2 + 1;
  st.origin.lineOriginX = st.origin.originX;
  st.origin.originY = top / 4 + 3;
}

void LetTimersRun() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DrawPortraitPage(AppState& st, DrawingSurface& s, DayMarking variant, MoonOutline outline,
                      const RowRulePump& pump) {
  const int days = BeginMonthPage(st, s);
  const int firstWeekday = st.month.firstWeekday;

  const CalendarSelection& sel = st.selection;
  const DisplayOptions& show = st.display;
  const double X = st.origin.originX;
  const double L = st.origin.lineOriginX;
  const double Y = st.origin.originY;
  const double S = st.settings.FontSizeValue();
  const double rowPitch = DayListRowPitch(show);
  const bool tall = show.paperType == 1;
  const HeadingStyle style = HeadingStyle::From(st.settings);
  const DayListColumns& cols = DayListColumnsOf(variant);

  // Heading: the 年月 form from X + 18, or the English form centred about X + 51 by
  // character count, counting as the landscape title does (S + 4, 34 for the number).
  TitlePlace title;
  title.yearMonthX = X + 18;
  title.englishCentreX = X + 51;
  title.y = Y + 2.5;
  title.bigY = Y + 1.8;
  title.size = float(S + 1);
  title.bigSize = 28;
  title.countSize = S + 4;
  PrintTitle(s, style, sel.yearText, sel.monthText, title);

  NameField(s, st.settings, style, NameFieldPlace{X + 64.5, Y + 2.9, float(S - 2), L + 64.5, L + 84, Y + 4.2});
  const auto& weekdayNames = DayRowWeekdayNames(style.japaneseWeekdays);

  // Day rows. A print size below 0 (an edited settings file) counts as 0 here.
  s.SetFontSize(float(S - 1));
  const double textDrop = 3.95 - std::sqrt(std::max(S, 0.0) / 20) - (tall ? cols.tallLift : 0);
  WeekWalk(firstWeekday, days, [&](int d, int week, int column) {
    const HolidayKind kind = FindHoliday(st.holidays, sel.calendarYear, sel.calendarMonth, d);
    const DayRowMarking m = MarkDayRow(variant, column, week == 1, kind);
    if (m.shaded) ShadeDateStrip(s, DayListShadeArea(d, show), L, Y);
    s.SetForeColour(m.colour);
    s.SetCursorY(float(Y + rowPitch * d + textDrop));
    if (cols.markSlot) {
      s.SetCursorX(float(X + cols.markX));
      s.PrintItems({PrintItem::Text(m.mark)}, Line::Keep);
    }
    const PrintItem number = PrintItem::Number(d);
    s.SetCursorX(float(X + cols.numberEnd - (number.text.size() - 1)));  // " d" counted
    s.PrintItems({number}, Line::Keep);
    s.SetCursorX(float(X + cols.weekdayX));
    s.PrintItems({PrintItem::Text(weekdayNames[column])});
    s.SetForeColour(ColourBlack);
  });

  // Frame: with none only its top and bottom rules; bold the thick outline; else one box.
  s.SetForeColour(ColourBlack);
  const double listBottom = rowPitch * days + 4.5;
  const double left = L + 14, right = L + 85, top = Y + 4.5, bottom = Y + listBottom;
  const FrameStyle frame = FrameStyle::From(st.settings);
  if (frame.none) {
    s.DrawLine(float(left), float(top), float(right), float(top), ColourBlack);
    s.DrawLine(float(left), float(bottom), float(right), float(bottom), ColourBlack);
  } else if (frame.bold) {
    ThickFrame(s, left, top, right, bottom);
  } else {
    s.DrawBox(float(left), float(top), float(right), float(bottom), ColourBlack);
  }

  // Row rules, pending timer events first.
  AlmanacDay& a = st.almanac;
  for (int k = 1; k <= days - 1; ++k) {
    a.dayNo = k;
    pump();
    const double y = Y + rowPitch * k + 4.5;
    s.DrawLine(float(left), float(y), float(right), float(y), ColourBlack);
  }

  // Moon boxes and each row's almanac items; the box moves right when the moon stands
  // alone in the almanac column.
  for (int d = 1; d <= days; ++d) {
    a.dayNo = d;
    if (show.showMoonPhase != 0) {
      const bool alone = show.showMoonPhase == 1 && show.showAlmanacText == 0 && show.showMoonAge == 0;
      a.moonX = L + (alone ? 83 : 80);
      a.moonY = Y + rowPitch * d + (tall ? 3.5 : 3.6);
      s.DrawBox(float(a.moonX - 1.6), float(a.moonY - 0.8), float(a.moonX + 1.6), float(a.moonY + 0.8),
                ColourBlack);
    }
    DrawPortraitDayAlmanac(st, s, outline);
  }

  // Column rules; the footer goes half a row below where the last one ends.
  s.DrawLine(float(L + cols.dateRuleX), float(top), float(L + cols.dateRuleX), float(bottom), ColourBlack);
  s.DrawLine(float(L + 64), float(top), float(L + 64), float(bottom), ColourBlack);
  PageFooter(s, X + 79, float(S), sel.yearText, sel.monthText);
}

void PrintPortraitSatRed(AppContext& ctx) { RunPortrait(ctx, DayMarking::SatRed, Target::Printer); }
void PrintPortraitSatBlue(AppContext& ctx) { RunPortrait(ctx, DayMarking::SatBlue, Target::Printer); }
void PrintPortraitShadeSatHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::ShadeSatHol, Target::Printer); }
void PrintPortraitShadeHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::ShadeHol, Target::Printer); }
void PrintPortraitMarkSatHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::MarkSatHol, Target::Printer); }
void PrintPortraitMarkHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::MarkHol, Target::Printer); }

void PreviewPortraitSatRed(AppContext& ctx) { RunPortrait(ctx, DayMarking::SatRed, Target::Preview); }
void PreviewPortraitSatBlue(AppContext& ctx) { RunPortrait(ctx, DayMarking::SatBlue, Target::Preview); }
void PreviewPortraitShadeSatHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::ShadeSatHol, Target::Preview); }
void PreviewPortraitShadeHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::ShadeHol, Target::Preview); }
void PreviewPortraitMarkSatHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::MarkSatHol, Target::Preview); }
void PreviewPortraitMarkHol(AppContext& ctx) { RunPortrait(ctx, DayMarking::MarkHol, Target::Preview); }

}  // namespace tk
