#pragma once
// The holiday files (Saizitsu.dat, Kyuzitsu.dat), their 8-byte records, the
// in-memory tables and the look-up of one day.

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tk {

inline constexpr const char* kNationalHolidayFile = "Saizitsu.dat";
inline constexpr const char* kSpecialHolidayFile = "Kyuzitsu.dat";

// The largest holiday file read (every date of 1583 to 4045 once takes 7.2 MB); a
// larger one is refused as unreadable.
inline constexpr qsizetype kHolidayFileLimit = 8 * 1024 * 1024;

// One record: year 4 characters, month 2, day 2, left-justified and blank-padded.
// A blank year marks a deleted record.
struct HolidayRecord {
  QByteArray bytes = QByteArray(8, ' ');

  QString year() const { return QString::fromLatin1(bytes.constData(), 4); }
  QString month() const { return QString::fromLatin1(bytes.constData() + 4, 2); }
  QString day() const { return QString::fromLatin1(bytes.constData() + 6, 2); }
  bool isDeleted() const { return bytes.left(4) == "    "; }

  // Composes a record from field texts: each is cut to its width and blank-padded.
  static HolidayRecord FromFields(const QString& year, const QString& month, const QString& day);
  // Composes a record from numbers written in their plain decimal form.
  static HolidayRecord FromNumbers(double year, double month, double day);
  static HolidayRecord Deleted() { return HolidayRecord{}; }
};

// Failure to read or write a holiday file; what() names the file.
struct HolidayFileError : std::runtime_error {
  QString fileName;
  explicit HolidayFileError(const QString& file)
      : std::runtime_error(file.toStdString()), fileName(file) {}
};

// A whole-file replacement that failed; the old file is still as it was.
struct HolidayFileReplaceError : HolidayFileError {
  QString reason;  // the step that failed and why
  HolidayFileReplaceError(const QString& file, const QString& why) : HolidayFileError(file), reason(why) {}
};

// What the user is told when a holiday file could not be replaced.
QString HolidayFileNotSavedText(const QString& fileName);

// Reads every whole record of a file (a trailing partial record is ignored).
// A missing file reads as an empty list. A file above kHolidayFileLimit, or anything
// but a regular file under the name, is refused (HolidayFileError).
std::vector<HolidayRecord> ReadHolidayFile(const QString& path);

// The bytes of a holiday file as ReadHolidayFile reads them; none for a missing file.
std::optional<QByteArray> ReadHolidayFileBytes(const QString& path);

// The whole records in a holiday file's bytes.
std::vector<HolidayRecord> HolidayRecordsOf(const QByteArray& bytes);

// Writes one record in place at record number n (from 1); creates the file when missing.
// A file this user may not write, or anything but a regular file, is refused
// (HolidayFileError) before anything is written.
void WriteHolidayRecord(const QString& path, int n, const HolidayRecord& record);

// Blanks record n in place only when holds() accepts the record the file has there;
// the record compared is the record blanked. False, with nothing written, when the file
// is missing, holds no whole record n, or holds() refuses it. A file this user may not
// write, or anything but a regular file, is refused (HolidayFileError); a missing file
// is never made.
bool BlankHolidayRecordIf(const QString& path, int n, const std::function<bool(const HolidayRecord&)>& holds);

// The bytes of a holiday file holding the records.
QByteArray HolidayFileBytes(const std::vector<HolidayRecord>& records);

// Replaces the whole file by the records, through a temporary file renamed over it.
// Throws HolidayFileReplaceError, with the old file untouched, when any byte could
// not be written and flushed to the disk, or when the file may not be written.
void WriteHolidayFileAtomically(const QString& path, const std::vector<HolidayRecord>& records);

enum class HolidayKind { None, Special, National };

// The field texts of a loaded list, read once for the look-up: each distinct text with
// its value, and for entry k the texts its year, month and day were loaded with. The
// look-up takes a value from here only while the entry's string still shares that
// text's data (held here, so it cannot change under it) and reads any other string
// afresh, so whatever changes the lists needs no care of this.
struct HolidayListReading {
  static constexpr quint16 kNone = 0xffff;
  std::vector<QString> texts;  // at most kNone of them
  std::vector<double> values;
  std::vector<std::array<quint16, 3>> entries;
};

struct HolidayTables {
  HolidayRecord nationalHolidayRecord;
  HolidayRecord specialHolidayRecord;
  // Entry n holds the fields of record n of the file; index 0 is not used.
  std::vector<QString> nationalHolidayYears{QString()}, nationalHolidayMonths{QString()},
      nationalHolidayDays{QString()};
  std::vector<QString> specialHolidayYears{QString()}, specialHolidayMonths{QString()},
      specialHolidayDays{QString()};
  int nationalCount = 0;
  int specialCount = 0;

  // Used by the editors' compaction and by the built-in table.
  std::vector<double> nationalHolidaySerials, specialHolidaySerials;
  double fnaYear = 0, fnaMonth = 0, fnaDay = 0;
  std::array<QString, 25> holidayDateSlots;

  // Filled by LoadHolidayTables for FindHoliday.
  HolidayListReading nationalReading, specialReading;
};

// Loads Saizitsu.dat into the national arrays, then Kyuzitsu.dat into the special
// arrays, from the current directory (or dir when given). Each list holds its records
// at 1..N and one empty entry at N + 1, and the count is N + 1. Any list length loads.
// Throws HolidayFileError when a file exists but cannot be read.
void LoadHolidayTables(HolidayTables& tables, const QString& dir = QString());

// The list a day is in; a national match wins over a special one.
HolidayKind FindHoliday(const HolidayTables& tables, double year, double month, double day);

}  // namespace tk
