/*
 * Draws the parts shared by calendar pages on a DrawingSurface: frames, week and column rules, the
 * title, the weekday header, the name field and the footer. FrameStyle and HeadingStyle are read
 * from PrintSettings once and then passed to the drawing functions. Coordinates are handed on as
 * floats in whatever units the surface is using. Most functions set the cursor, font size or fore
 * colour and leave them that way, so the caller must set its own state again after each call.
 */
#include "render/common/page_furniture.h"

#include "app/numbers.h"
#include "render/common/drawing_surface.h"
#include "render/common/steps.h"

namespace tk {

// Counts code points rather than UTF-16 units, so a character made of a surrogate pair counts as
// one.
int CharCount(const QString& text) { return int(text.toUcs4().size()); }

// ---- frame -----------------------------------------------------------------

FrameStyle FrameStyle::From(const PrintSettings& s) {
  FrameStyle f;
  // Any nonzero setting turns its flag on.
  f.bold = s.frameBold.AsNumber() != 0;
  f.none = s.frameNone.AsNumber() != 0;
  f.thin = s.frameThin.AsNumber() != 0;
  return f;
}

void ThickFrame(DrawingSurface& surface, double x1, double y1, double x2, double y2,
                const std::optional<CompanionRule>& companion) {
  constexpr double kInsetX = 0.1, kStepX = 0.02, kInsetY = 0.05, kStepY = 0.01;
  const int passesX = RunningStepCount(0, kInsetX, kStepX);
  const int passesY = RunningStepCount(0, kInsetY, kStepY);
  double dx = 0;
  // Draws passesX × passesY boxes, each moved inward by dx and dy, so the border thickens toward
  // the inside. For example, i=2, j=1 gives dx=0.04 and dy=0.01, and the box runs from (x1+0.04,
  // y1+0.01) to (x2-0.04, y2-0.01).
  for (int i = 0; i < passesX; ++i, dx += kStepX) {
    double dy = 0;
    for (int j = 0; j < passesY; ++j, dy += kStepY) {
      surface.DrawBox(float(x1 + dx), float(y1 + dy), float(x2 - dx), float(y2 - dy), ColourBlack);
      // On every pass the companion rule is drawn again, raised by that pass's dy, so it thickens
      // along with the frame.
      if (companion)
        surface.DrawLine(float(companion->xa), float(companion->y - dy), float(companion->xb), float(companion->y - dy),
                         ColourBlack);
    }
  }
}

void DrawGridFrame(DrawingSurface& surface, const FrameStyle& style, double x1, double y1, double x2, double y2,
                   const std::optional<CompanionRule>& companion, std::optional<double> boxX2) {
  // A bold frame still gets the plain outline below it.
  if (style.bold) ThickFrame(surface, x1, y1, x2, y2, companion);
  if (!style.none) {
    // boxX2 moves only the right edge of the box. With style.none, the top and bottom lines always
    // run to x2 and no sides are drawn.
    surface.DrawBox(float(x1), float(y1), float(boxX2.value_or(x2)), float(y2), ColourBlack);
  } else {
    surface.DrawLine(float(x1), float(y1), float(x2), float(y1), ColourBlack);
    surface.DrawLine(float(x1), float(y2), float(x2), float(y2), ColourBlack);
  }
}

void WeekRowRules(DrawingSurface& s, double left, double right, double rowTop, double bandTop, double h,
                  double rowLimit) {
  for (int r = 1; r <= 6; ++r) {
    // Stops before the rule whose following row would reach rowLimit. For example, rowTop=10, h=3
    // and rowLimit=25 draw rules at 13, 16 and 19, then break at r=4 because 25 >= 25.
    if (rowTop + (r + 1) * h >= rowLimit) break;
    s.DrawLine(float(left), float(rowTop + r * h), float(right), float(rowTop + r * h), ColourBlack);
    s.DrawLine(float(left), float(bandTop + r * h), float(right), float(bandTop + r * h), ColourBlack);
  }
}

void ColumnRules(DrawingSurface& s, double LX, int hs, double firstX, double width, double y1, double y2) {
  for (int c = 1; c <= 6; ++c) {
    // hs sets the direction measured from LX, and -1 mirrors it. For example, LX=2, hs=1, firstX=1
    // and width=4 give x = 7, 11, 15, 19, 23, 27.
    const double x = LX + hs * (firstX + width * c);
    s.DrawLine(float(x), float(y1), float(x), float(y2), ColourBlack);
  }
}

// ---- heading style ---------------------------------------------------------

HeadingStyle HeadingStyle::From(const PrintSettings& s) {
  HeadingStyle h;
  // Either weekday style turns on the year-month title. The Japanese style decides which weekday
  // names are used.
  h.yearMonthTitle = s.dateStyleWeekdayEnglish.IsOne() || s.dateStyleWeekdayJapanese.IsOne();
  h.japaneseWeekdays = s.dateStyleWeekdayJapanese.IsOne();
  h.englishNameLabel = s.dateStyleAllEnglish.IsOne();
  return h;
}

const std::array<QString, 7>& HeadingStyle::WeekdayNames() const {
  static const std::array<QString, 7> english = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                                 QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                                 QStringLiteral("Sat")};
  static const std::array<QString, 7> japanese = {QStringLiteral(" 日"), QStringLiteral(" 月"), QStringLiteral(" 火"),
                                                  QStringLiteral(" 水"), QStringLiteral(" 木"), QStringLiteral(" 金"),
                                                  QStringLiteral(" 土")};
  return japaneseWeekdays ? japanese : english;
}

QString HeadingStyle::NameLabel() const { return englishNameLabel ? QStringLiteral("Name") : QStringLiteral("氏名"); }

QString TitleMonthName(const QString& monthText) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  const std::optional<double> v = ReadStrict(monthText);
  if (!v) return QString();
  // Only a value exactly equal to 1 to 12 gets a name. A text read as 3.5, or one that cannot be
  // read, gives an empty string.
  for (int m = 1; m <= 12; ++m)
    if (*v == m) return QString::fromLatin1(names[m - 1]);
  return QString();
}

double EnglishTitleStartX(const TitlePlace& p, const QString& yearText, const QString& monthText,
                          const QString& monthName) {
  const int counted = CharCount(yearText) + 1 + CharCount(monthName);
  // Subtracts half the width of the year, a blank and the month name, then a share for the month
  // number. For example, year "2024", month "3" ("March") and countSize 12 give counted = 10 and
  // 12×10/2/12 = 5. The number share is (1+0.5)/2×34/12 = 2.125.
  return p.englishCentreX - p.countSize * counted / 2 / 12 - (CharCount(monthText) + 0.5) / 2 * 34 / 12;
}

void PrintTitle(DrawingSurface& s, const HeadingStyle& style, const QString& yearText, const QString& monthText,
                const TitlePlace& p) {
  s.SetCursorY(float(p.y));
  s.SetFontSize(p.size);
  if (style.yearMonthTitle) {
    s.SetCursorX(float(p.yearMonthX));
    s.PrintItems({PrintItem::Text(yearText), PrintItem::Text(QStringLiteral("年")), PrintItem::Text(monthText),
                  PrintItem::Text(QStringLiteral("月"))});
    return;
  }
  const QString name = TitleMonthName(monthText);
  const double x0 = EnglishTitleStartX(p, yearText, monthText, name);
  s.SetCursorX(float(x0));
  s.PrintItems({PrintItem::Text(yearText)}, Line::Keep);
  // The month number is printed at bigSize on its own baseline, bigY, and placed just after the
  // year's width.
  s.SetFontSize(p.bigSize);
  s.SetCursorY(float(p.bigY));
  s.SetCursorX(float(x0 + p.countSize * CharCount(yearText) / 12));
  s.PrintItems({PrintItem::Text(monthText)}, Line::Keep);
  s.SetFontSize(p.size);
  s.SetCursorY(float(p.y));
  // There is no SetCursorX here, so the blank and the month name continue from where the month
  // number left the cursor. The font goes back to p.size.
  s.PrintItems({PrintItem::Text(QStringLiteral(" ")), PrintItem::Text(name)}, Line::Keep);
}

void WeekdayHeader(DrawingSurface& s, const HeadingStyle& style, const std::array<double, 7>& x, double y,
                   float size) {
  s.SetCursorY(float(y));
  s.SetForeColour(ColourRed);
  s.SetFontSize(size);
  const auto& names = style.WeekdayNames();
  for (int c = 0; c <= 6; ++c) {
    // Sunday is red from before the loop, black is set at column 1 for Monday to Friday, and
    // Saturday is blue. The fore colour is left blue when the function returns.
    if (c == 6) s.SetForeColour(ColourBlue);
    s.SetCursorX(float(x[c]));
    if (c == 1) s.SetForeColour(ColourBlack);
    s.PrintItems({PrintItem::Text(names[c])}, Line::Keep);
  }
}

void MonthGridWeekdayHeader(DrawingSurface& s, const HeadingStyle& style, const std::array<double, 7>& baseX,
                            double X, double top, double S) {
  std::array<double, 7> x;
  // For example, S = 10 moves each name by 0.13 and the row to top+0.35, and the names are drawn
  // at 11 points.
  for (int c = 0; c <= 6; ++c) x[c] = X + baseX[c] - 0.129 * S + 1.42;
  WeekdayHeader(s, style, x, top - 0.05 * S + 0.85, float(S + 1));
}

// ---- name field ------------------------------------------------------------

void NameField(DrawingSurface& s, const PrintSettings& settings, const HeadingStyle& style, const NameFieldPlace& p) {
  // Nothing is drawn, not even the rule, when the field is switched off.
  if (settings.nameFieldOff.IsOne()) return;
  s.SetCursorX(float(p.labelX));
  s.SetCursorY(float(p.labelY));
  s.SetFontSize(p.size);
  s.PrintItems({PrintItem::Text(style.NameLabel() + u':')});
  s.DrawLine(float(p.ruleX1), float(p.ruleY), float(p.ruleX2), float(p.ruleY), ColourBlack);
}

// ---- footer ----------------------------------------------------------------

void PageFooter(DrawingSurface& s, double baseX, float fontSize, const QString& yearText, const QString& monthText) {
  const double S = fontSize;
  // Only sizes above 12 move the footer left. For example, S=16 gives baseX-1.1 at 11 points, and
  // S=13 gives baseX-0.8 at 9 points.
  s.SetCursorX(float(S > 12 ? baseX - (S - 5) / 10 : baseX));
  // Moves the footer half a unit below wherever the cursor was left by earlier drawing.
  s.SetCursorY(float(double(s.GetCursorY()) + 0.5));
  s.SetFontSize(S <= 14 ? 9.0f : float(S - 5));
  s.SetForeColour(ColourBlack);
  s.PrintItems({PrintItem::Text(yearText), PrintItem::Text(QStringLiteral(".")), PrintItem::Text(monthText)});
}

}  // namespace tk
