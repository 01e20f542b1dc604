#include "holidays/holiday_compaction.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <utility>

#include "app/numbers.h"

namespace tk {

namespace {

struct ListTables {
  std::vector<QString>& years;
  std::vector<QString>& months;
  std::vector<QString>& days;
  std::vector<double>& keys;
  HolidayRecord& buffer;
};

ListTables TablesOf(HolidayTables& t, HolidayListKind kind) {
  if (kind == HolidayListKind::National)
    return {t.nationalHolidayYears, t.nationalHolidayMonths, t.nationalHolidayDays, t.nationalHolidaySerials,
            t.nationalHolidayRecord};
  return {t.specialHolidayYears, t.specialHolidayMonths, t.specialHolidayDays, t.specialHolidaySerials,
          t.specialHolidayRecord};
}

template <typename T>
void GrowTo(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(size);
}

}  // namespace

QString HolidayFileName(HolidayListKind kind) {
  return QString::fromLatin1(kind == HolidayListKind::National ? kNationalHolidayFile : kSpecialHolidayFile);
}

double FNA(double year, double month, double day) {
  return std::floor(365.25 * year) - std::floor(year / 100) + std::floor(year / 400) + std::floor(30.6001 * month) +
         day - 478164;
}

double HolidaySortKey(HolidayTables& t, const QString& year, const QString& month, const QString& day) {
  const double y = ReadLenient(year);
  const double m = ReadLenient(month);
  const double d = ReadLenient(day);
  if (m == 1 || m == 2) {
    t.fnaYear = y - 1;
    t.fnaMonth = m + 13;
  } else {
    t.fnaYear = y;
    t.fnaMonth = m + 1;
  }
  t.fnaDay = d;
  return FNA(t.fnaYear, t.fnaMonth, t.fnaDay);
}

CompactedHolidays CompactHolidayRecords(HolidayTables& t, const std::vector<HolidayRecord>& records) {
  CompactedHolidays out;
  for (const HolidayRecord& r : records)
    if (!r.isDeleted()) out.records.push_back(r);
  out.keys.reserve(out.records.size());
  for (const HolidayRecord& r : out.records) out.keys.push_back(HolidaySortKey(t, r.year(), r.month(), r.day()));

  // Selection sort: the first strictly smallest key of i..n-1 is swapped into place i.
  const size_t n = out.records.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t p = i;
    for (size_t j = i + 1; j < n; ++j)
      if (out.keys[j] < out.keys[p]) p = j;
    if (p != i) {
      std::swap(out.keys[i], out.keys[p]);
      std::swap(out.records[i], out.records[p]);
    }
  }
  return out;
}

int CompactHolidayFile(HolidayTables& t, HolidayListKind kind, const QString& path) {
  const std::vector<HolidayRecord> read = ReadHolidayFile(path);
  ListTables list = TablesOf(t, kind);
  if (!read.empty()) list.buffer = read.back();

  const CompactedHolidays sorted = CompactHolidayRecords(t, read);
  const size_t n = sorted.records.size();
  GrowTo(list.years, n + 1);
  GrowTo(list.months, n + 1);
  GrowTo(list.days, n + 1);
  GrowTo(list.keys, n + 1);
  for (size_t i = 0; i < n; ++i) {
    const HolidayRecord& r = sorted.records[i];
    list.years[i + 1] = r.year();
    list.months[i + 1] = r.month();
    list.days[i + 1] = r.day();
    list.keys[i + 1] = sorted.keys[i];
  }

  // One write of the sorted result replaces the old file whole. A missing file with
  // nothing to keep stays missing, and a file that already holds the result is left
  // alone (a full disk or a read-only file then never keeps the user in the editor).
  if (n > 0 || QFile::exists(path)) {
    // The records read are the file's whole records; its size tells a partial one.
    const QByteArray bytes = HolidayFileBytes(sorted.records);
    const bool same = QFileInfo(path).size() == bytes.size() && HolidayFileBytes(read) == bytes;
    if (!same) WriteHolidayFileAtomically(path, sorted.records);
  }
  if (n > 0) list.buffer = sorted.records.back();
  return int(n);
}

}  // namespace tk
