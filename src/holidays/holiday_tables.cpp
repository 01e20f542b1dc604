#include "holidays/holiday_tables.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "files/file_replace.h"
#include "files/input_file.h"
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

// Equal field texts share one string, read once: a long list repeats few texts (every
// date of 1583 to 4045 has 2,463 year texts, 12 month texts and 31 day texts).
class ListReader {
 public:
  explicit ListReader(HolidayListReading& reading) : reading_(reading) {}

  // The text of a field and its place in the reading (kNone past the most it keeps).
  QString Text(const char* bytes, int width, quint16& id) {
    quint64 code = quint64(width) << 32;
    for (int i = 0; i < width; ++i) code |= quint64(uchar(bytes[i])) << (8 * i);
    const auto known = ids_.constFind(code);
    if (known != ids_.constEnd()) {
      id = *known;
      return reading_.texts[*known];
    }
    const QString text = QString::fromLatin1(bytes, width);
    id = HolidayListReading::kNone;
    if (reading_.texts.size() < HolidayListReading::kNone) {
      id = quint16(reading_.texts.size());
      ids_.insert(code, id);
      reading_.texts.push_back(text);
      reading_.values.push_back(ReadLenient(text));
    }
    return text;
  }

 private:
  HolidayListReading& reading_;
  QHash<quint64, quint16> ids_;
};

void LoadList(const QString& path, std::vector<QString>& years, std::vector<QString>& months,
              std::vector<QString>& days, int& count, HolidayRecord& buffer, HolidayListReading& reading) {
  const std::vector<HolidayRecord> records = ReadHolidayFile(path);
  for (std::vector<QString>* list : {&years, &months, &days}) {
    list->clear();
    list->reserve(records.size() + 2);
    list->emplace_back();
  }
  reading.texts.clear();
  reading.values.clear();
  reading.entries.clear();
  reading.entries.reserve(records.size() + 2);
  reading.entries.push_back({HolidayListReading::kNone, HolidayListReading::kNone, HolidayListReading::kNone});
  ListReader reader(reading);
  for (const HolidayRecord& r : records) {
    std::array<quint16, 3> ids{HolidayListReading::kNone, HolidayListReading::kNone, HolidayListReading::kNone};
    if (r.bytes.size() == 8) {
      const char* bytes = r.bytes.constData();
      years.push_back(reader.Text(bytes, 4, ids[0]));
      months.push_back(reader.Text(bytes + 4, 2, ids[1]));
      days.push_back(reader.Text(bytes + 6, 2, ids[2]));
    } else {
      years.push_back(r.year());
      months.push_back(r.month());
      days.push_back(r.day());
    }
    reading.entries.push_back(ids);
  }
  // The read past the end stores one empty entry, which matches no day.
  years.push_back(QString());
  months.push_back(QString());
  days.push_back(QString());
  count = int(records.size()) + 1;
  if (!records.empty()) buffer = records.back();
}

// Field f of entry k as ReadLenient reads it: the value read at the load while the
// string still is the text loaded there.
double FieldValue(const HolidayListReading& reading, size_t k, int f, const QString& text) {
  if (k < reading.entries.size()) {
    const quint16 id = reading.entries[k][size_t(f)];
    if (id < reading.texts.size()) {
      const QString& loaded = reading.texts[id];
      if (loaded.constData() == text.constData() && loaded.size() == text.size()) return reading.values[id];
    }
  }
  return ReadLenient(text);
}

// Whether an entry of a list, from 1 up to count, has fields that read as the date.
bool ListHas(const std::vector<QString>& years, const std::vector<QString>& months, const std::vector<QString>& days,
             int count, const HolidayListReading& reading, double year, double month, double day) {
  const size_t end = std::min({size_t(std::max(count, 0)) + 1, years.size(), months.size(), days.size()});
  for (size_t k = 1; k < end; ++k) {
    if (FieldValue(reading, k, 0, years[k]) == year && FieldValue(reading, k, 1, months[k]) == month &&
        FieldValue(reading, k, 2, days[k]) == day)
      return true;
  }
  return false;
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

std::optional<QByteArray> ReadHolidayFileBytes(const QString& path) {
  InputBytes in = ReadInputFile(path, kHolidayFileLimit);
  if (in.failure == FileFailure::Missing) return std::nullopt;
  if (in.failure != FileFailure::None) throw HolidayFileError(QFileInfo(path).fileName());
  return std::move(in.bytes);
}

std::vector<HolidayRecord> HolidayRecordsOf(const QByteArray& all) {
  std::vector<HolidayRecord> out;
  out.reserve(size_t(all.size() / 8));
  for (qsizetype off = 0; off + 8 <= all.size(); off += 8) out.push_back(HolidayRecord{all.mid(off, 8)});
  return out;
}

std::vector<HolidayRecord> ReadHolidayFile(const QString& path) {
  return HolidayRecordsOf(ReadHolidayFileBytes(path).value_or(QByteArray()));
}

namespace {

// Writes the record's 8 bytes at record n of the file open at fd; false when the system
// does not take them all.
bool PutRecord(int fd, int n, const HolidayRecord& record) {
  const off_t offset = off_t(n - 1) * 8;
  qsizetype done = 0;
  while (done < 8) {
    const ssize_t w = ::pwrite(fd, record.bytes.constData() + done, size_t(8 - done), offset + done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += w;
  }
  return true;
}

}  // namespace

void WriteHolidayRecord(const QString& path, int n, const HolidayRecord& record) {
  const HolidayFileError refused(QFileInfo(path).fileName());
  if (n < 1 || record.bytes.size() < 8) throw refused;
  // The file checked is the file written: a file this user may not write over (as a
  // save may not) is never touched, whatever the superuser may do, and a missing one
  // is made only where it was found missing.
  CheckedFile f(path, O_WRONLY | O_CREAT, 0666);
  if (!f.ok() || !PutRecord(f.fd(), n, record) || !f.Close()) throw refused;
}

bool BlankHolidayRecordIf(const QString& path, int n, const std::function<bool(const HolidayRecord&)>& holds) {
  const HolidayFileError refused(QFileInfo(path).fileName());
  if (n < 1) return false;
  // One descriptor for the read and the write: nothing put in the file's place between
  // them is written.
  CheckedFile f(path, O_RDWR);
  if (f.failure() == FileFailure::Missing) return false;
  if (!f.ok()) throw refused;
  const off_t offset = off_t(n - 1) * 8;
  HolidayRecord held;
  qsizetype got = 0;
  while (got < 8) {
    const ssize_t r = ::pread(f.fd(), held.bytes.data() + got, size_t(8 - got), offset + got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) throw refused;
    if (r == 0) return false;  // the file ends before the record does
    got += r;
  }
  if (!holds(held)) return false;
  if (!PutRecord(f.fd(), n, HolidayRecord::Deleted()) || !f.Close()) throw refused;
  return true;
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
           t.nationalHolidayDays, t.nationalCount, t.nationalHolidayRecord, t.nationalReading);
  LoadList(Joined(dir, kSpecialHolidayFile), t.specialHolidayYears, t.specialHolidayMonths,
           t.specialHolidayDays, t.specialCount, t.specialHolidayRecord, t.specialReading);
}

HolidayKind FindHoliday(const HolidayTables& t, double year, double month, double day) {
  // The year and month take part as their decimal text read back.
  const double y = ReadLenient(PlainText(year));
  const double m = ReadLenient(PlainText(month));
  if (ListHas(t.nationalHolidayYears, t.nationalHolidayMonths, t.nationalHolidayDays, t.nationalCount,
              t.nationalReading, y, m, day))
    return HolidayKind::National;
  if (ListHas(t.specialHolidayYears, t.specialHolidayMonths, t.specialHolidayDays, t.specialCount,
              t.specialReading, y, m, day))
    return HolidayKind::Special;
  return HolidayKind::None;
}

}  // namespace tk
