#pragma once
// What a calendar page draws from the print settings rather than from the month:
// the frame, the date-heading style (title form, weekday names, name label), the
// name field and the footer. Every page family uses these with its own positions;
// all positions are absolute character cells on the surface (the caller adds its
// origin), and everything is drawn in black.

#include <QString>
#include <array>
#include <optional>

#include "printwindow/print_settings.h"

namespace tk {

class DrawingSurface;

// Number of characters of a text, each counting 1 whatever its width.
int CharCount(const QString& text);

// ---- frame -----------------------------------------------------------------

// The three frame flags as one setting. frameThin is read by no month grid: thin is
// what is left when neither bold nor none is set.
struct FrameStyle {
  bool bold = false;  // frameBold is not 0
  bool none = false;  // frameNone is not 0
  bool thin = false;  // frameThin is not 0 (the business-trip sheets read it)
  static FrameStyle From(const PrintSettings& s);
};

// A rule drawn with each pass of ThickFrame, raised by the pass's y inset: the
// header rule under a grid's weekday names.
struct CompanionRule {
  double xa = 0, xb = 0;  // ends
  double y = 0;           // height of the rule before raising
};

// The thick outline: 36 boxes from (x1 + dx, y1 + dy) to (x2 - dx, y2 - dy), dx from 0
// to 0.1 step 0.02 (outer), dy from 0 to 0.05 step 0.01 (inner), both running sums in
// double precision; with a companion rule, after each box the rule from (xa, y - dy)
// to (xb, y - dy).
void ThickFrame(DrawingSurface& surface, double x1, double y1, double x2, double y2,
                const std::optional<CompanionRule>& companion = std::nullopt);

// The frame of a month grid (landscape and three-month pages): ThickFrame with the
// companion rule when bold; then one box of the outline (its right side at boxX2
// when given, else at x2), or with none only its top and bottom rules.
void DrawGridFrame(DrawingSurface& surface, const FrameStyle& style, double x1, double y1, double x2, double y2,
                   const std::optional<CompanionRule>& companion, std::optional<double> boxX2 = std::nullopt);
// The rules of week rows 2 to 6 of a month grid, from left to right: each row's top
// (rowTop + r h) and band rule (bandTop + r h), stopping at the first row whose next
// row would start at or below rowLimit.
void WeekRowRules(DrawingSurface& surface, double left, double right, double rowTop, double bandTop, double h,
                  double rowLimit);
// The six column rules of a month grid, column c at LX + hs (firstX + width c), from y1
// down to y2.
void ColumnRules(DrawingSurface& surface, double LX, int hs, double firstX, double width, double y1, double y2);

// ---- heading style ---------------------------------------------------------

// The choices the three date-style flags make.
struct HeadingStyle {
  bool yearMonthTitle = false;    // "2024年3月": dateStyleWeekdayEnglish or dateStyleWeekdayJapanese is 1
  bool japaneseWeekdays = false;  // " 日".." 土": dateStyleWeekdayJapanese is 1
  bool englishNameLabel = false;  // "Name": dateStyleAllEnglish is 1

  static HeadingStyle From(const PrintSettings& s);
  // Sunday first: " 日" .. " 土" (a blank and the kanji) or "Sun" .. "Sat".
  const std::array<QString, 7>& WeekdayNames() const;
  // "Name" or "氏名".
  QString NameLabel() const;
};

// "January".."December" for the strict number of monthText (blanks around allowed);
// empty for any other text.
QString TitleMonthName(const QString& monthText);

// Where and how large a family prints its title.
struct TitlePlace {
  double yearMonthX = 0;      // start of the 年月 form
  double englishCentreX = 0;  // the English form is centred about this x by character count
  double y = 0;               // title line
  double bigY = 0;            // line of the big month number of the English form
  float size = 0;             // title size
  float bigSize = 30;         // big month number
  double countSize = 0;       // the size the English centring counts the year and name at
};

// Start of the English form: centre - countSize × (n(year) + 1 + n(name)) / 2 / 12
// - (n(month) + 0.5) / 2 × 34 / 12.
double EnglishTitleStartX(const TitlePlace& place, const QString& yearText, const QString& monthText,
                          const QString& monthName);

// Prints the title: the 年月 form (one line, ended) or the English form (the year,
// the month number large and a little higher, then a blank and the month name back on
// the title line; the cursor stays after the name).
void PrintTitle(DrawingSurface& surface, const HeadingStyle& style, const QString& yearText, const QString& monthText,
                const TitlePlace& place);

// The weekday header of a month grid: the seven names of the style, Sunday first,
// each at (x[c], y) in the given size, Sunday red, Saturday blue, the others black,
// the cursor staying after each. The fore colour is left blue.
void WeekdayHeader(DrawingSurface& surface, const HeadingStyle& style, const std::array<double, 7>& x, double y,
                   float size);
// The header of the large month grids: column c at X + baseX[c] - 0.129 S + 1.42 on the
// line top - 0.05 S + 0.85, in S + 1 points.
void MonthGridWeekdayHeader(DrawingSurface& surface, const HeadingStyle& style, const std::array<double, 7>& baseX,
                            double X, double top, double S);

// ---- name field ------------------------------------------------------------

struct NameFieldPlace {
  double labelX = 0, labelY = 0;
  float size = 0;
  double ruleX1 = 0, ruleX2 = 0, ruleY = 0;
};

// Unless nameFieldOff is 1: the label and ":" as one text (line ended), then its
// underline in black.
void NameField(DrawingSurface& surface, const PrintSettings& settings, const HeadingStyle& style,
               const NameFieldPlace& place);

// ---- footer ----------------------------------------------------------------

// yearText "." monthText in black below the page's last rule: x = baseX, less
// (S - 5) / 10 when S > 12; y = the cursor's y + 0.5; 9 points when S <= 14, else
// S - 5; the line ends.
void PageFooter(DrawingSurface& surface, double baseX, float fontSize, const QString& yearText,
                const QString& monthText);

}  // namespace tk
