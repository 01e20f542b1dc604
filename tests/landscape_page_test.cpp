// The landscape month page drawn on a recording surface: positions, week rows,
// day marking, the frame and the footer.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <map>

#include "app/cp932.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/landscape/landscape_page.h"
#include "test_support.h"

namespace tk {
namespace {

using test::AllDots;
using test::DayNumbers;
using test::DotsIn;
using test::FindText;
using test::OpsOf;
using test::Show;
using test::WriteHolidays;

AppState PageState(int year, int month, int S = 15) { return test::MonthPageState(year, month, S); }

// The page as its renderers draw it once the questions are answered. lineFactor 1:
// a printed line is as high as the font's point size.
void Draw(AppState& st, RecordingSurface& s, DayMarking v = DayMarking::SatRed,
          MoonOutline outline = MoonOutline::None) {
  ReadChosenMonth(st);
  SetLandscapeOrigin(st);
  DrawLandscapePage(st, s, MonthGridMarking(v), outline);
}

// Horizontal rules across the whole grid (x 4 to 123 from the line origin), by row.
std::vector<double> GridRules(const DisplayList& ops, double LX) {
  std::vector<double> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Line && std::abs(op.col() - (LX + 4)) < 1e-4 &&
        std::abs(op.col2() - (LX + 123)) < 1e-4 && std::abs(op.row() - op.row2()) < 1e-9)
      out.push_back(op.row());
  return out;
}

using LandscapePageTest = test::MonthPageTest;

TEST_F(LandscapePageTest, March2024TitleHeaderAndCells) {
  AppState st = PageState(2024, 3);
  Show(st, 1, 1, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = 5.5, Y = -1;  // margins 0 and 0
  EXPECT_DOUBLE_EQ(st.origin.originX, X);
  EXPECT_DOUBLE_EQ(st.origin.lineOriginX, X);
  EXPECT_DOUBLE_EQ(st.origin.originY, Y);
  EXPECT_EQ(st.selection.yearText, " 2024");
  EXPECT_EQ(st.selection.monthText, " 3");

  // Title: 年月 form centred on the grid, (9 characters at 19 points) / 2 / 9.
  const DrawOp* year = FindText(ops, " 2024");
  ASSERT_NE(year, nullptr);
  EXPECT_NEAR(year->col(), X + 63.5 - 19.0 * 9 / 2 / 9, 1e-4);
  EXPECT_NEAR(year->row(), Y + 4, 1e-4);
  EXPECT_EQ(year->font.size, 19);
  EXPECT_EQ(ops[1].text, "年");
  EXPECT_EQ(ops[2].text, " 3");
  EXPECT_EQ(ops[3].text, "月");

  // Name field.
  const DrawOp* label = FindText(ops, "氏名:");
  ASSERT_NE(label, nullptr);
  EXPECT_NEAR(label->col(), X + 99, 1e-4);
  EXPECT_NEAR(label->row(), Y + 4.3, 1e-4);
  EXPECT_EQ(label->font.size, 14);
  EXPECT_EQ(ops[5].kind, DrawOp::Kind::Line);
  EXPECT_NEAR(ops[5].col(), X + 99, 1e-4);
  EXPECT_NEAR(ops[5].col2(), X + 120, 1e-4);
  EXPECT_NEAR(ops[5].row(), Y + 5.7, 1e-4);

  // Weekday header: one line at Y + 7.05 - 0.05 S, size S + 1.
  const double k[7] = {11, 27.6, 44.4, 61.4, 78.4, 95.3, 112.6};
  const char* names[7] = {" 日", " 月", " 火", " 水", " 木", " 金", " 土"};
  for (int c = 0; c <= 6; ++c) {
    SCOPED_TRACE(c);
    const DrawOp& h = ops[6 + c];
    EXPECT_EQ(h.text, QString::fromUtf8(names[c]));
    EXPECT_NEAR(h.col(), X + k[c] - 0.129 * 15 + 1.42, 1e-4);
    EXPECT_NEAR(h.row(), Y + 7.05 - 0.75, 1e-4);
    EXPECT_EQ(h.font.size, 16);
    EXPECT_EQ(h.colour, c == 0 ? ColourRed : c == 6 ? ColourBlue : ColourBlack);
  }

  // Day numbers: six rows 6.3 high; x = X + 17c + 11 + shift - 0.167 S + 1.34.
  auto days = DayNumbers(ops, 16);
  ASSERT_EQ(days.size(), 31u);
  struct Cell { int day, c, w, shift; Colour colour; };
  const Cell cells[] = {
      {1, 5, 1, 1, ColourBlack},  {2, 6, 1, 1, ColourRed},   {3, 0, 2, 1, ColourRed},
      {9, 6, 2, 1, ColourRed},    {10, 0, 3, 0, ColourRed},  {20, 3, 4, 0, ColourMagenta},
      {29, 5, 5, 0, ColourBlack}, {31, 0, 6, 0, ColourRed},
  };
  for (const Cell& e : cells) {
    SCOPED_TRACE(e.day);
    const double top = 8 + (e.w - 1) * 6.3;
    EXPECT_NEAR(days[e.day]->col(), X + 17 * e.c + 11 + e.shift - 0.167 * 15 + 1.34, 1e-4);
    EXPECT_NEAR(days[e.day]->row(), Y + top - 0.0362 * 15 + 0.588, 1e-4);
    EXPECT_EQ(days[e.day]->colour, e.colour);
  }
  EXPECT_EQ(st.month.weekRows, 6);
  EXPECT_EQ(st.work.dayColour, ColourRed);  // the 31st, a Sunday

  // The 20th: lunisolar date, solar term and rokuyō at 6 points in black; moon age
  // right of the moon, which stands 1 above the row's foot.
  const double top20 = 8 + 3 * 6.3;
  struct Item { const char* text; double x, y; };
  const Item items[] = {
      {"旧2月11日", X + 51 + 4.5, Y + top20 + 0.4},
      {"春分", X + 51 + 20.2 - 2, Y + top20 + 0.4},
      {"赤口", X + 51 + 20.2 - 2, Y + top20 + 6.3 - 0.922},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.text);
    const DrawOp* op = nullptr;
    for (const DrawOp& o : ops)
      if (o.text == QString::fromUtf8(i.text) && std::abs(o.col() - i.x) < 1e-4 && std::abs(o.row() - i.y) < 1e-4)
        op = &o;
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->font.size, 6);
    EXPECT_EQ(op->colour, ColourBlack);
  }
  // Week row 1 has its own lower line: 13.4 with six week rows.
  const DrawOp* rokuyo1 = FindText(ops, "先負");  // the 1st
  ASSERT_NE(rokuyo1, nullptr);
  EXPECT_NEAR(rokuyo1->row(), Y + 13.4, 1e-4);
  EXPECT_NEAR(rokuyo1->col(), X + 85 + 18.2, 1e-4);

  // One moon picture per day: its arcs centred at LX + 17c + 6 on the moon line.
  std::map<std::pair<long, long>, int> moons;
  for (const DrawOp* arc : OpsOf(ops, DrawOp::Kind::Arc))
    moons[{std::lround(arc->col() * 1000), std::lround(arc->row() * 1000)}]++;
  const auto newMoons = OpsOf(ops, DrawOp::Kind::Fill).size();
  EXPECT_EQ(moons.size() + newMoons, 31u);
  EXPECT_EQ(moons.count({std::lround((X + 51 + 6) * 1000), std::lround((Y + top20 + 5.3) * 1000)}), 1u);
  EXPECT_DOUBLE_EQ(st.almanac.moonX, X + 6);  // the last cell, the 31st in column 0
  EXPECT_NEAR(st.almanac.moonY, Y + 8 + 5 * 6.3 + 5.3, 1e-9);
  // The printer's moon has no outline square.
  EXPECT_EQ(OpsOf(ops, DrawOp::Kind::Box).size(), 37u);
}

TEST_F(LandscapePageTest, FrameRulesAndFooterOfMarch2024) {
  AppState st = PageState(2024, 3);
  Show(st, 1, 1, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = 5.5, LX = 5.5, Y = -1;
  // The 31st stands at Y + 39.545; a 16-point line is 1.333 rows; F = B + 5.
  const double F = Y + 39.5 - 0.543 + 0.588 + 16.0 / 12 + 5;
  EXPECT_NEAR(F, Y + 45.878, 1e-3);

  // 36 thick boxes, then the plain box, all from (LX + 4, Y + 6) to (LX + 123, F).
  const auto boxes = OpsOf(ops, DrawOp::Kind::Box);
  ASSERT_EQ(boxes.size(), 37u);
  EXPECT_NEAR(boxes.front()->row2(), F, 1e-4);
  EXPECT_NEAR(boxes.back()->col(), LX + 4, 1e-4);
  EXPECT_NEAR(boxes.back()->row(), Y + 6, 1e-4);
  EXPECT_NEAR(boxes.back()->col2(), LX + 123, 1e-4);
  EXPECT_NEAR(boxes.back()->row2(), F, 1e-4);

  // Rules: the header rule six times raised, then Y + 8 and Y + 9.3, then the top and
  // strip foot of rows 2 to 6; none below row 6, where the frame closes.
  std::vector<double> expected;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) expected.push_back(Y + 8 - 0.01 * j);
  expected.push_back(Y + 8);
  expected.push_back(Y + 9.3);
  for (int r = 1; r <= 5; ++r) {
    expected.push_back(Y + 8 + r * 6.3);
    expected.push_back(Y + 9.3 + r * 6.3);
  }
  const auto rules = GridRules(ops, LX);
  ASSERT_EQ(rules.size(), expected.size());
  for (size_t i = 0; i < rules.size(); ++i) EXPECT_NEAR(rules[i], expected[i], 1e-4) << i;

  // Column rules from the top of the header band to the frame bottom.
  const auto columns = test::VerticalRules(ops, 30);
  ASSERT_EQ(columns.size(), 6u);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_NEAR(columns[c - 1]->col(), LX + 4 + 17 * c, 1e-4);
    EXPECT_NEAR(columns[c - 1]->row(), Y + 6, 1e-4);
    EXPECT_NEAR(columns[c - 1]->row2(), F, 1e-4);
  }

  // Footer: X + 117 - 1 at S 15, half a row below the frame, 10 points.
  test::ExpectFooter(ops, " 2024. 3", X + 116, F + 0.5);
  EXPECT_EQ(s.GetForeColour(), ColourBlack);
}

TEST_F(LandscapePageTest, WeekRowsRowHeightsAndFrameBottomPerMonth) {
  struct Case {
    int year, month;
    int weekRows;
    double h;
    int lastRow, lastColumn;
    double frameBottom;  // from Y, with a line as high as the point size
    size_t rowRules;     // week rows with a rule pair below them
  };
  const Case cases[] = {
      {2024, 3, 6, 6.3, 6, 0, 45.88, 5},   // the 1st a Friday, 31 days
      {2024, 6, 6, 6.3, 6, 0, 45.88, 5},   // the 1st a Saturday, 30 days
      {2024, 11, 5, 7.6, 5, 6, 46.08, 4},  // the 1st a Friday, 30 days
      {2020, 2, 5, 7.6, 5, 6, 46.08, 4},   // the 1st a Saturday, 29 days
      {2026, 2, 5, 7.6, 4, 6, 38.48, 3},   // the 1st a Sunday, 28 days: four rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    AppState st = PageState(c.year, c.month);
    Show(st, 1, 1, 1);
    RecordingSurface s(1.0);
    Draw(st, s);
    EXPECT_EQ(st.month.weekRows, c.weekRows);
    const double Y = st.origin.originY, X = st.origin.originX;
    auto days = DayNumbers(s.ops(), 16);
    ASSERT_EQ(int(days.size()), st.month.daysInMonth);
    const DrawOp* last = days.rbegin()->second;
    EXPECT_NEAR(last->row(), Y + 8 + (c.lastRow - 1) * c.h - 0.543 + 0.588, 1e-4);
    EXPECT_NEAR(last->col(), X + 17 * c.lastColumn + 11 - 2.505 + 1.34, 1e-4);
    const double F = OpsOf(s.ops(), DrawOp::Kind::Box).back()->row2();
    EXPECT_NEAR(F, Y + c.frameBottom, 2e-3);
    const auto rules = GridRules(s.ops(), st.origin.lineOriginX);
    EXPECT_EQ(rules.size(), 36 + 2 + 2 * c.rowRules);
    if (rules.size() > 38) {
      EXPECT_NEAR(rules[38], Y + 8 + c.h, 1e-4);
    }
    // Every day number lies inside the frame.
    for (const auto& [d, op] : days) EXPECT_LT(op->row() + 16.0 / 12, F) << d;
  }
}

TEST_F(LandscapePageTest, FirstRowLowerLinesFollowWeekRowsOthersFollowRowStep) {
  // A 6-point text at (x, y) from the origin.
  auto smallTextAt = [](const DisplayList& ops, double x, double y) {
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Kind::Text && op.font.size == 6 && std::abs(op.col() - x) < 1e-4 &&
          std::abs(op.row() - y) < 1e-4)
        return true;
    return false;
  };
  // November 2024: five rows 7.6 high. The 1st (column 5) has its rokuyō on row 1's
  // lower line, 13.4 + 1.3; the 3rd (column 0, row 2) at its top + 7.6 - 0.922.
  AppState st = PageState(2024, 11);
  Show(st, 0, 1, 0);
  RecordingSurface s(1.0);
  Draw(st, s);
  const double X = st.origin.originX, Y = st.origin.originY;
  EXPECT_TRUE(smallTextAt(s.ops(), X + 85 + 18.2, Y + 14.7));
  EXPECT_FALSE(smallTextAt(s.ops(), X + 85 + 18.2, Y + 13.4));
  EXPECT_TRUE(smallTextAt(s.ops(), X + 18.2, Y + 15.6 + 7.6 - 0.922));

  // A weekRows kept from an earlier page is used as it stands (here 6): row 1's lower
  // line stays at 13.4, while rowStep, worked out on every page, keeps the rows 7.6 high.
  AppState kept = PageState(2024, 11);
  Show(kept, 0, 1, 0);
  kept.month.weekRows = 6;
  RecordingSurface k(1.0);
  Draw(kept, k);
  EXPECT_EQ(kept.month.weekRows, 6);
  EXPECT_TRUE(smallTextAt(k.ops(), X + 85 + 18.2, Y + 13.4));
  EXPECT_TRUE(smallTextAt(k.ops(), X + 18.2, Y + 15.6 + 7.6 - 0.922));
  auto keptDays = DayNumbers(k.ops(), 16);
  EXPECT_NEAR(keptDays[30]->row(), Y + 8 + 4 * 7.6 - 0.543 + 0.588, 1e-4);
}

TEST_F(LandscapePageTest, DayMarkingTableOfTheFourTemplates) {
  // November 2024 (five rows 7.6 high, the 1st a Friday) with small holiday lists.
  test::WriteNovember2024Holidays(dir);
  for (DayMarking v : {DayMarking::SatRed, DayMarking::SatBlue, DayMarking::ShadeSatHol,
                             DayMarking::ShadeHol}) {
    SCOPED_TRACE(int(v));
    AppState st = PageState(2024, 11);
    Show(st, 0, 0, 0);
    RecordingSurface s(1.0);
    Draw(st, s, v);
    const double LX = st.origin.lineOriginX, Y = st.origin.originY;
    const auto days = DayNumbers(s.ops(), 16);
    // The weekday header keeps its colours in every template.
    const DrawOp* sun = FindText(s.ops(), " 日");
    const DrawOp* sat = FindText(s.ops(), " 土");
    ASSERT_TRUE(sun && sat);
    EXPECT_EQ(sun->colour, ColourRed);
    EXPECT_EQ(sat->colour, ColourBlue);
    size_t shaded = 0;
    for (const test::MarkedDay& d : test::kNovember2024Days) {
      SCOPED_TRACE(d.what);
      EXPECT_EQ(days.at(d.day)->colour, d.colour(v));
      const bool strip = d.strip(v);
      const double top = 8 + (d.w - 1) * 7.6;
      const size_t dots = DotsIn(s.ops(), LX + 17 * d.c + 4, Y + top, LX + 17 * d.c + 21, Y + top + 1.3);
      // A strip selected for two or three reasons is drawn once.
      const size_t one = (d.c <= 2 ? 170u : 171u) * (d.w <= 4 ? 26u : 27u);
      EXPECT_EQ(dots, strip ? one : 0u);
      if (strip) ++shaded;
    }
    // No other strip than those of the shaded days of the month.
    size_t total = 0;
    for (int d : test::November2024ShadedDays(v)) {
      const int c = (5 + d - 1) % 7, w = (5 + d - 1) / 7 + 1;
      total += (c <= 2 ? 170u : 171u) * (w <= 4 ? 26u : 27u);
    }
    EXPECT_EQ(AllDots(s.ops()), total);
    EXPECT_EQ(shaded, v == DayMarking::ShadeSatHol ? 8u : v == DayMarking::ShadeHol ? 6u : 0u);
  }
}

TEST_F(LandscapePageTest, ShadedStripLiesUnderTheCellAndTheRules) {
  AppState st = PageState(2024, 3);
  Show(st, 1, 1, 1);
  RecordingSurface s(1.0);
  Draw(st, s, DayMarking::ShadeSatHol);
  const DisplayList& ops = s.ops();
  // Strips: 5 Saturdays, 5 Sundays and the 20th: 11 strips.
  size_t expected = 0;
  for (int d = 1; d <= 31; ++d) {
    const int c = (5 + d - 1) % 7, w = (5 + d - 1) / 7 + 1;
    if (c == 0 || c == 6 || d == 20) expected += (c <= 2 ? 170 : 171) * (w <= 4 ? 26 : 27);
  }
  EXPECT_EQ(AllDots(ops), expected);
  // The 20th: its dots come before its lunisolar date, its day number, and every rule.
  size_t dotsAt = 0, lunarAt = 0, numberAt = 0, firstRule = 0;
  const double Y = st.origin.originY, LX = st.origin.lineOriginX;
  for (size_t i = 0; i < ops.size(); ++i) {
    const DrawOp& op = ops[i];
    if (op.kind == DrawOp::Kind::Dots && !dotsAt &&
        std::abs(op.dots.front().x() / kTwipsPerColumn - (LX + 55)) < 1e-4)
      dotsAt = i;
    if (op.text == "旧2月11日") lunarAt = i;
    if (op.text == " 20 ") numberAt = i;
    if (!firstRule && op.kind == DrawOp::Kind::Box) firstRule = i;
  }
  EXPECT_GT(dotsAt, 0u);
  EXPECT_LT(dotsAt, lunarAt);
  EXPECT_LT(lunarAt, numberAt);
  EXPECT_LT(numberAt, firstRule);
  EXPECT_EQ(ops[numberAt].colour, ColourBlack);
  EXPECT_NEAR(ops[dotsAt].dots.front().y() / kTwipsPerRow, Y + 8 + 3 * 6.3, 1e-4);
  EXPECT_FALSE(s.font().underline);
}

TEST_F(LandscapePageTest, EnglishTitleNameLabelFrameNoneAndNoNameField) {
  AppState st = PageState(2024, 3);
  st.settings.dateStyleWeekdayJapanese = SettingValue::Num(0);
  st.settings.dateStyleAllEnglish = SettingValue::Num(1);
  st.settings.frameBold = SettingValue::Num(0);
  st.settings.frameNone = SettingValue::Num(1);
  Show(st, 0, 0, 0);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = 5.5, Y = -1;
  // The year at 19 points, the month number at 30 points 0.8 higher, then " March".
  const double x0 = X + 64.5 - 19.0 * 11 / 2 / 12 - 2.5 / 2 * 34 / 12;
  EXPECT_EQ(ops[0].text, " 2024");
  EXPECT_NEAR(ops[0].col(), x0, 1e-4);
  EXPECT_NEAR(ops[0].row(), Y + 4, 1e-4);
  EXPECT_EQ(ops[1].text, " 3");
  EXPECT_NEAR(ops[1].col(), x0 + 19.0 * 5 / 12, 1e-4);
  EXPECT_NEAR(ops[1].row(), Y + 3.2, 1e-4);
  EXPECT_EQ(ops[1].font.size, 30);
  EXPECT_EQ(ops[2].text, " ");
  EXPECT_EQ(ops[3].text, "March");
  EXPECT_NEAR(ops[3].row(), Y + 4, 1e-4);
  EXPECT_EQ(ops[3].font.size, 19);
  EXPECT_NE(FindText(ops, "Name:"), nullptr);
  EXPECT_NE(FindText(ops, "Sun"), nullptr);
  EXPECT_NE(FindText(ops, "Sat"), nullptr);

  // なし: no box; the top and bottom rules; column rules and footer as usual.
  EXPECT_TRUE(OpsOf(ops, DrawOp::Kind::Box).empty());
  const auto rules = GridRules(ops, st.origin.lineOriginX);
  ASSERT_GE(rules.size(), 2u);
  EXPECT_NEAR(rules[0], Y + 6, 1e-4);
  const double F = rules[1];
  EXPECT_NEAR(F, Y + 45.878, 1e-3);
  const size_t n = ops.size();
  EXPECT_NEAR(ops[n - 3].row(), F + 0.5, 1e-4);

  // No name field when nameFieldOff is 1.
  st.settings.nameFieldOff = SettingValue::Num(1);
  RecordingSurface t(1.0);
  Draw(st, t);
  EXPECT_EQ(FindText(t.ops(), "Name:"), nullptr);
  EXPECT_EQ(t.ops().size(), ops.size() - 2);
}

TEST_F(LandscapePageTest, EveryDayStaysInsideItsRowAndTheFrameForEveryAcceptedMonth) {
  // Across the accepted years, centuries included (February 2100 has 28 days, 1 January
  // 1583 is a Saturday): the week rows fit the month, and each day's number, moon and
  // lower line lie inside their week row and inside the frame.
  for (int year : {1583, 1600, 1700, 1900, 2000, 2024, 2025, 2100, 2400, 3999, 4045}) {
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(testing::Message() << year << "-" << month);
      AppState st = PageState(year, month);
      Show(st, 1, 0, 1);
      RecordingSurface s(1.0);
      Draw(st, s);
      const int days = st.month.daysInMonth;
      const int rows = (st.month.firstWeekday + days + 6) / 7;
      ASSERT_EQ(st.month.weekRows, rows == 6 ? 6 : 5);
      const double h = rows == 6 ? 6.3 : 7.6;
      const double Y = st.origin.originY;
      const double F = OpsOf(s.ops(), DrawOp::Kind::Box).back()->row2();
      EXPECT_NEAR(F, Y + 8 + rows * h + 0.08, 0.01);  // 0.08 below the last row with a 16-point line
      const auto numbers = DayNumbers(s.ops(), 16);
      ASSERT_EQ(int(numbers.size()), days);
      test::ExpectDaysInsideRows(numbers, st.month.firstWeekday, Y + 8, h, 16);
      // Moon pictures and moon ages stay above the frame bottom.
      test::ExpectMoonsAbove(s.ops(), F);
    }
  }
}

TEST_F(LandscapePageTest, AlmanacFileReadOnlyForTheAlmanacTexts) {
  QFile::remove(dir.file("YMDSEKROK.txt"));
  // Moon age and moon picture need no file.
  AppState st = PageState(2024, 3);
  Show(st, 1, 0, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  EXPECT_EQ(DayNumbers(s.ops(), 16).size(), 31u);
  EXPECT_EQ(st.almanac.almanacDay, 31);

  // With the almanac texts shown the page stops in its first cell, before any of its
  // text; weekRows is not worked out.
  AppState withTexts = PageState(2024, 3);
  Show(withTexts, 1, 1, 1);
  RecordingSurface t(1.0);
  try {
    Draw(withTexts, t);
    FAIL() << "the page should have stopped";
  } catch (const RenderStop& stop) {
    EXPECT_EQ(stop.cause, RenderStop::Cause::Failure);
    EXPECT_EQ(stop.reason, "YMDSEKROK.txt を読めません");
  }
  EXPECT_TRUE(DayNumbers(t.ops(), 16).empty());
  EXPECT_NE(FindText(t.ops(), " 土"), nullptr);
  EXPECT_EQ(withTexts.month.weekRows, 0);
}

TEST_F(LandscapePageTest, LunarDateOfADayWithoutARecordPrintsNothing) {
  // January 2052 lies outside the almanac: no lunisolar date (not a lone "旧"), no
  // solar term, the rokuyō placeholder.
  AppState st = PageState(2052, 1);
  Show(st, 0, 1, 0);
  st.almanac.lunarDateText = "11月5日";  // left from an earlier look-up
  RecordingSurface s(1.0);
  Draw(st, s);
  size_t placeholders = 0;
  for (const DrawOp& op : s.ops()) {
    EXPECT_FALSE(op.text.startsWith(QStringLiteral("旧"))) << op.text.toStdString();
    if (op.text == "六曜未設定") ++placeholders;
  }
  EXPECT_EQ(placeholders, 31u);
}

TEST_F(LandscapePageTest, LeapMonthPrintsWithoutTheOldCalendarMark) {
  dir.Write("YMDSEKROK.txt", EncodeCp932(QString::fromUtf8("2024年3月,1,金,甲子,,,,閏2月1日,先負\r\n"
                                                          "2024年3月,2,土,乙丑,,,,2月2日,仏滅\r\n")));
  AppState st = PageState(2024, 3);
  Show(st, 0, 1, 0);
  RecordingSurface s(1.0);
  Draw(st, s);
  const double X = st.origin.originX;
  const DrawOp* leap = FindText(s.ops(), "閏2月1日");
  const DrawOp* plain = FindText(s.ops(), "旧2月2日");
  ASSERT_TRUE(leap && plain);
  EXPECT_NEAR(leap->col(), X + 85 + 4.5, 1e-4);
  EXPECT_NEAR(plain->col(), X + 102 + 4.5, 1e-4);
}

TEST_F(LandscapePageTest, MoonAgeTakesThePlaceOfAMissingPicture) {
  struct Case {
    int phase, age;
    bool ageShown;
    double ageX;  // from X + 17c
    bool pictures;
  };
  const Case cases[] = {
      {1, 1, true, 8, true},
      {0, 1, true, 4.5, false},
      {1, 0, false, 0, true},
      {0, 0, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.phase << c.age);
    AppState st = PageState(2024, 3);
    Show(st, c.phase, 0, c.age);
    RecordingSurface s(1.0);
    Draw(st, s);
    const double X = st.origin.originX, Y = st.origin.originY;
    // The 20th (column 3, week row 4): moon age 9.7 on the lower line.
    const DrawOp* age = FindText(s.ops(), "9.7");
    EXPECT_EQ(age != nullptr, c.ageShown);
    if (age) {
      EXPECT_NEAR(age->col(), X + 51 + c.ageX, 1e-4);
      EXPECT_NEAR(age->row(), Y + 8 + 3 * 6.3 + 6.3 - 0.922, 1e-4);
    }
    EXPECT_EQ(!OpsOf(s.ops(), DrawOp::Kind::Arc).empty(), c.pictures);
  }
}

TEST(LandscapeOrigin, MarginsGiveTheOriginOrStopThePage) {
  test::ExpectOriginsFromMargins(SetLandscapeOrigin, {
                                                         {"0", "0", true, 5.5, -1},
                                                         {"14", "-10", true, 5.5 - 10 / 2.15, 1},
                                                         {" 7 ", "2.15", true, 6.5, 0},
                                                         {"0", "abc", false, 0, 0},
                                                         {"", "0", false, 0, 0},
                                                         {"nan", "0", false, 0, 0},
                                                     });
}

TEST(LandscapeMonth, BoxesAreReadLenientlyIntoBlankLedTexts) {
  struct Case {
    const char* year;
    const char* month;
    double y;
    float m;
    const char* yearText;
    const char* monthText;
  };
  const Case cases[] = {
      {"2024", "3", 2024, 3, " 2024", " 3"},
      {" 2 0 2 4", "12月", 2024, 12, " 2024", " 12"},
      {"abc", "", 0, 0, " 0", " 0"},
  };
  for (const Case& c : cases) {
    AppState st;
    st.boxes.form1Text1 = c.year;
    st.boxes.form1Text2 = c.month;
    ReadChosenMonth(st);
    EXPECT_EQ(st.selection.calendarYear, c.y);
    EXPECT_EQ(st.selection.calendarMonth, c.m);
    EXPECT_EQ(st.selection.yearText, c.yearText);
    EXPECT_EQ(st.selection.monthText, c.monthText);
  }
}

}  // namespace
}  // namespace tk
