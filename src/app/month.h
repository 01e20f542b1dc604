#pragma once
// Month arithmetic shared by the print command and every page.

#include <array>
#include <functional>

namespace tk {

struct MonthInfo {
  std::array<double, 14> monthStartDays{};  // days before month m in a common year, 1..13
  int firstWeekday = 0;                       // 0 Sunday .. 6 Saturday
  int daysInMonth = 0;
  int weekRows = 0;                           // 0 = not worked out yet (month grids only)
};

// Fills monthStartDays and firstWeekday and returns the days in the month, by the
// proleptic Gregorian calendar. year and month must be whole numbers, month 1..12;
// anything else throws std::domain_error.
int ComputeMonthInfo(MonthInfo& info, double year, double month);

// Week rows a month grid needs: 6 when the days spill past the fifth week, else 5
// (a four-week February still gets the height of five).
int WeekRowsFor(int firstWeekday, int daysInMonth);

// Visits the days of a month grid in order: week row 1 from the column of the 1st to
// Saturday, rows 2..6 from Sunday, each column of rows 2..6 first testing whether the
// last day has been placed. visit(day, weekRow 1..6, column 0..6).
void WeekWalk(int firstWeekday, int daysInMonth, const std::function<void(int, int, int)>& visit);

}  // namespace tk
