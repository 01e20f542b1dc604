/*
 * Checks the month arithmetic: ComputeMonthInfo against Qt's Gregorian QDate for every month from
 * 1582 to 4046 and against a table of known months, its refusal of month or year values that are
 * not whole or not 1 to 12, WeekWalk's placing of days on a seven-column grid whose rows start at
 * 1, and WeekRowsFor's five-or-six row count. Weekdays count Sunday as 0.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <vector>

#include "app/month.h"

namespace tk {
namespace {

TEST(ComputeMonthInfo, MatchesGregorianCalendarForEveryAcceptedMonth) {
  MonthInfo info;
  for (int y = 1582; y <= 4046; ++y) {
    for (int m = 1; m <= 12; ++m) {
      const int days = ComputeMonthInfo(info, y, m);
      const QDate first(y, m, 1);
      ASSERT_EQ(days, first.daysInMonth()) << y << "-" << m;
      // QDate numbers Monday 1 to Sunday 7; % 7 turns Sunday into the 0 that firstWeekday uses.
      ASSERT_EQ(info.firstWeekday, first.dayOfWeek() % 7) << y << "-" << m;
      ASSERT_EQ(info.daysInMonth, days);
    }
  }
  // info now holds December 4046, a common year: entry 13 is the 365 days before a thirteenth
  // month, the year's length, and entry 3 the 31 + 28 = 59 days before March.
  EXPECT_EQ(info.monthStartDays[13], 365);
  EXPECT_EQ(info.monthStartDays[3], 59);
}

TEST(ComputeMonthInfo, TableCases) {
  struct Case { int y, m, first, days; } cases[] = {
      {2023, 1, 0, 31}, {2023, 2, 3, 28}, {2024, 1, 1, 31}, {2024, 2, 4, 29}, {2024, 3, 5, 31},
      {2024, 6, 6, 30}, {2024, 9, 0, 30}, {2026, 2, 0, 28}, {4045, 12, 5, 31},
      // The Gregorian calendar, not a 365.25-day year: 1900 and 2100 are common years.
      {1900, 2, 4, 28}, {2100, 2, 1, 28}, {1583, 1, 6, 31},
  };
  MonthInfo info;
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeMonthInfo(info, c.y, c.m), c.days) << c.y << "-" << c.m;
    EXPECT_EQ(info.firstWeekday, c.first) << c.y << "-" << c.m;
  }
}

TEST(ComputeMonthInfo, RefusesWhatIsNotAWholeMonth) {
  MonthInfo info;
  // Fractional month and year arguments throw instead of being truncated, as do months outside 1
  // to 12.
  EXPECT_THROW(ComputeMonthInfo(info, 2024, 2.5), std::domain_error);
  EXPECT_THROW(ComputeMonthInfo(info, 2024, 13), std::domain_error);
  EXPECT_THROW(ComputeMonthInfo(info, 2024, 0), std::domain_error);
  EXPECT_THROW(ComputeMonthInfo(info, 2024.5, 3), std::domain_error);
}

struct Placed { int day, row, col; };

// Records the day, row and column of each callback in call order.
std::vector<Placed> Walk(int first, int days) {
  std::vector<Placed> out;
  WeekWalk(first, days, [&](int d, int w, int c) { out.push_back({d, w, c}); });
  return out;
}

TEST(WeekWalk, PlacesEveryDayOnceInGridOrder) {
  auto march = Walk(5, 31);  // March 2024
  ASSERT_EQ(march.size(), 31u);
  EXPECT_EQ(march[0].row, 1); EXPECT_EQ(march[0].col, 5);
  EXPECT_EQ(march[1].col, 6);
  // March 2024 starts on a Friday (5): the 31st sits at offset 5 + 30 = 35, which is row 6, column
  // 0.
  EXPECT_EQ(march[30].row, 6); EXPECT_EQ(march[30].col, 0);

  auto feb = Walk(0, 28);  // February 2026 ends after row 4
  ASSERT_EQ(feb.size(), 28u);
  EXPECT_EQ(feb.back().row, 4); EXPECT_EQ(feb.back().col, 6);
  EXPECT_EQ(feb[7].row, 2); EXPECT_EQ(feb[7].col, 0);

  for (int first = 0; first < 7; ++first)
    for (int days = 28; days <= 31; ++days) {
      auto all = Walk(first, days);
      ASSERT_EQ(int(all.size()), days);
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].day, int(i) + 1);
        // For every start weekday and month length, the grid offset (row − 1) × 7 + column equals
        // the first weekday plus the day's index.
        EXPECT_EQ((all[i].row - 1) * 7 + all[i].col, first + int(i));
      }
    }
}

TEST(WeekRows, SixOnlyWhenTheDaysSpillPastTheFifthWeek) {
  // Six rows only when first weekday plus days exceeds 35: 5 + 31 and 6 + 30 give 36, while 5 + 30
  // and 6 + 29 give exactly 35 and stay at five.
  EXPECT_EQ(WeekRowsFor(5, 31), 6);  // March 2024
  EXPECT_EQ(WeekRowsFor(6, 30), 6);  // June 2024
  EXPECT_EQ(WeekRowsFor(5, 30), 5);  // November 2024
  EXPECT_EQ(WeekRowsFor(6, 29), 5);  // February 2020
  EXPECT_EQ(WeekRowsFor(0, 28), 5);  // February 2026: four rows drawn five high
  EXPECT_EQ(WeekRowsFor(6, 28), 5);
}

}  // namespace
}  // namespace tk
