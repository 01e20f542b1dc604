// The three-month page drawn on a recording surface: origin, heading, day cells and
// their almanac items, row heights, day marking, the frame and the footer.

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <map>

#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/threemonth/threemonth_page.h"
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

// The three-month tests read English weekday names.
AppState PageState(int year, int month, int S = 15) {
  AppState st = test::MonthPageState(year, month, S);
  test::UseStyle(st.settings, 1, 0, 0);
  return st;
}

// The page as its renderers draw it once the questions are answered. lineFactor 1:
// a printed line is as high as the font's point size.
void Draw(AppState& st, RecordingSurface& s, DayMarking v = DayMarking::SatRed,
          ThreeMonthTarget target = ThreeMonthTarget::Printer) {
  ReadChosenMonth(st);
  SetThreeMonthOrigin(st);
  DrawThreeMonthPage(st, s, MonthGridMarking(v), target);
}

const DrawOp* TextAt(const DisplayList& ops, const QString& text, double x, double y) {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.text == text && std::abs(op.col() - x) < 1e-4 &&
        std::abs(op.row() - y) < 1e-4)
      return &op;
  return nullptr;
}

// Horizontal rules reaching the grid's right side (LX + 88.2), by row, with their left end.
std::vector<std::pair<double, double>> GridRules(const DisplayList& ops, double LX) {
  std::vector<std::pair<double, double>> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Line && std::abs(op.col2() - (LX + 88.2)) < 1e-4 &&
        std::abs(op.row() - op.row2()) < 1e-9)
      out.push_back({op.row(), op.col()});
  return out;
}

using ThreeMonthPageTest = test::MonthPageTest;

TEST_F(ThreeMonthPageTest, March2024HeadingAndCells) {
  AppState st = PageState(2024, 3);
  Show(st, 1, 1, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = 5.5, LX = 1.1, Y = -1;  // no margin copies yet
  EXPECT_DOUBLE_EQ(st.origin.originX, X);
  EXPECT_DOUBLE_EQ(st.origin.threeMonthLineOriginX, LX);
  EXPECT_DOUBLE_EQ(st.origin.originY, Y);
  EXPECT_EQ(st.origin.hScale, 1);
  EXPECT_EQ(st.selection.yearText, " 2024");
  EXPECT_EQ(st.selection.monthText, " 3");

  // Title: the 年月 form from X + 33.125 (n = 8 with the uncounted blank, m = 2).
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(test::Joined({&ops[0], &ops[1], &ops[2], &ops[3]}), " 2024年 3月");
  EXPECT_NEAR(ops[0].col(), X + 33.125, 1e-4);
  EXPECT_NEAR(ops[0].row(), Y + 22, 1e-4);
  EXPECT_EQ(ops[0].font.size, 19);

  // Name field and its underline, which stops 0.2 short of the frame.
  EXPECT_NE(TextAt(ops, "氏名:", X + 63, Y + 24.5), nullptr);
  EXPECT_EQ(FindText(ops, "氏名:")->font.size, 14);
  ASSERT_EQ(ops[5].kind, DrawOp::Kind::Line);
  EXPECT_NEAR(ops[5].col(), LX + 67.3, 1e-4);
  EXPECT_NEAR(ops[5].col2(), LX + 88, 1e-4);
  EXPECT_NEAR(ops[5].row(), Y + 25.7, 1e-4);

  // Weekday header on Y + 26.3, its x bases as drafted.
  const double k[7] = {4.3, 15.8, 28, 39.7, 52, 64.5, 76.2};
  const char* names[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int c = 0; c <= 6; ++c) {
    SCOPED_TRACE(c);
    const DrawOp& h = ops[6 + c];
    EXPECT_EQ(h.text, names[c]);
    EXPECT_NEAR(h.col(), X + k[c] - 0.129 * 15 + 1.42, 1e-4);
    EXPECT_NEAR(h.row(), Y + 26.3, 1e-4);
    EXPECT_EQ(h.font.size, 16);
    EXPECT_EQ(h.colour, c == 0 ? ColourRed : c == 6 ? ColourBlue : ColourBlack);
  }
  EXPECT_NEAR(ops[6].col(), X + 3.785, 1e-4);
  EXPECT_NEAR(ops[12].col(), X + 75.685, 1e-4);

  // Day numbers: six rows 6.3 high from Y + 28; x = X + 12c + 4 + shift + 1.34 - 0.167 S.
  auto days = DayNumbers(ops, 16);
  ASSERT_EQ(days.size(), 31u);
  struct Cell { int day, c, w, shift; Colour colour; };
  const Cell cells[] = {
      {1, 5, 1, 1, ColourBlack}, {2, 6, 1, 1, ColourRed},     {3, 0, 2, 1, ColourRed},
      {9, 6, 2, 1, ColourRed},   {10, 0, 3, 0, ColourRed},    {20, 3, 4, 0, ColourMagenta},
      {29, 5, 5, 0, ColourBlack}, {31, 0, 6, 0, ColourRed},
  };
  for (const Cell& e : cells) {
    SCOPED_TRACE(e.day);
    const double top = Y + 28 + (e.w - 1) * 6.3;
    EXPECT_NEAR(days[e.day]->col(), X + 12 * e.c + 4 + e.shift + 1.34 - 0.167 * 15, 1e-4);
    EXPECT_NEAR(days[e.day]->row(), top + 0.045, 1e-4);
    EXPECT_EQ(days[e.day]->colour, e.colour);
  }
  EXPECT_NEAR(days[3]->col(), X + 3.835, 1e-4);
  EXPECT_NEAR(days[10]->col(), X + 2.835, 1e-4);
  EXPECT_EQ(st.month.weekRows, 6);
  EXPECT_EQ(st.work.dayColour, ColourRed);  // the 31st, a Sunday

  // The 20th (column 3, week row 4): its almanac lines at 6 points in black, the moon
  // age beside the moon, the moon centre 1 above the row's foot.
  const double top20 = Y + 28 + 3 * 6.3;
  struct Item { const char* text; double x, y; };
  const Item items[] = {
      {"旧2月11日", X + 36 + 3.5, top20 + 1.5},
      {"春分", X + 36 + 10.5 - 2, top20 + 0.4},
      {"赤口", X + 36 + 10.5 - 2, top20 + 6.3 - 0.922},
      {"9.7", X + 36 + 3.7, top20 + 6.3 - 0.922},
  };
  for (const Item& i : items) {
    SCOPED_TRACE(i.text);
    const DrawOp* op = TextAt(ops, QString::fromUtf8(i.text), i.x, i.y);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->font.size, 6);
    EXPECT_EQ(op->colour, ColourBlack);
  }
  // Week row 1 has its own lower line (0.022 lower), the 1st's rokuyō.
  EXPECT_NE(TextAt(ops, "先負", X + 60 + 8.5, Y + 33.4), nullptr);
  EXPECT_NE(TextAt(ops, "旧1月21日", X + 60 + 3.5, Y + 29.5), nullptr);

  // One moon picture per day, at LX + 12c + 6.2 on the moon line.
  std::map<std::pair<long, long>, int> moons;
  for (const DrawOp* arc : OpsOf(ops, DrawOp::Kind::Arc))
    moons[{std::lround(arc->col() * 1000), std::lround(arc->row() * 1000)}]++;
  EXPECT_EQ(moons.size() + OpsOf(ops, DrawOp::Kind::Fill).size(), 31u);
  EXPECT_EQ(moons.count({std::lround((LX + 36 + 6.2) * 1000), std::lround((top20 + 5.3) * 1000)}), 1u);
  EXPECT_DOUBLE_EQ(st.almanac.moonX, LX + 6.2);  // the last cell, the 31st in column 0
  EXPECT_NEAR(st.almanac.moonY, Y + 28 + 5 * 6.3 + 5.3, 1e-9);
  EXPECT_EQ(OpsOf(ops, DrawOp::Kind::Box).size(), 37u);  // no outline square on paper
}

TEST_F(ThreeMonthPageTest, FrameRulesAndFooterOfMarch2024) {
  AppState st = PageState(2024, 3);
  Show(st, 1, 1, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = 5.5, LX = 1.1, Y = -1;
  // The 31st stands at T(6) + 0.045; a 16-point line is 4/3 rows; B = E + 5.
  const double E = Y + 28 + 5 * 6.3 + 0.045 + 16.0 / 12;
  const double B = E + 5;

  // 36 thick boxes inset up to 0.1 and 0.05, then the single box with its right side at LX + 88.
  const auto boxes = OpsOf(ops, DrawOp::Kind::Box);
  ASSERT_EQ(boxes.size(), 37u);
  EXPECT_NEAR(boxes.front()->col(), LX + 4.2, 1e-4);
  EXPECT_NEAR(boxes.front()->row(), Y + 26, 1e-4);
  EXPECT_NEAR(boxes.front()->col2(), LX + 88.2, 1e-4);
  EXPECT_NEAR(boxes.front()->row2(), B, 1e-4);
  EXPECT_NEAR(boxes[35]->col(), LX + 4.3, 1e-4);
  EXPECT_NEAR(boxes[35]->row(), Y + 26.05, 1e-4);
  EXPECT_NEAR(boxes[35]->row2(), B - 0.05, 1e-4);
  EXPECT_NEAR(boxes.back()->col(), LX + 4.2, 1e-4);
  EXPECT_NEAR(boxes.back()->col2(), LX + 88, 1e-4);
  EXPECT_NEAR(boxes.back()->row2(), B, 1e-4);

  // Rules: the header rule six times raised by dy (36 in all), the header band rule,
  // row 1's band rule from LX + 4, then the top and band rule of rows 2 to 6.
  std::vector<std::pair<double, double>> expected;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) expected.push_back({Y + 28 - 0.01 * j, LX + 4.2});
  expected.push_back({Y + 28, LX + 4.2});
  expected.push_back({Y + 29.3, LX + 4});
  for (int r = 1; r <= 5; ++r) {
    expected.push_back({Y + 28 + r * 6.3, LX + 4.2});
    expected.push_back({Y + 29.3 + r * 6.3, LX + 4.2});
  }
  const auto rules = GridRules(ops, LX);
  ASSERT_EQ(rules.size(), expected.size());
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_NEAR(rules[i].first, expected[i].first, 1e-4) << i;
    EXPECT_NEAR(rules[i].second, expected[i].second, 1e-4) << i;
  }

  // Six column rules from the header band's top to the frame bottom.
  const auto columns = test::VerticalRules(ops, 30);
  ASSERT_EQ(columns.size(), 6u);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_NEAR(columns[c - 1]->col(), LX + 4.2 + 12 * c, 1e-4);
    EXPECT_NEAR(columns[c - 1]->row(), Y + 26, 1e-4);
    EXPECT_NEAR(columns[c - 1]->row2(), B, 1e-4);
  }

  // Footer: X + 77 - 1 at S 15, half a row below the frame, 10 points.
  test::ExpectFooter(ops, " 2024. 3", X + 76, B + 0.5);
  EXPECT_FALSE(s.font().underline);
}

TEST_F(ThreeMonthPageTest, FourRowFebruaryPlacesEveryRowByItsHeight) {
  // February 2026: the 1st a Sunday, 28 days: four rows 8.9 high. Row 1's lower line
  // and moon follow that height as rows 2 to 4 do (not the five-row height).
  AppState st = PageState(2026, 2);
  Show(st, 1, 1, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = st.origin.originX, LX = st.origin.threeMonthLineOriginX, Y = st.origin.originY;
  const double h = 8.9;
  auto days = DayNumbers(ops, 16);
  ASSERT_EQ(days.size(), 28u);
  EXPECT_NEAR(days[28]->row(), Y + 28 + 3 * h + 0.045, 1e-4);
  EXPECT_NEAR(days[28]->col(), X + 72 + 2.835, 1e-4);
  EXPECT_EQ(st.month.weekRows, 5);

  // Lower line (rokuyō, moon age) and moon centre, measured from each row's top.
  std::map<int, double> lower, moon;
  for (const DrawOp& op : ops) {
    if (op.kind == DrawOp::Kind::Text && op.font.size == 6 && std::abs(op.col() - (X + 3.7)) < 1e-4) {
      const int w = int(std::floor((op.row() - Y - 28) / h)) + 1;
      lower[w] = op.row() - (Y + 28 + (w - 1) * h);
    }
  }
  for (int w = 1; w <= 4; ++w) {
    SCOPED_TRACE(w);
    ASSERT_TRUE(lower.count(w));
    EXPECT_NEAR(lower[w], w == 1 ? 8.0 : 7.978, 1e-4);
  }
  for (const DrawOp* arc : OpsOf(ops, DrawOp::Kind::Arc))
    if (std::abs(arc->col() - (LX + 6.2)) < 1e-4) {
      const int w = int(std::floor((arc->row() - Y - 28) / h)) + 1;
      moon[w] = arc->row() - (Y + 28 + (w - 1) * h);
    }
  for (const DrawOp* fill : OpsOf(ops, DrawOp::Kind::Fill))
    if (std::abs((fill->col() + fill->col2()) / 2 - (LX + 6.2)) < 1e-4) {
      const double cy = (fill->row() + fill->row2()) / 2;
      const int w = int(std::floor((cy - Y - 28) / h)) + 1;
      moon[w] = cy - (Y + 28 + (w - 1) * h);
    }
  for (int w = 1; w <= 4; ++w) {
    SCOPED_TRACE(w);
    ASSERT_TRUE(moon.count(w));
    EXPECT_NEAR(moon[w], 7.9, 1e-4);
  }

  // Frame bottom B = E + 7.6 closes under row 4; three pairs of row rules.
  const double B = Y + 28 + 3 * h + 0.045 + 16.0 / 12 + 7.6;
  EXPECT_NEAR(OpsOf(ops, DrawOp::Kind::Box).back()->row2(), B, 1e-4);
  EXPECT_EQ(GridRules(ops, LX).size(), 36 + 2 + 2 * 3u);
  EXPECT_GT(B, Y + 28 + 4 * h - 0.01);
  EXPECT_LT(B, Y + 28 + 4 * h + 0.1);
}

TEST_F(ThreeMonthPageTest, RowHeightsAndFrameFollowTheMonthForEveryAcceptedMonth) {
  // Across the accepted years, centuries included: rows of the height the month
  // needs, every day number, almanac line and moon inside its row and the frame.
  for (int year : {1583, 1700, 1900, 2000, 2024, 2025, 2026, 2100, 2200, 2300, 4045}) {
    for (int month = 1; month <= 12; ++month) {
      SCOPED_TRACE(testing::Message() << year << "-" << month);
      AppState st = PageState(year, month);
      Show(st, 1, 0, 1);
      RecordingSurface s(1.0);
      Draw(st, s);
      const int days = st.month.daysInMonth;
      const int rows = (st.month.firstWeekday + days + 6) / 7;
      EXPECT_EQ(ThreeMonthRowStep(st.month.firstWeekday, days), 6 - rows);
      const double h = 6.3 + 1.3 * (6 - rows);
      const double Y = st.origin.originY;
      const double B = OpsOf(s.ops(), DrawOp::Kind::Box).back()->row2();
      EXPECT_NEAR(B, Y + 28 + rows * h + 0.078, 0.01);
      const auto numbers = DayNumbers(s.ops(), 16);
      ASSERT_EQ(int(numbers.size()), days);
      test::ExpectDaysInsideRows(numbers, st.month.firstWeekday, Y + 28, h, 16);
      test::ExpectMoonsAbove(s.ops(), B);
    }
  }
}

TEST(ThreeMonthRows, RowStepByTheMonthsShape) {
  struct Case { int firstWeekday, days, rowStep; const char* what; };
  const Case cases[] = {
      {6, 31, 0, "31 days from a Saturday"}, {6, 30, 0, "30 days from a Saturday"},
      {5, 31, 0, "31 days from a Friday"},   {5, 30, 1, "30 days from a Friday"},
      {6, 29, 1, "a leap February from a Saturday"}, {0, 28, 2, "a February from a Sunday"},
      {0, 29, 1, "a leap February from a Sunday"},   {0, 30, 1, "30 days from a Sunday"},
  };
  for (const Case& c : cases) EXPECT_EQ(ThreeMonthRowStep(c.firstWeekday, c.days), c.rowStep) << c.what;
}

TEST_F(ThreeMonthPageTest, DayMarkingTableOfTheFourTemplates) {
  // November 2024 (five rows 7.6 high, the 1st a Friday) with small holiday lists.
  test::WriteNovember2024Holidays(dir);
  // Dots of one strip: 121 columns in columns 0, 5 and 6, 120 in 1 to 4; 26 rows in
  // week row 1, 27 below.
  auto stripDots = [](int c, int w) { return size_t(c == 0 || c >= 5 ? 121 : 120) * (w == 1 ? 26 : 27); };
  for (DayMarking v : {DayMarking::SatRed, DayMarking::SatBlue, DayMarking::ShadeSatHol, DayMarking::ShadeHol}) {
    SCOPED_TRACE(int(v));
    AppState st = PageState(2024, 11);
    Show(st, 0, 0, 0);
    RecordingSurface s(1.0);
    Draw(st, s, v);
    const double LX = st.origin.threeMonthLineOriginX, Y = st.origin.originY;
    const auto days = DayNumbers(s.ops(), 16);
    EXPECT_EQ(FindText(s.ops(), "Sun")->colour, ColourRed);
    EXPECT_EQ(FindText(s.ops(), "Sat")->colour, ColourBlue);
    for (const test::MarkedDay& d : test::kNovember2024Days) {
      SCOPED_TRACE(d.what);
      EXPECT_EQ(days.at(d.day)->colour, d.colour(v));
      const double top = Y + 28 + (d.w - 1) * 7.6;
      const size_t dots = DotsIn(s.ops(), LX + 12 * d.c + 4.2, top, LX + 12 * d.c + 16.2, top + 1.3);
      EXPECT_EQ(dots, d.strip(v) ? stripDots(d.c, d.w) : 0u);
    }
    size_t total = 0;
    for (int d : test::November2024ShadedDays(v)) total += stripDots((5 + d - 1) % 7, (5 + d - 1) / 7 + 1);
    EXPECT_EQ(AllDots(s.ops()), total);
  }
}

TEST_F(ThreeMonthPageTest, StripCornersAndTheRowBelowPerRowHeight) {
  // Column 3 of week row 2: x from LX + 40.2 to LX + 52.2, y from the row's top down 1.3.
  struct Case { int year, month; double top; };
  const Case cases[] = {{2024, 3, 34.3}, {2024, 11, 35.6}, {2026, 2, 36.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    const ShadeArea a = ThreeMonthDateStrip(3, 2, 6.3 + 1.3 * (c.top - 34.3) / 1.3);
    EXPECT_NEAR(a.x1, 40.2, 1e-9);
    EXPECT_NEAR(a.x2, 52.2, 1e-9);
    EXPECT_NEAR(a.y1, c.top, 1e-9);
    EXPECT_NEAR(a.y2, c.top + 1.3, 1e-9);
  }
  // The first dot of a strip is its top left corner; none lies past the far edges.
  AppState st = PageState(2024, 3);
  Show(st, 0, 0, 0);
  RecordingSurface s(1.0);
  Draw(st, s, DayMarking::ShadeHol);
  const double LX = st.origin.threeMonthLineOriginX, Y = st.origin.originY;
  const auto dots = OpsOf(s.ops(), DrawOp::Kind::Dots);
  ASSERT_FALSE(dots.empty());
  // The 3rd, a Sunday in week row 2, is the first shaded day.
  EXPECT_NEAR(dots.front()->dots.front().x() / kTwipsPerColumn, LX + 4.2, 1e-4);
  EXPECT_NEAR(dots.front()->dots.front().y() / kTwipsPerRow, Y + 34.3, 1e-4);
  for (const DrawOp* op : dots)
    for (const QPointF& p : op->dots) {
      const double x = p.x() / kTwipsPerColumn - LX, y = p.y() / kTwipsPerRow - Y;
      const double u = x - 4.2 - 12 * std::floor((x - 4.2 + 1e-4) / 12);
      EXPECT_LE(u, 12 + 1e-4);
      const double v = y - 28 - 6.3 * std::floor((y - 28 + 1e-4) / 6.3);
      EXPECT_LE(v, 1.3 + 1e-4);
    }
}

TEST_F(ThreeMonthPageTest, PreviewTitleCountsNoBlankAndFramesEachMoon) {
  struct Case { int weekdayEnglish, allEnglish; ThreeMonthTarget target; double x; };
  const Case cases[] = {
      {1, 0, ThreeMonthTarget::Printer, 33.125},
      {1, 0, ThreeMonthTarget::Preview, 33.125 + 19.0 / 24},
      {0, 1, ThreeMonthTarget::Printer, 30.75},
      {0, 1, ThreeMonthTarget::Preview, 30.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weekdayEnglish << int(c.target));
    AppState st = PageState(2024, 3);
    test::UseStyle(st.settings, c.weekdayEnglish, 0, c.allEnglish);
    Show(st, 1, 1, 1);
    RecordingSurface s(1.0);
    Draw(st, s, DayMarking::SatBlue, c.target);
    EXPECT_NEAR(s.ops()[0].col(), st.origin.originX + c.x, 1e-4);
    size_t squares = 0;
    for (const DrawOp* b : OpsOf(s.ops(), DrawOp::Kind::Box))
      if (std::abs(b->col2() - b->col() - 3.2) < 1e-4 && std::abs(b->row2() - b->row() - 1.6) < 1e-4) ++squares;
    EXPECT_EQ(squares, c.target == ThreeMonthTarget::Preview ? 31u : 0u);
  }
}

TEST_F(ThreeMonthPageTest, EnglishTitleLabelAndFrameStyles) {
  struct Case {
    const char* what;
    int month, frameBold, frameNone, nameFieldOff;
    double yearX, numberX;
    size_t boxes;
  };
  const Case cases[] = {
      {"March, thick", 3, 1, 0, 0, 30.75, 38.667, 37},
      {"September, thin", 9, 0, 0, 0, 27.583, 35.5, 1},
      {"March, rules only, no name field", 3, 0, 1, 1, 30.75, 38.667, 0},
      {"March, thick and rules", 3, 1, 1, 0, 30.75, 38.667, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AppState st = PageState(2024, c.month);
    test::UseStyle(st.settings, 0, 0, 1);
    st.settings.frameBold = SettingValue::Num(c.frameBold);
    st.settings.frameNone = SettingValue::Num(c.frameNone);
    st.settings.nameFieldOff = SettingValue::Num(c.nameFieldOff);
    Show(st, 0, 0, 0);
    RecordingSurface s(1.0);
    Draw(st, s);
    const DisplayList& ops = s.ops();
    const double X = st.origin.originX, LX = st.origin.threeMonthLineOriginX, Y = st.origin.originY;
    EXPECT_EQ(ops[0].text, " 2024");
    EXPECT_NEAR(ops[0].col(), X + c.yearX, 1e-3);
    EXPECT_NEAR(ops[0].row(), Y + 22, 1e-4);
    EXPECT_NEAR(ops[1].col(), X + c.numberX, 1e-3);
    EXPECT_NEAR(ops[1].row(), Y + 21.2, 1e-4);
    EXPECT_EQ(ops[1].font.size, 30);
    EXPECT_EQ(ops[2].text, " ");
    EXPECT_EQ(ops[3].text, c.month == 3 ? "March" : "September");
    EXPECT_EQ(FindText(ops, "Name:") != nullptr, c.nameFieldOff == 0);
    const auto boxes = OpsOf(ops, DrawOp::Kind::Box);
    EXPECT_EQ(boxes.size(), c.boxes);
    if (c.boxes % 36 == 1) {
      EXPECT_NEAR(boxes.back()->col2(), LX + 88, 1e-4);
    }
    // Rules only: the top and the bottom rule across the grid, no outer sides.
    const auto rules = GridRules(ops, LX);
    const bool topRule = std::any_of(rules.begin(), rules.end(), [&](auto r) { return std::abs(r.first - (Y + 26)) < 1e-4; });
    EXPECT_EQ(topRule, c.frameNone == 1);
  }
}

// At a print size of 0.5 the name label and every other derived size below 1 point
// are drawn, and so recorded, at 1 point.
TEST_F(ThreeMonthPageTest, SizesBelowOnePointAreRecordedAsDrawn) {
  AppState st = PageState(2024, 3);
  st.settings.fontSize = SettingValue::Num(0.5);
  RecordingSurface s;
  Draw(st, s);
  const DrawOp* label = test::TextsAtOnePointOrMore(s.ops());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font.size, 1.0);
}

TEST_F(ThreeMonthPageTest, FooterByFontSize) {
  struct Case { double S; double x; float size; };
  const Case cases[] = {{10.5, 77, 9}, {12, 77, 9}, {13, 76.2, 9}, {14, 76.1, 9}, {15, 76, 10}, {20, 75.5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.S);
    AppState st = PageState(2024, 3);
    st.settings.fontSize = SettingValue::Num(float(c.S));
    Show(st, 0, 0, 0);
    RecordingSurface s(1.0);
    Draw(st, s);
    const DisplayList& ops = s.ops();
    const DrawOp& footer = ops[ops.size() - 3];
    EXPECT_EQ(footer.text, " 2024");
    EXPECT_NEAR(footer.col(), st.origin.originX + c.x, 1e-4);
    EXPECT_EQ(footer.font.size, c.size);
  }
}

TEST_F(ThreeMonthPageTest, MoonAgeBesideThePictureMovesWithANegativeLeftMargin) {
  struct Case { const char* left; int phase; double ageX; };
  const Case cases[] = {{"0", 1, 3.7}, {"-20", 1, 4.2}, {"-10", 1, 3.95}, {"10", 1, 3.7}, {"-20", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << " " << c.phase);
    AppState st = PageState(2024, 3);
    st.origin.marginLeftText = QString::fromUtf8(c.left);
    Show(st, c.phase, 0, 1);
    RecordingSurface s(1.0);
    Draw(st, s);
    const double X = st.origin.originX, Y = st.origin.originY;
    EXPECT_NE(TextAt(s.ops(), "9.7", X + 36 + c.ageX, Y + 28 + 3 * 6.3 + 5.378), nullptr);
  }
}

TEST(ThreeMonthOrigin, KeptMarginCopiesGiveTheOriginOrStopThePage) {
  struct Case {
    std::optional<QString> top, left;
    bool ok;
    double x, lx, y;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, true, 5.5, 1.1, -1},
      {"0", "10", true, 10 / 2.15 + 5.5, 5.88, -1},
      {"7", "-10", true, 5.5 - 10 / 2.15, -3.24, 0},
      {"14", "0", true, 5.5, 1.1, 1},
      {"", "0", false, 0, 0, 0},
      {"0", "abc", false, 0, 0, 0},
      {"inf", "0", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.top.value_or("-").toStdString() << "/" << c.left.value_or("-").toStdString());
    AppState st;
    st.boxes.form6Text1 = "99";  // the live boxes are not read
    st.boxes.form6Text2 = "99";
    st.origin.marginTopText = c.top;
    st.origin.marginLeftText = c.left;
    if (!c.ok) {
      EXPECT_THROW(SetThreeMonthOrigin(st), RenderStop);
      continue;
    }
    SetThreeMonthOrigin(st);
    EXPECT_NEAR(st.origin.originX, c.x, 1e-9);
    EXPECT_NEAR(st.origin.threeMonthLineOriginX, c.lx, 1e-9);
    EXPECT_NEAR(st.origin.originY, c.y, 1e-9);
  }
}

TEST_F(ThreeMonthPageTest, HugeMarginsEndTheirLoopsAfterTheirSteps) {
  // A margin of 1e16 mm is a number: the page is drawn far off the paper, but every
  // loop ends after its counted steps, so the page has its usual number of ops.
  AppState normal = PageState(2024, 3);
  Show(normal, 1, 1, 1);
  RecordingSurface n(1.0);
  Draw(normal, n, DayMarking::ShadeSatHol);
  for (const char* which : {"top", "left", "both"}) {
    SCOPED_TRACE(which);
    AppState st = PageState(2024, 3);
    Show(st, 1, 1, 1);
    const QString huge = QStringLiteral("1e16");
    st.origin.marginTopText = QString(which) == "left" ? QStringLiteral("0") : huge;
    st.origin.marginLeftText = QString(which) == "top" ? QStringLiteral("0") : huge;
    RecordingSurface s(1.0);
    Draw(st, s, DayMarking::ShadeSatHol);
    EXPECT_EQ(DayNumbers(s.ops(), 16).size(), 31u);
    // A moon's rows may pile up on one place until their counter ends them.
    EXPECT_LE(s.ops().size(), n.ops().size() * 11 / 10);
    EXPECT_LE(AllDots(s.ops()), AllDots(n.ops()) + 200);
  }
}

TEST_F(ThreeMonthPageTest, AlmanacFileOnlyForTheAlmanacTexts) {
  QFile::remove(dir.file("YMDSEKROK.txt"));
  AppState st = PageState(2024, 3);
  Show(st, 1, 0, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  EXPECT_EQ(DayNumbers(s.ops(), 16).size(), 31u);

  // With the texts shown the page stops in the 1st's cell, before its number, with
  // weekRows as it was.
  AppState withTexts = PageState(2024, 3);
  Show(withTexts, 1, 1, 1);
  RecordingSurface t(1.0);
  try {
    Draw(withTexts, t);
    FAIL() << "the page should have stopped";
  } catch (const RenderStop& stop) {
    EXPECT_EQ(stop.reason, "YMDSEKROK.txt を読めません");
  }
  EXPECT_TRUE(DayNumbers(t.ops(), 16).empty());
  EXPECT_NE(FindText(t.ops(), "Sat"), nullptr);
  EXPECT_EQ(withTexts.month.weekRows, 0);
}

}  // namespace
}  // namespace tk
