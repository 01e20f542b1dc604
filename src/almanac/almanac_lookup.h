#pragma once
// The almanac file YMDSEKROK.txt and the look-up of one date in it.
//
// The file is code page 932 text, nine fields per record: the year-and-month key
// ("2024年3月"), the day ("5"), four fields not used, the solar term or seasonal day,
// the lunisolar month and day, the rokuyō. Fields end at a comma or at a line end, so
// a line of more or fewer than nine fields shifts every later record. Blanks before
// and after an unquoted field are dropped; a field may stand in double quotes, and
// then a comma inside belongs to it (a quote left open closes at the line end).
// Blank lines between records are skipped, and a last record that the file cuts
// short is dropped.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "app/app_state.h"

namespace tk {

inline constexpr const char* kAlmanacFile = "YMDSEKROK.txt";
// The largest almanac file read (the shipped one is 450 KB); a larger one is refused
// as unreadable.
inline constexpr qsizetype kAlmanacFileLimit = 64 * 1024 * 1024;
inline const QString kRokuyoUnset = QStringLiteral("六曜未設定");

// One record of the almanac file: fields[0] is the year-and-month key, fields[8] the rokuyō.
struct AlmanacRecord {
  std::array<QString, 9> fields;
};

// The records of almanac file bytes, in file order.
std::vector<AlmanacRecord> ParseAlmanacRecords(const QByteArray& bytes);

// The texts the pages print for a date: fields 7, 8 and 9 of its record.
struct AlmanacTexts {
  QString sekki;
  QString lunarDate;
  QString rokuyo;
  bool operator==(const AlmanacTexts&) const = default;
};

// Key texts of a date in their plain decimal form: "2024年3月" and "5".
QString AlmanacYearKey(double year, float month);
QString AlmanacDayKey(double day);

// The texts of the first record of YMDSEKROK.txt in the current directory whose first
// two fields equal the keys exactly; nothing when no record has them. A file that is
// missing, cannot be read, is no regular file or is above kAlmanacFileLimit stops the
// page (RenderStop, "YMDSEKROK.txt を読めません"). The parsed file is kept while the
// file opened is the same one (device and inode) with the same size and times.
std::optional<AlmanacTexts> FindAlmanacTexts(const QString& yearKey, const QString& dayKey);

// Looks up almanacYear, almanacMonth, almanacDay and sets sekkiText, lunarDateText
// and rokuyoText; a date without a record gets "", "" and "六曜未設定".
// Stops the page like FindAlmanacTexts.
void LookUpAlmanacDay(AlmanacDay& day);

// Drops the kept copy of the file; the next look-up reads it again.
void ForgetAlmanacFile();

// The lunisolar date as the pages print it: a leap month ("閏2月1日") as it stands,
// any other with "旧" before it, and nothing at all for an empty text.
QString LunarDateLabel(const QString& lunarDateText);

}  // namespace tk
