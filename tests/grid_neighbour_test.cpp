/*
 * Tests DrawNeighbourMonthGrid, which draws the month before or after the selected one as a small
 * text-only grid, along with its printer and preview twins. Each test builds an AppState with
 * GridState, draws into a RecordingSurface, then picks the recorded ops by row (TextsOnRow) or by
 * day number (Days) to check positions and colours. It also checks the origin and selection the
 * call leaves in the state. Holiday files written into the temporary WorkDir decide which days get
 * holiday colours. Any stop arrives as a RenderStop before the first op is recorded and leaves the
 * selection as it was.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/numbers.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/neighbour_grids.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Holidays;
using test::WriteHolidays;
using test::UseStyle;
using test::Days;
using test::TextsOnRow;
using test::Joined;

// Sets the month boxes and the selection together, because the grid call reads both and rewrites
// the selection to the neighbour month it draws.
AppState GridState(const QString& year, const QString& month) {
  AppState st;
  st.boxes.form1Text1 = year;
  st.boxes.form1Text2 = month;
  // The main window's month, as the print command left it.
  st.selection = {ReadLenient(year), float(ReadLenient(month)), year.trimmed(), month.trimmed()};
  // Flags 0,1,0 give the Japanese title and Japanese weekday headings, matching the second case of
  // TitleFormsFollowTheDateStyle.
  UseStyle(st.settings, 0, 1, 0);
  return st;
}

TEST(NeighbourGrid, PreviousMonthOfMarch2024AtThePortraitBase) {
  test::WorkDir dir;
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 2, 11}, {2024, 2, 12}, {2024, 2, 23}});
  AppState st = GridState("2024", "3");
  RecordingSurface s;
  // Orientation 1 is portrait; with both margins "0" the origin lands on (6, 17), as in
  // LandscapeBaseAndMargins.
  DrawNeighbourMonthGrid(st, s, NeighbourMonth::Previous, 1);

  EXPECT_DOUBLE_EQ(st.origin.originX, 6);
  EXPECT_DOUBLE_EQ(st.origin.originY, 17);
  EXPECT_EQ(st.origin.hScale, 1);
  // The selection now names February, the month that was drawn, with its texts rebuilt with a
  // leading space instead of the trimmed " 2024"/"3" from GridState.
  EXPECT_EQ(st.selection.calendarYear, 2024);
  EXPECT_EQ(st.selection.calendarMonth, 2);
  EXPECT_EQ(st.selection.yearText, " 2024");
  EXPECT_EQ(st.selection.monthText, " 2");

  // " 2024年 2月" centred on column 6 + 17.3 by the 11 characters of " 2024 年 2 月".
  auto title = TextsOnRow(s.ops(), 5);
  EXPECT_EQ(Joined(title), " 2024年 2月");
  EXPECT_NEAR(title[0]->col(), 6 + 17.3 - 5.5, 1e-4);
  EXPECT_EQ(title[0]->colour, ColourBlack);

  auto heads = TextsOnRow(s.ops(), 7);
  EXPECT_EQ(Joined(heads), "日月火水木金土");
  EXPECT_EQ(heads[0]->colour, ColourRed);
  EXPECT_EQ(heads[3]->colour, ColourBlack);
  EXPECT_EQ(heads[6]->colour, ColourBlue);

  // No lines or boxes are drawn, and every piece of text is forced to size 12.
  for (const DrawOp& op : s.ops()) {
    EXPECT_EQ(op.kind, DrawOp::Kind::Text);  // text only
    EXPECT_EQ(op.font.size, 12);
  }

  // February 2024: the 1st a Thursday, 29 days, five week rows.
  auto days = Days(s.ops());
  ASSERT_EQ(days.size(), 29u);
  struct Expect { int day; double col, row; Colour colour; };
  // Column = originX + 3 + 4 × weekday (Sunday 0), plus 1 for a one-digit day; a row starts at 8.5
  // and moves by 1.5 per week. Example: the 29th is a Thursday in week 5, so col 6+3+16 = 25 with
  // no shift and row 8.5 + 4×1.5 = 14.5.
  const Expect table[] = {
      {1, 6 + 3 + 16 + 1, 8.5, ColourBlack},
      {3, 6 + 3 + 24 + 1, 8.5, ColourBlack},   // Saturday, no tick: black
      {4, 6 + 3 + 0 + 1, 10, ColourRed},
      {10, 6 + 3 + 24, 10, ColourBlack},
      {11, 6 + 3, 11.5, ColourMagenta},        // national holiday on a Sunday
      {12, 6 + 3 + 4, 11.5, ColourMagenta},
      {29, 6 + 3 + 16, 14.5, ColourBlack},
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.day);
    // Days gives a map from day number to its op, so indexing by the day number picks the cell
    // directly.
    EXPECT_NEAR(days[e.day]->col(), e.col, 1e-4);
    EXPECT_NEAR(days[e.day]->row(), e.row, 1e-4);
    EXPECT_EQ(days[e.day]->colour, e.colour);
  }
}

TEST(NeighbourGrid, YearWrapsBothWays) {
  test::WorkDir dir;
  // Special holidays come out orange. The 2024-01-02 entry falls in neither grid drawn below.
  WriteHolidays(dir, "Kyuzitsu.dat", {{2023, 12, 29}, {2025, 1, 2}, {2024, 1, 2}});
  struct Case { const char* year; const char* month; NeighbourMonth which; double y; float m; const char* yearText;
                const char* monthText; int days; int special; };
  const Case cases[] = {
      {"2024", "12", NeighbourMonth::Next, 2025, 1, " 2025", " 1", 31, 2},
      {"2024", "1", NeighbourMonth::Previous, 2023, 12, " 2023", " 12", 31, 29},
      {"2100", "1", NeighbourMonth::Next, 2100, 2, " 2100", " 2", 28, 0},  // not a leap year
      {"2000", "3", NeighbourMonth::Previous, 2000, 2, " 2000", " 2", 29, 0},
      {"4045", "12", NeighbourMonth::Next, 4046, 1, " 4046", " 1", 31, 0},  // no range check here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "/" << c.month);
    AppState st = GridState(c.year, c.month);
    RecordingSurface s;
    DrawNeighbourMonthGrid(st, s, c.which, 1);
    EXPECT_EQ(st.selection.calendarYear, c.y);
    EXPECT_EQ(st.selection.calendarMonth, c.m);
    EXPECT_EQ(st.selection.yearText, c.yearText);
    EXPECT_EQ(st.selection.monthText, c.monthText);
    auto days = Days(s.ops());
    EXPECT_EQ(int(days.size()), c.days);
    // A zero in special means the drawn month has no listed special day to check.
    if (c.special) {
      EXPECT_EQ(days[c.special]->colour, ColourOrange);
    }
  }
}

TEST(NeighbourGrid, NextMonthGridStandsFortyNineColumnsRight) {
  test::WorkDir dir;
  // Month box 8 of 2024: September 2024, the 1st a Sunday, 30 days.
  AppState st = GridState("2024", "8");
  RecordingSurface s;
  DrawNeighbourMonthGrid(st, s, NeighbourMonth::Next, 1);
  auto days = Days(s.ops());
  ASSERT_EQ(days.size(), 30u);
  // Week 1 fills Sunday to Saturday; day 8 opens week 2 still shifted; day 10 is
  // the first with two digits.
  EXPECT_NEAR(days[1]->col(), 6 + 52 + 1, 1e-4);
  EXPECT_NEAR(days[7]->col(), 6 + 52 + 24 + 1, 1e-4);
  EXPECT_NEAR(days[1]->row(), 8.5, 1e-4);
  EXPECT_NEAR(days[8]->col(), 6 + 52 + 1, 1e-4);
  EXPECT_NEAR(days[8]->row(), 10, 1e-4);
  EXPECT_NEAR(days[10]->col(), 6 + 52 + 8, 1e-4);
  EXPECT_NEAR(days[30]->row(), 14.5, 1e-4);
}

TEST(NeighbourGrid, SixWeekMonthsReachTheLastRow) {
  test::WorkDir dir;
  // Months whose walk reaches week row 6: March 2024 (31 days from a Friday),
  // June 2024 (30 days from a Saturday), November 2024 (30 days from a Friday: five).
  struct Case { const char* monthBox; NeighbourMonth which; int lastDay; double lastRow; };
  // The month box plus the direction picks the grid: "4" Previous is March, "5" Next is June, "10"
  // Next is November. Week row 6 sits at originY − 1 = 16, row 5 at originY − 2.5 = 14.5.
  const Case cases[] = {
      {"4", NeighbourMonth::Previous, 31, 17 - 1},
      {"5", NeighbourMonth::Next, 30, 17 - 1},
      {"10", NeighbourMonth::Next, 30, 17 - 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monthBox);
    AppState st = GridState("2024", c.monthBox);
    RecordingSurface s;
    DrawNeighbourMonthGrid(st, s, c.which, 1);
    auto days = Days(s.ops());
    EXPECT_EQ(days.rbegin()->first, c.lastDay);
    EXPECT_NEAR(days.rbegin()->second->row(), c.lastRow, 1e-4);
  }
}

// The tick index in pnt12Ticked sets only the Saturday day colour: 1 red, 2 blue, 3, 4 or none
// black. Sundays and both weekday headings keep their colours.
TEST(NeighbourGrid, SaturdayColourFollowsTheThreeMonthTicks) {
  test::WorkDir dir;
  struct Case { int tickedItem; Colour saturday; };
  const Case cases[] = {{1, ColourRed}, {2, ColourBlue}, {3, ColourBlack}, {4, ColourBlack}, {0, ColourBlack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tickedItem);
    for (NeighbourMonth which : {NeighbourMonth::Previous, NeighbourMonth::Next}) {
      AppState st = GridState("2024", "3");
      // Index 0 stands for no tick at all, so nothing is set.
      if (c.tickedItem) st.boxes.pnt12Ticked[c.tickedItem] = true;
      RecordingSurface s;
      DrawNeighbourMonthGrid(st, s, which, 1);
      auto days = Days(s.ops());
      // Saturdays: 3 February, 6 April; Sundays: 4 February, 7 April.
      const bool prev = which == NeighbourMonth::Previous;
      EXPECT_EQ(days[prev ? 3 : 6]->colour, c.saturday);
      EXPECT_EQ(days[prev ? 4 : 7]->colour, ColourRed);
      auto heads = TextsOnRow(s.ops(), 7);
      EXPECT_EQ(heads[0]->colour, ColourRed);
      EXPECT_EQ(heads[6]->colour, ColourBlue);
    }
  }
}

// Heading offsets differ between the English and Japanese name sets and between the two grids.
// Here the third UseStyle flag alone decides English headings.
TEST(NeighbourGrid, HeadingOffsetsPerWeekdayAndNameSet) {
  test::WorkDir dir;
  // x - originX of each heading, Sunday first.
  struct Case { NeighbourMonth which; bool english; double x[7]; };
  const Case cases[] = {
      {NeighbourMonth::Previous, true, {3.8, 7.8, 11.8, 15.5, 20, 24.5, 27.8}},
      {NeighbourMonth::Previous, false, {4.5, 8.7, 12.5, 16.5, 20.7, 24.8, 28.5}},
      {NeighbourMonth::Next, true, {53, 57, 61, 64.7, 69, 73.5, 76.8}},
      {NeighbourMonth::Next, false, {53.5, 57.4, 61.3, 65.3, 69.5, 73.6, 77.4}},
  };
  for (const Case& c : cases) {
    AppState st = GridState("2024", "3");
    UseStyle(st.settings, 0, 0, c.english ? 1 : 0);
    RecordingSurface s;
    DrawNeighbourMonthGrid(st, s, c.which, 1);
    auto heads = TextsOnRow(s.ops(), 7);
    ASSERT_EQ(heads.size(), 7u);
    for (int d = 0; d < 7; ++d) EXPECT_NEAR(heads[d]->col(), 6 + c.x[d], 1e-4) << d;
  }
}

TEST(NeighbourGrid, TitleFormsFollowTheDateStyle) {
  test::WorkDir dir;
  // Month box 12 of 2024: the next grid shows January 2025.
  struct Case { int we, wj, ae; QString title; double col; QString firstHead; };
  // Flags are (we, wj, ae). The first two give the Japanese title centred as in the portrait test
  // (66.5 − 5.5 of 11 characters). ae or no flag gives the English title at a fixed originX +
  // 58.5. English headings come with we or ae.
  const Case cases[] = {
      {1, 0, 0, " 2025年 1月", 6 + 66.5 - 5.5, "Sun"},
      {0, 1, 0, " 2025年 1月", 6 + 66.5 - 5.5, "日"},
      {0, 0, 1, " 2025 1 January", 6 + 58.5, "Sun"},
      {0, 0, 0, " 2025 1 January", 6 + 58.5, "日"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    AppState st = GridState("2024", "12");
    UseStyle(st.settings, c.we, c.wj, c.ae);
    RecordingSurface s;
    DrawNeighbourMonthGrid(st, s, NeighbourMonth::Next, 1);
    auto title = TextsOnRow(s.ops(), 5);
    EXPECT_EQ(Joined(title), c.title);
    EXPECT_NEAR(title[0]->col(), c.col, 1e-4);
    EXPECT_EQ(TextsOnRow(s.ops(), 7)[0]->text, c.firstHead);
  }
  // The English title keeps the cursor after the month name.
  AppState st = GridState("2024", "12");
  UseStyle(st.settings, 0, 0, 1);
  RecordingSurface s;
  // In character units each text op has x1/x2, so the test can check that the piece after " 1 "
  // starts exactly where it ends.
  s.SetCharacterUnits();
  DrawNeighbourMonthGrid(st, s, NeighbourMonth::Next, 1);
  auto title = TextsOnRow(s.ops(), 5);
  EXPECT_EQ(title[1]->text, " 1 ");
  EXPECT_DOUBLE_EQ(title[2]->x1, title[1]->x2);
}

TEST(NeighbourGrid, LandscapeBaseAndMargins) {
  test::WorkDir dir;
  struct Case { int orientation; const char* top; const char* left; double x, y; };
  // Orientation 2 (landscape) uses base (24, 6). The top margin moves Y by top/4.2 and the left
  // margin moves X by left/2.15. For example, "4.2" and "2.15" give (7, 18), " 4 " is read despite
  // its spaces, and "-3" moves the grid left.
  const Case cases[] = {
      {1, "0", "0", 6, 17},
      {2, "0", "0", 24, 6},
      {1, "4.2", "2.15", 7, 18},
      {1, " 4 ", "-3", 6 - 3 / 2.15, 17 + 4 / 4.2},
      {2, "25.2", "5", 24 + 5 / 2.15, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " '" << c.top << "' '" << c.left << "'");
    AppState st = GridState("2024", "3");
    st.boxes.form6Text1 = c.top;
    st.boxes.form6Text2 = c.left;
    RecordingSurface s;
    DrawNeighbourMonthGrid(st, s, NeighbourMonth::Previous, c.orientation);
    EXPECT_NEAR(st.origin.originX, c.x, 1e-9);
    EXPECT_NEAR(st.origin.originY, c.y, 1e-9);
    // The title is four text pieces on row originY − 12 and the seven headings are on originY −
    // 10. The 4th of February 2024 is a Sunday, so it sits at originX + 3 + 1.
    EXPECT_EQ(TextsOnRow(s.ops(), c.y - 12).size(), 4u);  // title
    EXPECT_EQ(TextsOnRow(s.ops(), c.y - 10).size(), 7u);  // headings
    EXPECT_NEAR(Days(s.ops())[4]->col(), c.x + 4, 1e-4);
  }
}

TEST(NeighbourGrid, StopBeforeDrawingLeavesTheChosenMonth) {
  test::WorkDir dir;
  struct Case { const char* top; const char* left; const char* monthBox; QString reason; };
  // A blank, non-numeric or infinite margin stops with MarginReason. Month box 13 with Next asks
  // for month 14, which stops with the year/month message.
  const Case cases[] = {
      {"", "0", "3", MarginReason()},
      {"0", "abc", "3", MarginReason()},
      {"inf", "0", "3", MarginReason()},
      {"0", "0", "13", QStringLiteral("年月が正しくありません")},  // month 14 cannot be worked out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason.toStdString());
    AppState st = GridState("2024", c.monthBox);
    st.boxes.form6Text1 = c.top;
    st.boxes.form6Text2 = c.left;
    // Kept so that the stop can be shown to leave all four selection fields untouched.
    const CalendarSelection before = st.selection;
    RecordingSurface s;
    try {
      DrawNeighbourMonthGrid(st, s, NeighbourMonth::Next, 1);
      ADD_FAILURE() << "no stop";
    } catch (const RenderStop& stop) {
      EXPECT_EQ(stop.reason, c.reason);
    }
    EXPECT_TRUE(s.ops().empty());
    EXPECT_EQ(st.selection.calendarYear, before.calendarYear);
    EXPECT_EQ(st.selection.calendarMonth, before.calendarMonth);
    EXPECT_EQ(st.selection.yearText, before.yearText);
    EXPECT_EQ(st.selection.monthText, before.monthText);
  }
}

TEST(NeighbourGrid, UnreadableHolidayFileStopsBeforeAnyText) {
  test::WorkDir dir;
  // A directory with the holiday file's name cannot be opened as a file, so the national holiday
  // load fails.
  QDir(dir.path()).mkdir("Saizitsu.dat");  // a folder cannot be read as a file
  AppState st = GridState("2024", "3");
  RecordingSurface s;
  try {
    DrawNeighbourMonthGrid(st, s, NeighbourMonth::Previous, 1);
    ADD_FAILURE() << "no stop";
  } catch (const RenderStop& stop) {
    EXPECT_EQ(stop.reason, FileReason("Saizitsu.dat"));
  }
  EXPECT_TRUE(s.ops().empty());
  // The surface was switched to cells before the holiday load failed, so the units change comes
  // before the file read.
  EXPECT_EQ(s.units(), DrawingSurface::Units::Cells);  // units were set before the load
}

// ---- printer and canvas twins ---------------------------------------------

TEST(NeighbourGridTwins, PrinterFollowsOrientationCanvasStaysPortrait) {
  test::WorkDir dir;
  for (bool landscape : {false, true}) {
    test::Rig rig;
    rig.state = GridState("2024", "3");
    rig.SetLandscape(landscape);
    PrintPreviousMonthGrid(rig.c());
    PrintNextMonthGrid(rig.c());
    PreviewPreviousMonthGrid(rig.c());
    PreviewNextMonthGrid(rig.c());
    const double y = landscape ? 6 : 17;
    // The printer grids follow the landscape base and the canvas grids stay at portrait Y 17. Each
    // title row holds both grids' 4 title pieces, 8 in all.
    EXPECT_EQ(TextsOnRow(rig.printer->ops(), y - 12).size(), 8u);  // both titles
    EXPECT_EQ(TextsOnRow(rig.canvas->ops(), 17 - 12).size(), 8u);
    EXPECT_EQ(Days(rig.canvas->ops()).at(1)->row(), 17 - 8.5);
    // Nothing of the grids reaches the paper by itself: no dialog, no end of document.
    EXPECT_TRUE(rig.printer->HasPendingPage());
    EXPECT_EQ(rig.printer->pagesPrinted(), 0);
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    rig.printer->DiscardPage();
  }
}

TEST(NeighbourGridTwins, EitherOrderGivesTheSameGrids) {
  test::WorkDir dir;
  test::Rig a, b;
  a.state = GridState("2024", "3");
  b.state = GridState("2024", "3");
  a.canvas->SetFontSize(30);  // the grids set their own size
  PreviewPreviousMonthGrid(a.c());
  PreviewNextMonthGrid(a.c());
  PreviewNextMonthGrid(b.c());
  PreviewPreviousMonthGrid(b.c());
  // The keys are sorted before comparing because a and b draw the two grids in opposite orders, so
  // only the set of ops is expected to match.
  auto key = [](const DrawOp& op) {
    return std::make_tuple(op.x1, op.y1, op.text, op.colour, op.font.size);
  };
  std::vector<decltype(key(DrawOp{}))> ka, kb;
  for (const DrawOp& op : a.canvas->ops()) ka.push_back(key(op));
  for (const DrawOp& op : b.canvas->ops()) kb.push_back(key(op));
  std::sort(ka.begin(), ka.end());
  std::sort(kb.begin(), kb.end());
  EXPECT_EQ(ka, kb);
  // Two grids of 4 title pieces and 7 headings each, plus February's 29 days and April's 30.
  EXPECT_EQ(ka.size(), size_t(2 * (4 + 7) + 29 + 30));
}

}  // namespace
}  // namespace tk
