/*
 * Works out the month facts that pages need from a whole year and month: the days before each
 * month, the weekday of the 1st, and the length of the month. WeekRowsFor and WeekWalk then lay
 * those days out on a grid of up to six week rows.
 */
#include "app/month.h"

#include <stdexcept>

namespace tk {

namespace {

// Cumulative days before month m in a common year. Index 13 holds 365, so m + 1 also works for
// December.
constexpr double kMonthStart[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// 1900 is not a leap year; 2000 and 2024 are.
bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Days from 1 March of year 0 (proleptic Gregorian), shifted so that the result mod 7
// gives 0 on a Sunday.
int WeekdayOf(long long y, int m, int d) {
  // January and February count as months 13 and 14 of the year before, so a leap day falls at the
  // end of the shifted year.
  if (m < 3) { y -= 1; m += 12; }
  // Subtracting 399 first makes the division round down for negative years.
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  long long doy = (153 * (m - 3) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long long days = era * 146097 + doe - 719468;  // days since 1970-01-01 (a Thursday)
  // The 4 lines up day 0 (1970-01-01, a Thursday) with weekday 4.
  long long w = (days + 4) % 7;
  if (w < 0) w += 7;
  return int(w);
}

}  // namespace

int ComputeMonthInfo(MonthInfo& info, double year, double month) {
  for (int i = 1; i <= 13; ++i) info.monthStartDays[i] = kMonthStart[i];
  // The range checks come before the casts; NaN fails the >= test and throws.
  if (!(month >= 1 && month <= 12) || month != static_cast<double>(static_cast<int>(month)))
    throw std::domain_error("month out of range");
  if (!(year > -1e9 && year < 1e9) || year != static_cast<double>(static_cast<long long>(year)))
    throw std::domain_error("year out of range");
  const long long y = static_cast<long long>(year);
  const int m = static_cast<int>(month);
  // For February 2024: 59 - 31 = 28, plus 1 for the leap year, gives 29.
  int days = int(kMonthStart[m + 1] - kMonthStart[m]);
  if (m == 2 && IsLeap(y)) days += 1;
  info.firstWeekday = WeekdayOf(y, m, 1);
  info.daysInMonth = days;
  return days;
}

// For a 31-day month starting on Friday (5): 5 + 31 = 36 > 35, so 6 rows.
int WeekRowsFor(int firstWeekday, int daysInMonth) { return firstWeekday + daysInMonth > 35 ? 6 : 5; }

void WeekWalk(int firstWeekday, int daysInMonth, const std::function<void(int, int, int)>& visit) {
  int day = 0;
  for (int c = firstWeekday; c <= 6; ++c) visit(++day, 1, c);
  for (int w = 2; w <= 6; ++w) {
    for (int c = 0; c <= 6; ++c) {
      // The test comes before each visit, so the walk stops the moment the last day is placed and
      // unneeded rows are never visited.
      if (day == daysInMonth) break;
      visit(++day, w, c);
    }
  }
}

}  // namespace tk
