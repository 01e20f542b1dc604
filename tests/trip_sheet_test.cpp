// The business-trip sheet drawn on a recording surface, printer and preview forms:
// title, headings, day rows, marking, shading, time template, rules, frames, footer.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/trip/trip_sheet.h"
#include "test_support.h"

namespace tk {
namespace {

using test::WriteHolidays;
using V = DayMarking;

// Builds the state every sheet test starts from. Both margin boxes are "0", which puts the origin
// at column 1, printed row 3 and preview row -0.9. The font size S defaults to 15. The name field
// stays on. The style flags (0, 1, 0) give the 年月 title and the " 日" weekday names. The frame
// flags (1, 0, 0) give the 36-box frame.
AppState SheetState(int year, int month, double S = 15) {
  AppState st;
  // The year goes in as a double and the month as a float, each next to its text. The title and
  // footer print the two texts as they stand, so a leading space survives into the output.
  st.selection = {double(year), float(month), QString::number(year), QString::number(month)};
  st.boxes.form6Text1 = "0";
  st.boxes.form6Text2 = "0";
  st.settings.fontSize = SettingValue::Num(S);
  st.settings.nameFieldOff = SettingValue::Num(0);
  test::UseStyle(st.settings, 0, 1, 0);
  test::UseFrame(st.settings, 1, 0, 0);
  return st;
}

// The sheet as a renderer draws it once its dialogs are done. lineFactor 1: a printed
// line is as high as the font's point size.
std::unique_ptr<RecordingSurface> Draw(AppState& st, const TripProfile& p) {
  // SetTripOrigin must run first: it fills st.origin from the margin boxes, and every position the
  // tests check is an offset from that origin. It throws RenderStop when a margin box does not
  // parse.
  auto s = std::make_unique<RecordingSurface>(1.0);
  SetTripOrigin(st, p);
  DrawTripSheet(st, *s, p);
  return s;
}

// Returns the nth match, counting from 0, among text ops with exactly this text, in drawing order,
// or nullptr if there are fewer matches. Because of the short-circuit, nth only counts down on a
// match. Example: FindText(ops, ":", 2) is the third colon, the first colon of day 2.
const DrawOp* FindText(const DisplayList& ops, const QString& text, size_t nth = 0) {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.text == text && nth-- == 0) return &op;
  return nullptr;
}

// Used for the footer year, since the title draws the same year text first and FindText would
// return that.
const DrawOp* LastText(const DisplayList& ops, const QString& text) {
  const DrawOp* last = nullptr;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.text == text) last = &op;
  return last;
}

size_t CountTexts(const DisplayList& ops, const QString& text) {
  size_t n = 0;
  // The bool adds as 0 or 1.
  for (const DrawOp& op : ops) n += op.kind == DrawOp::Kind::Text && op.text == text;
  return n;
}

size_t CountOps(const DisplayList& ops, DrawOp::Kind kind) {
  size_t n = 0;
  for (const DrawOp& op : ops) n += op.kind == kind;
  return n;
}

// The tolerance is in cells, the surface's unit in these tests.
bool Near(double a, double b) { return std::abs(a - b) < 1e-4; }

// Rows of the horizontal lines across the whole sheet (x 8 to 92 from the line origin).
std::vector<double> FullRules(const DisplayList& ops, double LX) {
  // Keeps only horizontal lines (same start and end row) whose ends fall on columns 8 and 92. Rows
  // come back in drawing order with duplicates kept, so a rule drawn six times counts six.
  std::vector<double> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Line && Near(op.col(), LX + 8) && Near(op.col2(), LX + 92) &&
        Near(op.row(), op.row2()))
      out.push_back(op.row());
  return out;
}

// Both ends are inclusive, with 1e-4 of slack. Passing the same y twice counts the rules on that
// one row.
size_t RulesBetween(const std::vector<double>& rules, double y1, double y2) {
  size_t n = 0;
  for (double y : rules) n += y >= y1 - 1e-4 && y <= y2 + 1e-4;
  return n;
}

// The dots drawn for each day: those between the day number before it and its own.
std::map<int, size_t> DotsByDay(const DisplayList& ops) {
  // A day number is a text of at least three characters with a space at each end whose trimmed
  // text parses as an int, such as " 1 " or " 31 ". Weekday names like " 日" fail the
  // trailing-space test, and the blank " " is too short. Dots seen since the previous day number
  // go to the next one, so a row's shading must be drawn before its number. Dots after day 31 are
  // dropped.
  std::map<int, size_t> out;
  size_t pending = 0;
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOp::Kind::Dots) pending += op.dots.size();
    if (op.kind != DrawOp::Kind::Text || op.text.size() < 3 || !op.text.startsWith(u' ') || !op.text.endsWith(u' '))
      continue;
    bool ok = false;
    const int d = op.text.trimmed().toInt(&ok);
    if (!ok) continue;
    // Only days with dots get an entry, so count(d) tells whether row d is shaded.
    if (pending) out[d] = pending;
    pending = 0;
  }
  return out;
}

// The mark texts at x + 8.3 in 10 points, by day, for rows whose mark stands 0.2 below
// rowY(d).
template <typename RowY>
std::map<int, QString> MarksByDay(const DisplayList& ops, double X, RowY rowY, int days) {
  // Rows lie 1.8 apart, so each 10-point text at x + 8.3 matches at most one day. If a day had two
  // such texts, the later one would overwrite the earlier.
  std::map<int, QString> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.font.size == 10 && Near(op.col(), X + 8.3))
      for (int d = 1; d <= days; ++d)
        if (Near(op.row(), rowY(d) + 0.2)) out[d] = op.text;
  return out;
}

// Each test gets its own dir, which the WriteHolidays calls fill with the holiday list files the
// sheet reads.
class TripSheetTest : public testing::Test {
 protected:
  test::WorkDir dir;
};

TEST_F(TripSheetTest, March2024PrintedSheetTopToBottom) {
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  AppState st = SheetState(2024, 3);
  const auto s = Draw(st, TripPrinterProfile(V::SatRed));
  const DisplayList& ops = s->ops();
  // X and Y come from the zero margins. B is the bottom rule: the rule under day k lies at 1.8 k +
  // 5.5, so day 31 gives 55.8 + 5.5 = 61.3.
  const double X = 1, Y = 3, S = 15, B = 1.8 * 31 + 5.5;
  EXPECT_DOUBLE_EQ(st.origin.originX, X);
  EXPECT_DOUBLE_EQ(st.origin.lineOriginX, X);
  EXPECT_DOUBLE_EQ(st.origin.originY, Y);
  // Text and line positions are in cells. Only the shading dots are recorded in twips.
  EXPECT_EQ(s->units(), DrawingSurface::Units::Cells);

  // Title in the 年月 form at (44, 0.7), S + 1.
  ASSERT_GE(ops.size(), 4u);
  // The year, "年", the month and "月" are the first four ops. The year is drawn at S + 1 = 16.
  EXPECT_EQ(ops[0].text, "2024");
  EXPECT_EQ(ops[1].text, "年");
  EXPECT_EQ(ops[2].text, "3");
  EXPECT_EQ(ops[3].text, "月");
  EXPECT_NEAR(ops[0].col(), X + 44, 1e-4);
  EXPECT_NEAR(ops[0].row(), Y + 0.7, 1e-4);
  EXPECT_EQ(ops[0].font.size, 16);

  // Name field: label at (8.2, 1.8) in S - 2, underline 8.2 to 27 at 3.0.
  const DrawOp* label = FindText(ops, "氏名:");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(label->col(), X + 8.2, 1e-4);
  EXPECT_NEAR(label->row(), Y + 1.8, 1e-4);
  EXPECT_EQ(label->font.size, 13);
  // The underline must be the op right after the label in the list.
  const DrawOp& underline = *(label + 1);
  EXPECT_EQ(underline.kind, DrawOp::Kind::Line);
  EXPECT_NEAR(underline.col(), X + 8.2, 1e-4);
  EXPECT_NEAR(underline.col2(), X + 27, 1e-4);
  EXPECT_NEAR(underline.row(), Y + 3.0, 1e-4);

  // Column headings, in drawing order.
  struct Heading { const char* text; double x, y, size; };
  // S - 3 is 12 and S - 5 is 10.
  const Heading headings[] = {
      {"時　刻", 25.8, 4, S - 3},        {"連絡先(TEL)", 54, 4, S - 3},      {"用件・目的", 72, 4, S - 3},
      {"出張先", 41.3, 3.5, S - 3},      {" 承認 ", 86.5, 4, S - 5},         {"会社名(県/市)", 39.3, 4.5, S - 5},
  };
  // Starting from the label makes each heading come after the name field and after the heading
  // before it. The pointer comparison checks the order within the one list.
  const DrawOp* previous = label;
  for (const Heading& h : headings) {
    SCOPED_TRACE(h.text);
    const DrawOp* op = FindText(ops, QString::fromUtf8(h.text));
    ASSERT_NE(op, nullptr);
    EXPECT_GT(op, previous);
    previous = op;
    EXPECT_NEAR(op->col(), X + h.x, 1e-4);
    EXPECT_NEAR(op->row(), Y + h.y, 1e-4);
    EXPECT_EQ(op->font.size, h.size);
    EXPECT_EQ(op->colour, ColourBlack);
  }

  // Day rows: blank slot at 6.5, number ending at 12.5, weekday at 14.5, all at
  // 1.8 d + 4.95 - √(S / 20) in S - 1; March 2024 begins on a Friday.
  auto days = test::Days(ops);
  // test::Days maps each day number to its op, so days[d] is day d.
  ASSERT_EQ(days.size(), 31u);
  const char* names[7] = {" 日", " 月", " 火", " 水", " 木", " 金", " 土"};
  for (int d = 1; d <= 31; ++d) {
    SCOPED_TRACE(d);
    const DrawOp* number = days[d];
    // With S = 15, √0.75 ≈ 0.866. Day 1 lies at 1.8 + 4.95 - 0.866 = 5.884 and day 31 at 55.8 +
    // 4.95 - 0.866 = 59.884, which the absolute checks below confirm.
    const double y = Y + 1.8 * d + 4.95 - std::sqrt(S / 20);
    // The second digit moves two-digit numbers one column left.
    EXPECT_NEAR(number->col(), X + (d <= 9 ? 10.5 : 9.5), 1e-4);
    EXPECT_NEAR(number->row(), y, 1e-4);
    EXPECT_EQ(number->font.size, S - 1);
    const DrawOp& slot = *(number - 1);
    EXPECT_EQ(slot.text, " ");
    EXPECT_NEAR(slot.col(), X + 6.5, 1e-4);
    EXPECT_NEAR(slot.row(), y, 1e-4);
    const DrawOp& weekday = *(number + 1);
    // Day 1 is a Friday, index 5 in the table. Day 2 gives index 6 (" 土") and day 3 wraps to 0 ("
    // 日").
    EXPECT_EQ(weekday.text, QString::fromUtf8(names[(5 + d - 1) % 7]));
    EXPECT_NEAR(weekday.col(), X + 14.5, 1e-4);
    EXPECT_NEAR(weekday.row(), y, 1e-4);
    // The blank slot and the weekday name take the day number's colour.
    EXPECT_EQ(slot.colour, number->colour);
    EXPECT_EQ(weekday.colour, number->colour);
  }
  EXPECT_NEAR(days[1]->row(), Y + 5.884, 1e-3);
  EXPECT_NEAR(days[31]->row(), Y + 59.884, 1e-3);
  EXPECT_EQ(days[1]->colour, ColourBlack);
  EXPECT_EQ(days[2]->colour, ColourRed);  // Saturday
  EXPECT_EQ(days[3]->colour, ColourRed);  // Sunday
  // The 20th is in the Saizitsu.dat list written above.
  EXPECT_EQ(days[20]->colour, ColourMagenta);

  // Frame: the thick frame's 36 boxes from (8, 3.3) to (92, B), then the six-fold
  // heading rule; nothing else is a box.
  EXPECT_EQ(CountOps(ops, DrawOp::Kind::Box), 36u);
  // The first box is the outer frame. It is drawn only after the last day row.
  const DrawOp* firstBox = nullptr;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Box && !firstBox) firstBox = &op;
  ASSERT_NE(firstBox, nullptr);
  EXPECT_NEAR(firstBox->col(), X + 8, 1e-4);
  EXPECT_NEAR(firstBox->row(), Y + 3.3, 1e-4);
  EXPECT_NEAR(firstBox->col2(), X + 92, 1e-4);
  EXPECT_NEAR(firstBox->row2(), Y + B, 1e-4);
  EXPECT_GT(firstBox, days[31]);

  // Row rules under rows 1 to 30; none under the last row.
  const auto rules = FullRules(ops, X);
  // The six-fold heading rule sits at 5.5. The loop below finds exactly one rule under each of
  // rows 1 to 30, at 7.3 to 59.5, which with those six makes 36. No rule sits at B.
  EXPECT_EQ(RulesBetween(rules, Y + 5.5, Y + 5.55), 6u);
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(RulesBetween(rules, Y + 1.8 * k + 5.5, Y + 1.8 * k + 5.5), 1u) << k;
  EXPECT_EQ(rules.size(), 36u);

  // Time template: row 1 at 6.03, row d at 1.8 (d - 1) + 6.702 - 0.0429 S, S - 6.
  EXPECT_EQ(CountTexts(ops, ":"), 62u);
  EXPECT_EQ(CountTexts(ops, "～"), 31u);
  for (int d : {1, 2, 31}) {
    SCOPED_TRACE(d);
    // Row 1 is fixed at 6.03. Later rows use 6.702 - 0.0429 × 15 = 6.0585, so day 2 sits at
    // 7.8585.
    const double y = Y + (d == 1 ? 6.03 : 1.8 * (d - 1) + 6.0585);
    // A day's two colons come next to each other among all colons, so day d's first colon is
    // number 2 (d - 1).
    const DrawOp* first = FindText(ops, ":", 2 * (d - 1));
    const DrawOp* tilde = FindText(ops, "～", d - 1);
    const DrawOp* second = FindText(ops, ":", 2 * (d - 1) + 1);
    ASSERT_TRUE(first && tilde && second);
    EXPECT_NEAR(first->col(), X + 23.5, 1e-4);
    EXPECT_NEAR(tilde->col(), X + 27.5, 1e-4);
    EXPECT_NEAR(second->col(), X + 32, 1e-4);
    for (const DrawOp* op : {first, tilde, second}) {
      EXPECT_NEAR(op->row(), y, 1e-4);
      EXPECT_EQ(op->font.size, S - 6);
      EXPECT_EQ(op->colour, ColourBlack);
    }
  }

  // Column rules from 3.3 to B, in order; the footer 0.5 below the last one.
  std::vector<double> columns;
  // Vertical lines are exactly the column rules. The underline and the row rules are horizontal.
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Line && Near(op.col(), op.col2())) {
      EXPECT_NEAR(op.row(), Y + 3.3, 1e-4);
      EXPECT_NEAR(op.row2(), Y + B, 1e-4);
      columns.push_back(op.col() - X);
    }
  ASSERT_EQ(columns.size(), 5u);
  // The rules must appear in the order of TripSheetColumns::rules.
  for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(columns[i], TripSheetColumns::rules[i], 1e-4);
  const size_t n = ops.size();
  // The footer is the last three ops: year text, ".", and month text. Row 61.8 is B + 0.5, and the
  // size is 10.
  EXPECT_EQ(ops[n - 3].text, "2024");
  EXPECT_EQ(ops[n - 2].text, ".");
  EXPECT_EQ(ops[n - 1].text, "3");
  EXPECT_NEAR(ops[n - 3].col(), X + 84, 1e-4);
  EXPECT_NEAR(ops[n - 3].row(), Y + 61.8, 1e-4);
  EXPECT_EQ(ops[n - 3].font.size, 10);
  EXPECT_EQ(ops[n - 3].colour, ColourBlack);
}

// January 2023 begins on a Sunday: the first week holds days 1 to 7.
TEST_F(TripSheetTest, MarkingOfEveryVariantOnPrinterAndPreview) {
  // Day 9 sits in both lists.
  WriteHolidays(dir, "Saizitsu.dat", {{2023, 1, 1}, {2023, 1, 2}, {2023, 1, 9}, {2023, 1, 15}});
  WriteHolidays(dir, "Kyuzitsu.dat", {{2023, 1, 7}, {2023, 1, 14}, {2023, 1, 9}});
  // 1 Sun wk1 national, 2 Mon national, 3 Tue, 7 Sat wk1 special, 8 Sun, 9 Mon in both,
  // 14 Sat special, 15 Sun national, 21 Sat.
  const int probe[] = {1, 2, 3, 7, 8, 9, 14, 15, 21};
  // K is black, R red, B blue, O orange and M magenta.
  const Colour R = ColourRed, B = ColourBlue, K = ColourBlack, O = ColourOrange, M = ColourMagenta;
  struct Case {
    V variant;
    Colour colours[9];
    const char* marks;  // one character a probe day, '.' for the blank
    const char* shaded; // '1' for a shaded row
  };
  // Each entry lines up with probe. Days 1 and 15 are both Sundays in the Saizitsu.dat list, but
  // SatRed expects R for the 1st and M for the 15th. Days 7 and 14, both Saturdays in
  // Kyuzitsu.dat, get ● and ■ under MarkSatHol. SatBlue differs from SatRed only on the plain
  // Saturday 21. ShadeHol differs from ShadeSatHol only in leaving day 21 unshaded.
  const Case cases[] = {
      {V::SatRed, {R, M, K, O, R, M, O, M, R}, nullptr, "000000000"},
      {V::SatBlue, {R, M, K, O, R, M, O, M, B}, nullptr, "000000000"},
      {V::ShadeSatHol, {K, K, K, K, K, K, K, K, K}, nullptr, "110111111"},
      {V::ShadeHol, {K, K, K, K, K, K, K, K, K}, nullptr, "110111110"},
      {V::MarkSatHol, {K, K, K, K, K, K, K, K, K}, "●■.●●■■●●", "000000000"},
      {V::MarkHol, {K, K, K, K, K, K, K, K, K}, "●■.■●■■●.", "000000000"},
  };
  for (const Case& c : cases) {
    for (bool printer : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(c.variant) << (printer ? " printer" : " preview"));
      AppState st = SheetState(2023, 1);
      const TripProfile& p = printer ? TripPrinterProfile(c.variant) : TripPreviewProfile(c.variant);
      const auto s = Draw(st, p);
      const DisplayList& ops = s->ops();
      const double X = st.origin.originX, Y = st.origin.originY;
      // Printed rows move with S (4.95 - √(15 / 20) here). Preview rows use a fixed 4.
      auto rowY = [&](int d) { return Y + 1.8 * d + (printer ? 4.95 - std::sqrt(0.75) : 4); };
      auto days = test::Days(ops);
      ASSERT_EQ(days.size(), 31u);
      const auto marks = MarksByDay(ops, X, rowY, 31);
      const auto dots = DotsByDay(ops);
      // Indexed by probe position. A '.' stands for the blank " " mark.
      const QString expectedMarks = c.marks ? QString::fromUtf8(c.marks) : QString();
      for (int i = 0; i < 9; ++i) {
        const int d = probe[i];
        SCOPED_TRACE(d);
        EXPECT_EQ(days[d]->colour, c.colours[i]);
        EXPECT_EQ((days[d] + 1)->colour, c.colours[i]);  // weekday name
        EXPECT_NEAR(days[d]->row(), rowY(d), 1e-4);
        if (c.marks) {
          ASSERT_TRUE(marks.count(d));
          const QChar m = expectedMarks[i];
          EXPECT_EQ(marks.at(d), m == u'.' ? QStringLiteral(" ") : QString(m));
        }
        // A row counts as shaded exactly when dots were drawn before its number.
        EXPECT_EQ(dots.count(d) == 1, c.shaded[i] == '1');
      }
      // One mark (or blank) a day for the marked sheets; the blank slot at 6.5 only on
      // the coloured ones.
      EXPECT_EQ(marks.size(), c.marks ? 31u : 0u);
      size_t blanks = 0;
      // Counts any text at column 6.5, which is where the blank slot stands.
      for (const DrawOp& op : ops) blanks += op.kind == DrawOp::Kind::Text && Near(op.col(), X + 6.5);
      // Only SatRed and SatBlue colour the rows, and only they draw the slot.
      const bool coloured = c.variant == V::SatRed || c.variant == V::SatBlue;
      EXPECT_EQ(blanks, coloured ? 31u : 0u);
      // Nothing but the day rows of the colour sheets has a colour.
      for (const DrawOp& op : ops)
        if (op.kind != DrawOp::Kind::Text || op.font.size != 14) {
          // Size 14 is S - 1, the day-row size. Every other op must be black on every variant.
          EXPECT_EQ(op.colour, ColourBlack);
        }
    }
  }
}

TEST_F(TripSheetTest, ShadedStripsHoldTheirDotsLeftOfTheTimeColumn) {
  // March 2024 on template 14: Saturdays 2 9 16 23 30, Sundays 3 10 17 24 31, and the
  // 20th and the 14th (a Thursday) in the lists.
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  WriteHolidays(dir, "Kyuzitsu.dat", {{2024, 3, 14}, {2024, 3, 20}});
  for (bool printer : {true, false}) {
    SCOPED_TRACE(printer ? "printer" : "preview");
    AppState st = SheetState(2024, 3);
    const auto s = Draw(st, printer ? TripPrinterProfile(V::ShadeSatHol) : TripPreviewProfile(V::ShadeSatHol));
    const auto dots = DotsByDay(s->ops());
    // The expected days are the weekends plus the 14th and the 20th.
    const std::set<int> expected = {2, 3, 9, 10, 14, 16, 17, 20, 23, 24, 30, 31};
    std::set<int> got;
    for (const auto& [d, n] : dots) {
      got.insert(d);
      // Day 1 and days from the 15th on get 37 rows of dots; days 2 to 14 get 36. Day 1 is not in
      // this set; it is checked further down.
      EXPECT_EQ(n, d == 1 || d >= 15 ? 4440u : 4320u) << d;  // 120 columns of 37 or 36 dots
    }
    EXPECT_EQ(got, expected);
    const double LX = st.origin.lineOriginX, Y = st.origin.originY;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const DrawOp& op : s->ops())
      if (op.kind == DrawOp::Kind::Dots)
        for (const QPointF& pt : op.dots) {
          // Dots are in twips. Dividing converts them to cells, measured from the line origin.
          minX = std::min(minX, pt.x() / kTwipsPerColumn - LX);
          maxX = std::max(maxX, pt.x() / kTwipsPerColumn - LX);
          minY = std::min(minY, pt.y() / kTwipsPerRow - Y);
          maxY = std::max(maxY, pt.y() / kTwipsPerRow - Y);
        }
    EXPECT_NEAR(minX, 8, 1e-4);
    // The strip stops at 19.9, before the time template's first colon at 23.5.
    EXPECT_NEAR(maxX, 19.9, 1e-4);
    // The top is 7.3, the rule under day 1.
    EXPECT_NEAR(minY, 1.8 * 2 + 3.7, 1e-4);  // day 2's top rule
    EXPECT_NEAR(maxY, 1.8 * 31 + 5.5, 1e-4); // the sheet bottom
  }
  // Day 1 and day 14 alone, on template 15 with the 1st a special holiday.
  WriteHolidays(dir, "Kyuzitsu.dat", {{2024, 3, 1}, {2024, 3, 14}});
  AppState st = SheetState(2024, 3);
  const auto s = Draw(st, TripPrinterProfile(V::ShadeHol));
  const auto dots = DotsByDay(s->ops());
  EXPECT_EQ(dots.at(1), 4440u);
  EXPECT_EQ(dots.at(14), 4320u);
  // Under ShadeHol, Saturday the 2nd stays plain while Sunday the 3rd is shaded.
  EXPECT_FALSE(dots.count(2));  // a Saturday is a weekday here
  EXPECT_TRUE(dots.count(3));
}

TEST_F(TripSheetTest, February2026HasTwentyEightRows) {
  // February 2026 begins on a Sunday and fills weeks 1 to 4 exactly.
  for (bool printer : {true, false}) {
    SCOPED_TRACE(printer ? "printer" : "preview");
    AppState st = SheetState(2026, 2);
    const auto s = Draw(st, printer ? TripPrinterProfile(V::MarkHol) : TripPreviewProfile(V::MarkHol));
    const DisplayList& ops = s->ops();
    // B is 1.8 × 28 + 5.5 = 55.9. No holiday lists are written in this test.
    const double X = st.origin.originX, Y = st.origin.originY, B = 55.9;
    auto days = test::Days(ops);
    ASSERT_EQ(days.size(), 28u);
    EXPECT_EQ((days[28] + 1)->text, " 土");
    EXPECT_EQ(CountTexts(ops, "～"), 28u);
    const auto rules = FullRules(ops, X);
    // Rules under rows 1 to 27 lie at 7.3 to 54.1. The row under 28 would be at 55.9, where the
    // frame bottom is instead.
    EXPECT_EQ(RulesBetween(rules, Y + 7.2, Y + 54.2), 27u);
    EXPECT_EQ(RulesBetween(rules, Y + 54.2, Y + 70), 0u);
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Kind::Line && Near(op.col(), op.col2())) {
        EXPECT_NEAR(op.row2(), Y + B, 1e-4);
      }
    const DrawOp* lastTilde = FindText(ops, "～", 27);
    ASSERT_NE(lastTilde, nullptr);
    // Printed: 48.6 + 6.0585 = 54.6585. Preview: 48.6 + 5.98 = 54.58, the fixed preview template
    // offset.
    EXPECT_NEAR(lastTilde->row(), Y + (printer ? 1.8 * 27 + 6.0585 : 54.58), 1e-4);
    const DrawOp* footer = LastText(ops, "2026");
    // The footer sits at B + 0.5 = 56.4, and the month text "2" ends the list.
    EXPECT_NEAR(footer->row(), Y + 56.4, 1e-4);
    EXPECT_EQ(ops.back().text, "2");
    // Sundays 1 8 15 22 marked; nothing else.
    auto rowY = [&](int d) { return Y + 1.8 * d + (printer ? 4.95 - std::sqrt(0.75) : 4); };
    const auto marks = MarksByDay(ops, X, rowY, 28);
    for (int d = 1; d <= 28; ++d)
      EXPECT_EQ(marks.at(d), (d - 1) % 7 == 0 ? QStringLiteral("●") : QStringLiteral(" ")) << d;
  }
}

TEST_F(TripSheetTest, AMonthBeginningOnASaturdayMarksTheFirstInItsRow) {
  // July 2023: the 1st a Saturday alone in week 1, the 17th a national holiday.
  WriteHolidays(dir, "Saizitsu.dat", {{2023, 7, 17}});
  const char* names[7] = {" 日", " 月", " 火", " 水", " 木", " 金", " 土"};
  // Each entry gives a variant, the colours and marks of the five probe days, and the set of
  // shaded days.
  for (const test::July2023Marking& c : test::kJuly2023Markings) {
    for (bool printer : {true, false}) {
      SCOPED_TRACE(testing::Message() << int(c.variant) << (printer ? " printer" : " preview"));
      AppState st = SheetState(2023, 7);
      const auto s = Draw(st, printer ? TripPrinterProfile(c.variant) : TripPreviewProfile(c.variant));
      const DisplayList& ops = s->ops();
      const double X = st.origin.originX, Y = st.origin.originY;
      auto rowY = [&](int d) { return Y + 1.8 * d + (printer ? 4.95 - std::sqrt(0.75) : 4); };
      auto days = test::Days(ops);
      ASSERT_EQ(days.size(), 31u);
      for (int d = 1; d <= 31; ++d) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(days[d]->row(), rowY(d), 1e-4);
        // The 1st is a Saturday, index 6. The 2nd wraps to " 日".
        EXPECT_EQ((days[d] + 1)->text, QString::fromUtf8(names[(6 + d - 1) % 7]));
      }
      EXPECT_EQ(days[1]->text, " 1 ");
      // Standing alone in week 1 does not move the 1st from the one-digit column.
      EXPECT_NEAR(days[1]->col(), X + 10.5, 1e-4);
      const auto marks = MarksByDay(ops, X, rowY, 31);
      EXPECT_EQ(marks.size(), c.marks ? 31u : 0u);
      for (int i = 0; i < 5; ++i) {
        const int d = test::kJuly2023Probe[i];
        SCOPED_TRACE(d);
        EXPECT_EQ(days[d]->colour, c.colours[i]);
        EXPECT_EQ((days[d] + 1)->colour, c.colours[i]);
        if (c.marks) {
          ASSERT_TRUE(marks.count(d));
          const QChar m = QString::fromUtf8(c.marks)[i];
          EXPECT_EQ(marks.at(d), m == u'.' ? QStringLiteral(" ") : QString(m));
        } else if (c.variant == V::SatRed || c.variant == V::SatBlue) {
          // The op before the number is the blank slot, drawn in the row's colour.
          EXPECT_EQ((days[d] - 1)->text, " ");  // the blank slot in the row's colour
          EXPECT_EQ((days[d] - 1)->colour, c.colours[i]);
        }
      }
      std::set<int> shaded;
      // The set holds the days that have dots before their number.
      for (const auto& [d, n] : DotsByDay(ops)) shaded.insert(d);
      EXPECT_EQ(shaded, c.shaded);
    }
  }
}

TEST_F(TripSheetTest, FrameFormsOfPrinterAndPreviews) {
  struct Case {
    // These are the frame flags handed to UseFrame.
    int bold, thin, none;
    // boxes, lines at the top edge, lines at the heading rule, lines at the bottom edge
    size_t printed[4], shared[4];
  };
  const Case cases[] = {
      {1, 0, 0, {36, 0, 6, 0}, {36, 0, 6, 0}},  // 太枠
      {0, 1, 0, {1, 0, 1, 0}, {1, 0, 6, 0}},    // 細枠
      {0, 0, 1, {0, 1, 2, 1}, {0, 6, 7, 1}},    // なし
      {0, 0, 0, {1, 0, 6, 0}, {1, 0, 6, 0}},    // no flag set
      {1, 0, 1, {0, 1, 2, 1}, {0, 6, 7, 1}},    // なし wins over 太枠
      {1, 1, 0, {36, 0, 1, 0}, {36, 0, 6, 0}},  // 太枠 with a single heading rule where 細枠 is read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bold << c.thin << c.none);
    struct Form { const TripProfile* profile; const size_t* expected; };
    // The split follows the flags checked in TemplatesDifferInTheirDataOnly.
    // headingRuleFollowsFrame holds for every printer profile and for the MarkHol preview, which
    // use printed. The other previews, with sixFoldTopRule set, use shared.
    const Form forms[] = {
        {&TripPrinterProfile(V::SatRed), c.printed},      {&TripPrinterProfile(V::ShadeHol), c.printed},
        {&TripPrinterProfile(V::MarkHol), c.printed},     {&TripPreviewProfile(V::MarkHol), c.printed},
        {&TripPreviewProfile(V::SatRed), c.shared},       {&TripPreviewProfile(V::SatBlue), c.shared},
        {&TripPreviewProfile(V::ShadeSatHol), c.shared},  {&TripPreviewProfile(V::ShadeHol), c.shared},
        {&TripPreviewProfile(V::MarkSatHol), c.shared},
    };
    for (const Form& f : forms) {
      SCOPED_TRACE(int(f.profile->variant));
      AppState st = SheetState(2024, 3);
      test::UseFrame(st.settings, c.bold, c.thin, c.none);
      const auto s = Draw(st, *f.profile);
      // B is the March 2024 bottom rule, 1.8 × 31 + 5.5.
      const double Y = st.origin.originY, B = 61.3;
      const auto rules = FullRules(s->ops(), st.origin.lineOriginX);
      EXPECT_EQ(CountOps(s->ops(), DrawOp::Kind::Box), f.expected[0]);
      // The top edge is at 3.3, the heading rule at 5.5 and the bottom edge at B.
      EXPECT_EQ(RulesBetween(rules, Y + 3.3, Y + 3.35), f.expected[1]);
      EXPECT_EQ(RulesBetween(rules, Y + 5.5, Y + 5.55), f.expected[2]);
      EXPECT_EQ(RulesBetween(rules, Y + B, Y + B), f.expected[3]);
      // The column rules run from 3.3 to the bottom in every style.
      size_t columns = 0;
      for (const DrawOp& op : s->ops())
        columns += op.kind == DrawOp::Kind::Line && Near(op.col(), op.col2()) && Near(op.row(), Y + 3.3) &&
                   Near(op.row2(), Y + B);
      // The five column rules are the same whatever frame flags are set.
      EXPECT_EQ(columns, 5u);
    }
  }
}

TEST_F(TripSheetTest, PrintSizeMovesRowsTemplatesAndFooterByProfile) {
  struct Case {
    double S;
    double footerX, footerSize;  // templates 12 to 14, 16, 17
  };
  // S = 15 gives the footer at 84 in 10 points, as in the first test.
  const Case cases[] = {{12, 85, 9}, {13, 84.2, 9}, {14, 84.1, 9}, {15, 84, 10}, {16, 83.9, 11}, {20, 83.5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.S);
    struct Form { const TripProfile* profile; bool printed, followsSize; };
    // Only the printed ShadeSatHol and MarkSatHol forms move the footer and template with S. The
    // printed ShadeHol moves its rows but not its template or footer. Previews move neither.
    const Form forms[] = {{&TripPrinterProfile(V::ShadeSatHol), true, true},
                          {&TripPrinterProfile(V::MarkSatHol), true, true},
                          {&TripPrinterProfile(V::ShadeHol), true, false},
                          {&TripPreviewProfile(V::ShadeSatHol), false, false},
                          {&TripPreviewProfile(V::MarkHol), false, false}};
    for (const Form& f : forms) {
      SCOPED_TRACE(int(f.profile->variant));
      AppState st = SheetState(2024, 3, c.S);
      const auto s = Draw(st, *f.profile);
      const DisplayList& ops = s->ops();
      const double X = st.origin.originX, Y = st.origin.originY;
      const DrawOp* footer = LastText(ops, "2024");
      ASSERT_NE(footer, nullptr);
      // Forms that do not follow S keep the footer at 85 in S - 5.
      EXPECT_NEAR(footer->col(), X + (f.followsSize ? c.footerX : 85), 1e-4);
      EXPECT_NEAR(footer->row(), Y + 61.8, 1e-4);
      EXPECT_EQ(footer->font.size, f.followsSize ? c.footerSize : c.S - 5);
      // The first template row stays at 6.03 for every S and form.
      EXPECT_NEAR(FindText(ops, "～", 0)->row(), Y + 6.03, 1e-4);
      // For example S = 20 gives 1.8 + 6.702 - 0.858 = 7.644 where the template follows S, and 1.8
      // + 5.98 = 7.78 where it does not.
      EXPECT_NEAR(FindText(ops, "～", 1)->row(), Y + 1.8 + (f.followsSize ? 6.702 - 0.0429 * c.S : 5.98), 1e-4);
      const auto days = test::Days(ops);
      // At S = 20, printed rows put day 1 at 1.8 + 4.95 - 1 = 5.75; previews put it at 5.8.
      EXPECT_NEAR(days.at(1)->row(), Y + 1.8 + (f.printed ? 4.95 - std::sqrt(c.S / 20) : 4), 1e-4);
      // The day-number size is S - 1 in every form.
      EXPECT_EQ(days.at(1)->font.size, c.S - 1);
    }
  }
  // At 20 points a printed mark stands at 1.8 d + 4.15, a previewed one at 1.8 d + 4.2.
  for (bool printer : {true, false}) {
    AppState st = SheetState(2024, 3, 20);
    const auto s = Draw(st, printer ? TripPrinterProfile(V::MarkHol) : TripPreviewProfile(V::MarkHol));
    const DrawOp* mark = FindText(s->ops(), "●");  // Sunday the 3rd
    ASSERT_NE(mark, nullptr);
    // That is rowY(3) + 0.2: printed 5.4 + 3.95 + 0.2 = 9.55, previewed 5.4 + 4 + 0.2 = 9.6. The
    // mark stays at 10 points whatever S is.
    EXPECT_NEAR(mark->row(), st.origin.originY + 1.8 * 3 + (printer ? 4.15 : 4.2), 1e-4);
    EXPECT_EQ(mark->font.size, 10);
  }
}

TEST_F(TripSheetTest, SizesBelowOnePointAreDrawnAtOnePoint) {
  // A print size of 6: S - 6 is 0 and S - 5 is 1; nothing goes below 1 point.
  for (const TripProfile* p : {&TripPrinterProfile(V::MarkSatHol), &TripPrinterProfile(V::ShadeHol),
                               &TripPreviewProfile(V::SatRed)}) {
    SCOPED_TRACE(int(p->variant));
    AppState st = SheetState(2024, 3, 6);
    const auto s = Draw(st, *p);
    const DisplayList& ops = s->ops();
    struct Size { const char* text; float size; };
    // Profiles whose footer follows S take the footer size from the table above; here S = 6 gives
    // 9. The others use S - 5 = 1.
    const bool sharedFooter = p->footerFollowsSize;
    // These come from S = 6: S + 1 = 7, S - 2 = 4, S - 3 = 3 and S - 1 = 5. S - 5 = 1 is kept as
    // it is, and S - 6 = 0 is raised to 1.
    const Size sizes[] = {{"年", 7},         {"氏名:", 4},      {"時　刻", 3}, {" 承認 ", 1},
                          {"会社名(県/市)", 1}, {" 1 ", 5},      {"～", 1},     {".", sharedFooter ? 9.f : 1.f}};
    for (const Size& z : sizes) {
      SCOPED_TRACE(z.text);
      const DrawOp* op = FindText(ops, QString::fromUtf8(z.text));
      ASSERT_NE(op, nullptr);
      EXPECT_EQ(op->font.size, z.size);
    }
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Kind::Text) {
        // The check covers every text, not just the listed ones.
        EXPECT_GE(op.font.size, 1) << op.text.toStdString();
      }
  }
}

TEST_F(TripSheetTest, TitleFormsAndLabelsFollowTheDateStyle) {
  struct Case {
    int en, ja, all;
    const char* year;
    const char* month;
    // The x values differ with the texts' widths: " 2024" starts at 38.75 where "2024" starts at
    // 40.958, and "12" starts at 37.167.
    double yearX, numberX;  // English form; 0: the 年月 form
    const char* label;
    const char* sunday;
  };
  // Going by the rows, the all flag alone gives the English title with "Name:" and "Sun". No flag
  // gives the English title with "氏名:" and "Sun". The en flag gives the 年月 form with "Sun", and
  // the ja flag gives the 年月 form with " 日".
  const Case cases[] = {
      {0, 0, 1, "2024", "3", 40.958, 47.292, "Name:", "Sun"},
      {0, 0, 1, " 2024", " 3", 38.75, 46.667, "Name:", "Sun"},
      {0, 0, 1, "2024", "12", 37.167, 43.5, "Name:", "Sun"},
      {0, 0, 0, "2024", "3", 40.958, 47.292, "氏名:", "Sun"},
      {1, 0, 0, "2024", "3", 0, 0, "氏名:", "Sun"},
      {0, 1, 0, " 2024", " 3", 0, 0, "氏名:", " 日"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.en << c.ja << c.all << "[" << c.year << "]");
    AppState st = SheetState(2024, 3);
    test::UseStyle(st.settings, c.en, c.ja, c.all);
    st.selection.yearText = QString::fromUtf8(c.year);
    st.selection.monthText = QString::fromUtf8(c.month);
    const auto s = Draw(st, TripPrinterProfile(V::SatRed));
    const DisplayList& ops = s->ops();
    const double X = st.origin.originX, Y = st.origin.originY;
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops[0].text, QString::fromUtf8(c.year));
    // English form: year at row 0.7 in 16 points, month number at row 0 in 28 points, then a space
    // and the month's name at 0.7.
    if (c.yearX > 0) {
      EXPECT_NEAR(ops[0].col(), X + c.yearX, 1e-3);
      EXPECT_NEAR(ops[0].row(), Y + 0.7, 1e-4);
      EXPECT_EQ(ops[0].font.size, 16);
      EXPECT_EQ(ops[1].text, QString::fromUtf8(c.month));
      EXPECT_NEAR(ops[1].col(), X + c.numberX, 1e-3);
      EXPECT_NEAR(ops[1].row(), Y, 1e-4);
      EXPECT_EQ(ops[1].font.size, 28);
      EXPECT_EQ(ops[2].text, " ");
      // The name is picked from the trimmed month text, so " 3" still gives March.
      EXPECT_EQ(ops[3].text, QString::fromUtf8(c.month).trimmed() == "3" ? "March" : "December");
      EXPECT_NEAR(ops[3].row(), Y + 0.7, 1e-4);
    } else {
      EXPECT_NEAR(ops[0].col(), X + 44, 1e-4);
      EXPECT_EQ(ops[1].text, "年");
    }
    ASSERT_NE(FindText(ops, QString::fromUtf8(c.label)), nullptr);
    // The 3rd is a Sunday, and its weekday name is the op after its number.
    EXPECT_EQ((test::Days(ops).at(3) + 1)->text, QString::fromUtf8(c.sunday));
    // The footer prints the texts as they stand.
    EXPECT_EQ(ops.back().text, QString::fromUtf8(c.month));
  }
  // No name field: neither label nor underline.
  AppState st = SheetState(2024, 3);
  st.settings.nameFieldOff = SettingValue::Num(1);
  const auto s = Draw(st, TripPreviewProfile(V::SatRed));
  EXPECT_EQ(FindText(s->ops(), "氏名:"), nullptr);
  // Row Y + 3 is where the underline would stand.
  for (const DrawOp& op : s->ops()) EXPECT_FALSE(op.kind == DrawOp::Kind::Line && Near(op.row(), st.origin.originY + 3));
}

TEST_F(TripSheetTest, OriginsOfPrinterAndPreview) {
  struct Case { const char* margin; double x, printedY, previewY; };
  // The table encodes, for a margin m: x = 1 + m / 2, printed y = 3 + m / 4 and preview y = -0.9 +
  // m / 6. For example m = 50 gives 26, 15.5 and 7.4333.
  const Case cases[] = {{"0", 1, 3, -0.9}, {"6", 4, 4.5, 0.1}, {"50", 26, 15.5, 7.43333}, {"-50", -24, -9.5, -9.23333}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.margin);
    AppState st;
    st.boxes.form6Text1 = st.boxes.form6Text2 = c.margin;
    SetTripOrigin(st, TripPrinterProfile(V::SatRed));
    EXPECT_DOUBLE_EQ(st.origin.originX, c.x);
    EXPECT_DOUBLE_EQ(st.origin.lineOriginX, c.x);
    EXPECT_DOUBLE_EQ(st.origin.originY, c.printedY);
    SetTripOrigin(st, TripPreviewProfile(V::SatRed));
    EXPECT_DOUBLE_EQ(st.origin.originX, c.x);
    EXPECT_NEAR(st.origin.originY, c.previewY, 1e-5);
  }
  // The left margin is stored before the top margin is read.
  AppState st;
  st.origin.originY = 42;
  // form6Text2 is the left margin and form6Text1 the top one. Here "5" gives x = 1 + 2.5 = 3.5.
  st.boxes.form6Text2 = "5";
  st.boxes.form6Text1 = "abc";
  // The unparsable top margin throws only after x has been stored, and originY keeps its earlier
  // 42.
  EXPECT_THROW(SetTripOrigin(st, TripPreviewProfile(V::MarkHol)), RenderStop);
  EXPECT_DOUBLE_EQ(st.origin.originX, 3.5);
  EXPECT_DOUBLE_EQ(st.origin.originY, 42);
}

TEST_F(TripSheetTest, HugeMarginsEndInTheSameNumberOfOps) {
  for (const TripProfile* p : {&TripPrinterProfile(V::ShadeSatHol), &TripPreviewProfile(V::ShadeHol),
                               &TripPreviewProfile(V::MarkSatHol)}) {
    SCOPED_TRACE(int(p->variant));
    AppState st = SheetState(2024, 3);
    test::UseFrame(st.settings, 1, 0, 0);
    const auto base = Draw(st, *p);
    size_t baseDots = 0;
    for (const DrawOp& op : base->ops()) baseDots += op.dots.size();
    // Each pair is (top, left) and includes values far beyond any page. The op and dot counts must
    // still match the zero-margin sheet.
    for (auto [top, left] : {std::pair{"1e16", "0"}, {"0", "1e16"}, {"-1e300", "1e300"}}) {
      SCOPED_TRACE(top);
      st.boxes.form6Text1 = top;
      st.boxes.form6Text2 = left;
      const auto far = Draw(st, *p);
      EXPECT_EQ(far->ops().size(), base->ops().size());
      size_t dots = 0;
      for (const DrawOp& op : far->ops()) dots += op.dots.size();
      EXPECT_EQ(dots, baseDots);
    }
  }
}

TEST_F(TripSheetTest, ASmallPrintSizeDrawsEverySizeAtOnePointAtLeast) {
  // S = 0.5: the rows' square root is defined, and every size derived from S is drawn
  // (and recorded) at 1 point or more.
  for (bool printer : {true, false}) {
    // √(0.5 / 20) is defined. S - 1 and the other derived sizes fall below 1 and must be recorded
    // at 1 or more.
    AppState st = SheetState(2024, 3, 0.5);
    const auto page = Draw(st, printer ? TripPrinterProfile(V::SatRed) : TripPreviewProfile(V::SatRed));
    EXPECT_EQ(test::Days(page->ops()).size(), 31u);
    for (const DrawOp& op : page->ops()) {
      EXPECT_GE(op.font.size, 1.0);
      // Every op's y1 must be finite, not only the texts' positions.
      EXPECT_TRUE(std::isfinite(op.y1)) << op.text.toStdString();
    }
  }
}

TEST(TripProfiles, TemplatesDifferInTheirDataOnly) {
  // Printed: only template 15 shows no warning and fixes its template rows and footer;
  // 16 and 17 set the face before the print dialog.
  for (V v : {V::SatRed, V::SatBlue, V::ShadeSatHol, V::ShadeHol, V::MarkSatHol, V::MarkHol}) {
    SCOPED_TRACE(int(v));
    const TripProfile& p = TripPrinterProfile(v);
    const TripProfile& q = TripPreviewProfile(v);
    EXPECT_EQ(p.variant, v);
    EXPECT_EQ(q.variant, v);
    EXPECT_EQ(p.warning, v != V::ShadeHol);
    EXPECT_EQ(p.faceBeforeDialog, v == V::MarkSatHol || v == V::MarkHol);
    EXPECT_EQ(p.templateFollowsSize, v != V::ShadeHol);
    EXPECT_EQ(p.footerFollowsSize, v != V::ShadeHol);
    EXPECT_FALSE(p.sixFoldTopRule);
    EXPECT_TRUE(p.headingRuleFollowsFrame);
    EXPECT_FALSE(q.warning);
    // This flag is off for every preview, matching the fixed row offset of 4 seen above.
    EXPECT_FALSE(q.rowTextFollowsSize);
    // Every preview but MarkHol draws the six-fold top rule, and only MarkHol's heading rule
    // follows the frame.
    EXPECT_EQ(q.sixFoldTopRule, v != V::MarkHol);
    EXPECT_EQ(q.headingRuleFollowsFrame, v == V::MarkHol);
  }
}

}  // namespace
}  // namespace tk
