/*
 * Turns a day's weekday, first-week flag and holiday kind into its row colour, mark and shading
 * for each marking variant. It also supplies the weekday names for day rows.
 */
#include "render/common/day_marking.h"

namespace tk {

DayRowMarking MarkDayRow(DayMarking variant, int weekday, bool firstWeek, HolidayKind kind) {
  DayRowMarking m;
  const bool sunday = weekday == 0, saturday = weekday == 6;
  const bool holiday = kind != HolidayKind::None;
  switch (variant) {
    case DayMarking::SatRed:
    case DayMarking::SatBlue:
      // Later assignments override earlier ones. A Saturday national holiday under SatBlue ends
      // magenta, while a first-week Sunday stays red even when it is a holiday.
      if (sunday) m.colour = ColourRed;
      if (saturday) m.colour = variant == DayMarking::SatRed ? ColourRed : ColourBlue;
      if (kind == HolidayKind::Special) m.colour = ColourOrange;
      if (kind == HolidayKind::National) m.colour = ColourMagenta;
      if (firstWeek && sunday) m.colour = ColourRed;
      break;
    case DayMarking::MarkSatHol:
    case DayMarking::MarkHol: {
      const bool satIsWeekend = variant == DayMarking::MarkSatHol;
      // The holiday mark replaces the weekend mark, then Sunday takes ● back. A Monday holiday
      // gets ■. A Saturday holiday gets ■, except in the first week under MarkSatHol, where it
      // gets ●.
      if (sunday || (saturday && satIsWeekend)) m.mark = kWeekendMark;
      if (holiday) m.mark = kHolidayMark;
      if (sunday) m.mark = kWeekendMark;
      if (saturday && satIsWeekend && firstWeek) m.mark = kWeekendMark;
      break;
    }
    case DayMarking::ShadeSatHol:
      // The shading variants set only shaded, so the colour stays black and the mark a space.
      m.shaded = sunday || saturday || holiday;
      break;
    case DayMarking::ShadeHol:
      m.shaded = sunday || holiday;
      break;
    case DayMarking::None:
      break;
  }
  return m;
}

const std::array<QString, 7>& DayRowWeekdayNames(bool japanese) {
  static const std::array<QString, 7> ja = {
      QStringLiteral(" 日"), QStringLiteral(" 月"), QStringLiteral(" 火"), QStringLiteral(" 水"),
      QStringLiteral(" 木"), QStringLiteral(" 金"), QStringLiteral(" 土")};
  static const std::array<QString, 7> en = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                            QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                            QStringLiteral("Sat")};
  // Both arrays are function statics, so the returned reference stays valid for the whole run.
  return japanese ? ja : en;
}

}  // namespace tk
