#include "render/common/grid_marking.h"

namespace tk {

namespace {

constexpr MarkingRule kMarkings[] = {
    // sunday, saturday, holiday colours, shade sunday, shade saturday, shade holidays
    {ColourRed, ColourRed, true, false, false, false},     // SatRed
    {ColourRed, ColourBlue, true, false, false, false},    // SatBlue
    {ColourBlack, ColourBlack, false, true, true, true},   // ShadeSatHol
    {ColourBlack, ColourBlack, false, true, false, true},  // ShadeHol: Saturday a weekday
};

}  // namespace

const MarkingRule& MonthGridMarking(DayMarking variant) {
  switch (variant) {
    case DayMarking::SatBlue: return kMarkings[1];
    case DayMarking::ShadeSatHol: return kMarkings[2];
    case DayMarking::ShadeHol: return kMarkings[3];
    default: return kMarkings[0];
  }
}

Colour MarkedDayColour(const MarkingRule& mk, int column, HolidayKind kind) {
  Colour c = column == 0 ? mk.sundayColour : column == 6 ? mk.saturdayColour : ColourBlack;
  if (mk.holidayColours) {
    if (kind == HolidayKind::Special) c = ColourOrange;
    if (kind == HolidayKind::National) c = ColourMagenta;
  }
  return c;
}

// A day selected for several reasons gets its strip once: the dots would fall on the
// same places.
bool ShadesDay(const MarkingRule& mk, int column, HolidayKind kind) {
  return (column == 0 && mk.shadeSunday) || (column == 6 && mk.shadeSaturday) ||
         (mk.shadeHolidays && kind != HolidayKind::None);
}

}  // namespace tk
