#pragma once
// How the month-grid pages (landscape and three-month) mark a day: the colour of its
// number and whether its date strip is dot-shaded. The four variants are one table.

#include "holidays/colours.h"
#include "holidays/holiday_tables.h"
#include "render/common/day_marking.h"

namespace tk {

// A colour variant prints the number in the weekday colour, replaced by orange for a
// special holiday and magenta for a national one; a shade variant prints every number
// black and dot-shades the date strip of the days it selects.
struct MarkingRule {
  Colour sundayColour = ColourBlack;
  Colour saturdayColour = ColourBlack;
  bool holidayColours = false;  // orange / magenta numbers
  bool shadeSunday = false;
  bool shadeSaturday = false;
  bool shadeHolidays = false;

  bool Shades() const { return shadeSunday || shadeSaturday || shadeHolidays; }
};

// SatRed, SatBlue, ShadeSatHol or ShadeHol; any other variant reads as SatRed.
const MarkingRule& MonthGridMarking(DayMarking variant);

// The colour of a day number in column 0 (Sunday) to 6 (Saturday).
Colour MarkedDayColour(const MarkingRule& marking, int column, HolidayKind kind);
// Whether the day's date strip is shaded.
bool ShadesDay(const MarkingRule& marking, int column, HolidayKind kind);

}  // namespace tk
