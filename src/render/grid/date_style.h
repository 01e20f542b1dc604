#pragma once
// The date-heading style of the print settings: which title form and which weekday
// names a page shows.

#include <QString>
#include <array>

#include "holidays/colours.h"
#include "holidays/holiday_tables.h"
#include "printwindow/print_settings.h"

namespace tk {

// Titles read "2024年3月" when either weekday style is chosen, else "2024 3 March".
bool JapaneseTitle(const PrintSettings& s);
// Weekday headings in English ("Sun".."Sat") for "1999年3月 Wed" and "March 1999 Wed",
// in Japanese ("日".."土") otherwise.
bool EnglishWeekdays(const PrintSettings& s);

// Sunday first.
const std::array<QString, 7>& WeekdayNames(bool english);

// "January".."December" for 1..12; empty for any other value.
QString EnglishMonthName(double month);

// A day number's colour: the page's weekday colour, orange for a special holiday,
// magenta for a national one (a day in both lists is national).
Colour DayColour(const HolidayTables& tables, double year, double month, int day, Colour weekdayColour);

}  // namespace tk
