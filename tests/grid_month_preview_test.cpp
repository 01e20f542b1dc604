#include <gtest/gtest.h>

#include <map>

#include "app/month_preview.h"
#include "render/common/drawing_surface.h"
#include "render/common/surfaces.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Holidays;
using test::WriteHolidays;
using test::Days;

// What the print command leaves before it draws the small calendar.
AppState PrintCommandState(int year, int month) {
  AppState st;
  st.selection = {double(year), float(month), QString::number(year), QString::number(month)};
  ComputeMonthInfo(st.month, year, month);
  LoadHolidayTables(st.holidays);
  st.origin.hScale = 135;
  return st;
}

TEST(MonthPreview, March2024WithTheShippedNationalList) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  AppState st = PrintCommandState(2024, 3);
  RecordingSurface s;  // twips, as the print window
  s.SetForeColour(ColourBlack);
  MonthPreview(st, s);

  const DisplayList& ops = s.ops();
  // Title "2024年3月" at (13.5u, 2v).
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[0].text + ops[1].text + ops[2].text + ops[3].text, "2024年3月");
  EXPECT_DOUBLE_EQ(ops[0].x1, 1822.5);
  EXPECT_DOUBLE_EQ(ops[0].y1, 320);

  // Weekday line: "Sun" red at 3.5u, Monday to Friday black at 7u, " Sat" blue right after.
  EXPECT_EQ(ops[4].text, "Sun");
  EXPECT_EQ(ops[4].colour, ColourRed);
  EXPECT_DOUBLE_EQ(ops[4].x1, 472.5);
  EXPECT_DOUBLE_EQ(ops[4].y1, 800);
  EXPECT_EQ(ops[5].text, " Mon    Tue    Wed    Thu    Fri");
  EXPECT_EQ(ops[5].colour, ColourBlack);
  EXPECT_DOUBLE_EQ(ops[5].x1, 945);
  EXPECT_EQ(ops[6].text, "     Sat");
  EXPECT_EQ(ops[6].colour, ColourBlue);
  EXPECT_DOUBLE_EQ(ops[6].x1, ops[5].x2);
  EXPECT_DOUBLE_EQ(ops[6].y1, 800);

  auto days = Days(ops);
  ASSERT_EQ(days.size(), 31u);
  struct Expect { int day; double x, y; Colour colour; };
  const Expect table[] = {
      {1, 24 * 135, 1120, ColourBlack},   // Friday, one digit: (4c + 4)u
      {2, 28 * 135, 1120, ColourBlue},    // Saturday
      {3, 4 * 135, 1440, ColourRed},      // Sunday
      {10, 3.5 * 135, 1760, ColourRed},   // two digits: (4c + 3.5)u
      {20, 15.5 * 135, 2080, ColourMagenta},  // 春分の日, week row 4
      {31, 3.5 * 135, 2720, ColourRed},   // week row 6
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.day);
    EXPECT_DOUBLE_EQ(days[e.day]->x1, e.x);
    EXPECT_DOUBLE_EQ(days[e.day]->y1, e.y);
    EXPECT_EQ(days[e.day]->colour, e.colour);
  }
  for (const auto& [d, op] : days) {
    if (d == 20) continue;
    const int column = (d + 4) % 7;
    const Colour weekday = column == 0 ? ColourRed : column == 6 ? ColourBlue : ColourBlack;
    EXPECT_EQ(op->colour, weekday) << d;
  }
  EXPECT_EQ(s.GetForeColour(), ColourBlack);
  EXPECT_EQ(s.units(), DrawingSurface::Units::Twips);
}

TEST(MonthPreview, February2026FillsFourRows) {
  test::WorkDir dir;
  AppState st = PrintCommandState(2026, 2);
  RecordingSurface s;
  MonthPreview(st, s);
  auto days = Days(s.ops());
  ASSERT_EQ(days.size(), 28u);
  EXPECT_DOUBLE_EQ(days[1]->x1, 4 * 135);
  EXPECT_DOUBLE_EQ(days[28]->y1, 13 * 160);  // week row 4
  for (const auto& [d, op] : days) EXPECT_LE(op->y1, 13 * 160);
}

TEST(MonthPreview, HolidayColours) {
  test::WorkDir dir;
  // June 2024: the 1st a Saturday, the 2nd a Sunday.
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 6, 2}, {2024, 6, 5}});
  WriteHolidays(dir, "Kyuzitsu.dat", {{2024, 6, 1}, {2024, 6, 5}, {2024, 6, 9}});
  AppState st = PrintCommandState(2024, 6);
  RecordingSurface s;
  MonthPreview(st, s);
  auto days = Days(s.ops());
  EXPECT_EQ(days[1]->colour, ColourOrange);   // special on a Saturday
  EXPECT_EQ(days[2]->colour, ColourMagenta);  // national on a Sunday
  EXPECT_EQ(days[5]->colour, ColourMagenta);  // in both lists
  EXPECT_EQ(days[9]->colour, ColourOrange);   // special on a Sunday
  EXPECT_EQ(days[8]->colour, ColourBlue);
  EXPECT_EQ(days[16]->colour, ColourRed);
  EXPECT_EQ(days[30]->y1, 17 * 160);          // the 30th, a Sunday in week row 6
}

TEST(MonthPreview, MonthNotWorkedOutShowsNoDays) {
  test::WorkDir dir;
  AppState st;
  st.origin.hScale = 135;
  RecordingSurface s;
  MonthPreview(st, s);
  EXPECT_TRUE(Days(s.ops()).empty());
}

TEST(MonthPreview, DrawsOnThePrintWindowSurface) {
  test::WorkDir dir;
  AppState st = PrintCommandState(2024, 3);
  WindowSurface window(96, 96, FontSpec{"IPAPGothic", false, false, false, 9}, 6000, 3600);
  MonthPreview(st, window);
  const QImage& img = window.Image();
  // The 2nd (blue) at (28u, 7v): blue ink just right of and below that point.
  const int x0 = int(28 * 135 / 15.0), y0 = int(1120 / 15.0);
  int blue = 0;
  for (int y = y0; y < y0 + 16; ++y)
    for (int x = x0; x < x0 + 24; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 120) ++blue;
    }
  EXPECT_GT(blue, 3);
  EXPECT_EQ(img.pixelColor(2, 2), QColor(192, 192, 192));
  // A cleared window keeps nothing of the month.
  window.Clear();
  EXPECT_TRUE(window.ops().empty());
  EXPECT_EQ(window.Image().pixelColor(x0 + 4, y0 + 8), QColor(192, 192, 192));
}

}  // namespace
}  // namespace tk
