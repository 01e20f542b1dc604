#pragma once
// The date-heading style of the print settings: which title form and which weekday
// names a page shows.

#include <QString>
#include <array>

#include "app/app_state.h"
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

// The origin of the fixed page and the small grids: the base (24, 6) on a landscape
// printer (orientation 2), else (6, 17), moved by the margin boxes at 2.15 mm a column
// and 4.2 mm a row. A margin that is not a number stops the page.
void PlaceSmallPage(AppState& st, int orientation);

// A day number's colour: the page's weekday colour, orange for a special holiday,
// magenta for a national one (a day in both lists is national).
Colour DayColour(const HolidayTables& tables, double year, double month, int day, Colour weekdayColour);

}  // namespace tk
