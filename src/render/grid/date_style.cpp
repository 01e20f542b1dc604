/*
 * Helpers shared by the grid pages. They read the weekday-style flags of the print settings,
 * supply Sunday-first weekday names and English month names, and choose a day number's colour from
 * the holiday tables. PlaceSmallPage writes originX and originY into the shared AppState, so a
 * page calls it before it reads the origin.
 */
#include "render/grid/date_style.h"

#include "render/common/renderer.h"

namespace tk {

bool JapaneseTitle(const PrintSettings& s) {
  return s.dateStyleWeekdayEnglish.IsOne() || s.dateStyleWeekdayJapanese.IsOne();
}

bool EnglishWeekdays(const PrintSettings& s) {
  return s.dateStyleWeekdayEnglish.IsOne() || s.dateStyleAllEnglish.IsOne();
}

const std::array<QString, 7>& WeekdayNames(bool english) {
  static const std::array<QString, 7> en = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                            QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                            QStringLiteral("Sat")};
  static const std::array<QString, 7> ja = {QStringLiteral("日"), QStringLiteral("月"), QStringLiteral("火"),
                                            QStringLiteral("水"), QStringLiteral("木"), QStringLiteral("金"),
                                            QStringLiteral("土")};
  return english ? en : ja;
}

QString EnglishMonthName(double month) {
  static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
  // The double is compared with each whole month, so a value such as 2.5 or 13 falls through to
  // the empty string.
  for (int m = 1; m <= 12; ++m)
    if (month == m) return QString::fromLatin1(names[m - 1]);
  return QString();
}

Colour DayColour(const HolidayTables& tables, double year, double month, int day, Colour weekdayColour) {
  // The holiday colour replaces the weekday colour entirely: a national holiday on a Saturday
  // prints magenta, not blue.
  switch (FindHoliday(tables, year, month, day)) {
    case HolidayKind::National: return ColourMagenta;
    case HolidayKind::Special: return ColourOrange;
    case HolidayKind::None: break;
  }
  return weekdayColour;
}

void PlaceSmallPage(AppState& st, int orientation) {
  const bool landscape = orientation == 2;
  const double left = ReadMargin(st.boxes.form6Text2);
  const double top = ReadMargin(st.boxes.form6Text1);
  // Example: landscape with left margin 21.5 gives originX = 24 + 10 = 34; portrait with top
  // margin 42 gives originY = 17 + 10 = 27.
  st.origin.originX = (landscape ? 24 : 6) + left / 2.15;
  st.origin.originY = (landscape ? 6 : 17) + top / 4.2;
}

}  // namespace tk
