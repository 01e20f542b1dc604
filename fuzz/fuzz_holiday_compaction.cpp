// The compaction of a holiday file: deleted records dropped, the rest sorted by date
// and written back whole.
#include <algorithm>
#include <cmath>

#include "fuzz_support.h"
#include "holidays/holiday_compaction.h"

using namespace tk;

namespace {

std::vector<QByteArray> SortedBytes(const std::vector<HolidayRecord>& records) {
  std::vector<QByteArray> out;
  for (const HolidayRecord& r : records)
    if (!r.isDeleted()) out.push_back(r.bytes);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = fuzz::ScratchFile(kSpecialHolidayFile);
  const QByteArray input = fuzz::Bytes(data, size);
  fuzz::WriteFile(path, input);
  const std::vector<HolidayRecord> before = ReadHolidayFile(path);

  HolidayTables t;
  const int n = CompactHolidayFile(t, HolidayListKind::Special, path);
  const std::vector<HolidayRecord> after = ReadHolidayFile(path);
  const QByteArray written = fuzz::ReadFile(path);

  // The same records less the deleted ones, nothing else, in the file and the tables.
  FUZZ_CHECK(n == int(after.size()));
  FUZZ_CHECK(written.size() == qsizetype(n) * 8);
  FUZZ_CHECK(SortedBytes(before) == SortedBytes(after));
  bool comparable = true, ordered = true;
  for (int i = 1; i <= n; ++i) {
    const HolidayRecord& r = after[size_t(i - 1)];
    FUZZ_CHECK(!r.isDeleted());
    FUZZ_CHECK(t.specialHolidayYears[size_t(i)] == r.year() && t.specialHolidayMonths[size_t(i)] == r.month() &&
               t.specialHolidayDays[size_t(i)] == r.day());
    const double key = t.specialHolidaySerials[size_t(i)];
    HolidayTables scratch;
    const double expected = HolidaySortKey(scratch, r.year(), r.month(), r.day());
    FUZZ_CHECK(key == expected || (std::isnan(key) && std::isnan(expected)));
    if (std::isnan(key)) comparable = false;
    if (i > 1 && t.specialHolidaySerials[size_t(i - 1)] > key) ordered = false;
  }

  // Keys that all compare come out in ascending order, and the sorted file compacts to itself.
  if (comparable) {
    FUZZ_CHECK(ordered);
    HolidayTables again;
    FUZZ_CHECK(CompactHolidayFile(again, HolidayListKind::Special, path) == n);
    FUZZ_CHECK(fuzz::ReadFile(path) == written);
  }
  return 0;
}
