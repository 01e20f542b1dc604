#include "holidays/holiday_compaction.h"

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

std::vector<size_t> SelectionSortOrder(std::vector<double> keys) {
  const size_t n = keys.size();
  std::vector<size_t> from(n);
  for (size_t i = 0; i < n; ++i) from[i] = i;
  if (n < 2) return from;

  // A tournament tree over the places: each node holds the place the scan would pick
  // among the places below it that are not settled yet (none when there are none).
  const size_t none = n;
  size_t leaves = 1;
  while (leaves < n) leaves *= 2;
  std::vector<size_t> tree(2 * leaves, none);
  // a lies before b. The later place wins only with a strictly smaller key, or as a
  // number against a NaN (a scan that starts on a number never moves to a NaN).
  auto pick = [&](size_t a, size_t b) {
    if (a == none) return b;
    if (b == none) return a;
    return keys[b] < keys[a] || (std::isnan(keys[a]) && !std::isnan(keys[b])) ? b : a;
  };
  auto update = [&](size_t place) {
    for (size_t node = (leaves + place) / 2; node >= 1; node /= 2)
      tree[node] = pick(tree[2 * node], tree[2 * node + 1]);
  };
  for (size_t i = 0; i < n; ++i) tree[leaves + i] = i;
  for (size_t node = leaves - 1; node >= 1; --node) tree[node] = pick(tree[2 * node], tree[2 * node + 1]);

  for (size_t i = 0; i + 1 < n; ++i) {
    // Nothing is smaller than a NaN, so a scan from a NaN stays where it starts.
    const size_t p = std::isnan(keys[i]) ? i : tree[1];
    tree[leaves + i] = none;
    if (p != i) {
      std::swap(keys[i], keys[p]);
      std::swap(from[i], from[p]);
      update(p);
    }
    update(i);
  }
  return from;
}

CompactedHolidays CompactHolidayRecords(HolidayTables& t, const std::vector<HolidayRecord>& records) {
  std::vector<HolidayRecord> kept;
  std::vector<double> keys;
  for (const HolidayRecord& r : records)
    if (!r.isDeleted()) kept.push_back(r);
  keys.reserve(kept.size());
  for (const HolidayRecord& r : kept) keys.push_back(HolidaySortKey(t, r.year(), r.month(), r.day()));

  const std::vector<size_t> from = SelectionSortOrder(keys);
  CompactedHolidays out;
  out.records.reserve(kept.size());
  out.keys.reserve(kept.size());
  for (size_t k : from) {
    out.records.push_back(std::move(kept[k]));
    out.keys.push_back(keys[k]);
  }
  return out;
}

int CompactHolidayFile(HolidayTables& t, HolidayListKind kind, const QString& path) {
  const std::optional<QByteArray> stored = ReadHolidayFileBytes(path);
  const std::vector<HolidayRecord> read = HolidayRecordsOf(stored.value_or(QByteArray()));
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
  if (n > 0 || stored) {
    if (!stored || *stored != HolidayFileBytes(sorted.records)) WriteHolidayFileAtomically(path, sorted.records);
  }
  if (n > 0) list.buffer = sorted.records.back();
  return int(n);
}

}  // namespace tk
