#include "holidays/holiday_tables.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "app/file_replace.h"
#include "app/input_file.h"
#include "app/numbers.h"

namespace tk {

namespace {

QByteArray Field(const QString& text, int width) {
  QByteArray b = text.toLatin1().left(width);
  while (b.size() < width) b.append(' ');
  return b;
}

QString Joined(const QString& dir, const char* name) {
  return dir.isEmpty() ? QString::fromLatin1(name) : QDir(dir).filePath(QString::fromLatin1(name));
}

void LoadList(const QString& path, std::vector<QString>& years, std::vector<QString>& months,
              std::vector<QString>& days, int& count, HolidayRecord& buffer) {
  const std::vector<HolidayRecord> records = ReadHolidayFile(path);
  years.assign(1, QString());
  months.assign(1, QString());
  days.assign(1, QString());
  for (const HolidayRecord& r : records) {
    years.push_back(r.year());
    months.push_back(r.month());
    days.push_back(r.day());
  }
  // The read past the end stores one empty entry, which matches no day.
  years.push_back(QString());
  months.push_back(QString());
  days.push_back(QString());
  count = int(records.size()) + 1;
  if (!records.empty()) buffer = records.back();
}

bool Matches(const QString& y, const QString& m, const QString& d, double year, double month, double day) {
  return ReadLenient(y) == year && ReadLenient(m) == month && ReadLenient(d) == day;
}

}  // namespace

HolidayRecord HolidayRecord::FromFields(const QString& year, const QString& month, const QString& day) {
  HolidayRecord r;
  r.bytes = Field(year, 4) + Field(month, 2) + Field(day, 2);
  return r;
}

HolidayRecord HolidayRecord::FromNumbers(double year, double month, double day) {
  return FromFields(PlainText(year), PlainText(month), PlainText(day));
}

std::vector<HolidayRecord> ReadHolidayFile(const QString& path) {
  std::vector<HolidayRecord> out;
  const InputBytes in = ReadInputFile(path, kHolidayFileLimit);
  if (in.failure == FileFailure::Missing) return out;
  if (in.failure != FileFailure::None) throw HolidayFileError(QFileInfo(path).fileName());
  const QByteArray& all = in.bytes;
  out.reserve(all.size() / 8);
  for (qsizetype off = 0; off + 8 <= all.size(); off += 8) {
    HolidayRecord r;
    r.bytes = all.mid(off, 8);
    out.push_back(r);
  }
  return out;
}

void WriteHolidayRecord(const QString& path, int n, const HolidayRecord& record) {
  const HolidayFileError refused(QFileInfo(path).fileName());
  // A file this user may not write is never touched, whatever the superuser may do.
  if (!MayReplace(path)) throw refused;
  if (n < 1 || record.bytes.size() < 8) throw refused;
  CheckedFile f(path, O_RDWR | O_CREAT, 0666);
  if (!f.ok()) throw refused;
  const off_t offset = off_t(n - 1) * 8;
  qsizetype done = 0;
  while (done < 8) {
    const ssize_t w = ::pwrite(f.fd(), record.bytes.constData() + done, size_t(8 - done), offset + done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) throw refused;
    done += w;
  }
  if (!f.Close()) throw refused;
}

QByteArray HolidayFileBytes(const std::vector<HolidayRecord>& records) {
  QByteArray bytes;
  bytes.reserve(qsizetype(records.size()) * 8);
  for (const HolidayRecord& r : records) {
    QByteArray record = r.bytes.left(8);
    while (record.size() < 8) record.append(' ');
    bytes += record;
  }
  return bytes;
}

void WriteHolidayFileAtomically(const QString& path, const std::vector<HolidayRecord>& records) {
  QString why;
  if (!ReplaceFileContents(path, HolidayFileBytes(records), &why))
    throw HolidayFileReplaceError(QFileInfo(path).fileName(), why);
}

QString HolidayFileNotSavedText(const QString& fileName) {
  return fileName + QStringLiteral(" を保存できません(元のファイルはそのままです)");
}

void LoadHolidayTables(HolidayTables& t, const QString& dir) {
  LoadList(Joined(dir, kNationalHolidayFile), t.nationalHolidayYears, t.nationalHolidayMonths,
           t.nationalHolidayDays, t.nationalCount, t.nationalHolidayRecord);
  LoadList(Joined(dir, kSpecialHolidayFile), t.specialHolidayYears, t.specialHolidayMonths,
           t.specialHolidayDays, t.specialCount, t.specialHolidayRecord);
}

HolidayKind FindHoliday(const HolidayTables& t, double year, double month, double day) {
  // The year and month take part as their decimal text read back.
  const double y = ReadLenient(PlainText(year));
  const double m = ReadLenient(PlainText(month));
  HolidayKind kind = HolidayKind::None;
  for (int k = 1; k <= t.specialCount && k < int(t.specialHolidayYears.size()); ++k) {
    if (Matches(t.specialHolidayYears[k], t.specialHolidayMonths[k], t.specialHolidayDays[k], y, m, day)) {
      kind = HolidayKind::Special;
      break;
    }
  }
  for (int k = 1; k <= t.nationalCount && k < int(t.nationalHolidayYears.size()); ++k) {
    if (Matches(t.nationalHolidayYears[k], t.nationalHolidayMonths[k], t.nationalHolidayDays[k], y, m, day)) {
      kind = HolidayKind::National;
      break;
    }
  }
  return kind;
}

}  // namespace tk
