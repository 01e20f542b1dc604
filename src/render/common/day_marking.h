#pragma once
// How a layout marks weekend days and holidays, and the row marking shared by the
// pages with one row per day (day lists and business-trip sheets).

#include <QString>
#include <array>

#include "holidays/colours.h"
#include "holidays/holiday_tables.h"

namespace tk {

enum class DayMarking { None, SatRed, SatBlue, ShadeSatHol, ShadeHol, MarkSatHol, MarkHol };

// The first week runs from the 1st up to and including the first Saturday.
inline bool InFirstWeek(int day, int firstWeekday) { return day <= 7 - firstWeekday; }

// Weekday of day d (1-based) in a month whose 1st falls on firstWeekday (0 = Sunday).
inline int WeekdayOf(int day, int firstWeekday) { return (firstWeekday + day - 1) % 7; }

// What one day row gets: the colour of its mark slot, number and weekday name, the
// one-character mark (" ", "●" or "■"), and whether its strip is shaded.
struct DayRowMarking {
  Colour colour = ColourBlack;
  QString mark = QStringLiteral(" ");
  bool shaded = false;
};

// The row marking of a variant: weekday rule, then the holiday tests (special first,
// national wins), then the first-week override of the colour and mark variants.
DayRowMarking MarkDayRow(DayMarking variant, int weekday, bool firstWeek, HolidayKind kind);

// The day rows' weekday texts, Sunday first: " 日" .. " 土" when the Japanese weekday
// style is on, else "Sun" .. "Sat".
const std::array<QString, 7>& DayRowWeekdayNames(bool japanese);

inline const QString kWeekendMark = QStringLiteral("●");
inline const QString kHolidayMark = QStringLiteral("■");

}  // namespace tk
