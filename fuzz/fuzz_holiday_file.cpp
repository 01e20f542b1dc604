// The holiday files read into the tables, and the look-up of a day in them.
#include <cmath>

#include "app/numbers.h"
#include "fuzz_support.h"
#include "holidays/holiday_tables.h"

using namespace tk;

namespace {

bool Plain(double v) { return IsWhole(v) && std::fabs(v) < 1e15; }

// Every record of a list is found as the kind of that list, or as national.
void CheckFound(const HolidayTables& t, const std::vector<HolidayRecord>& records, HolidayKind kind) {
  for (size_t k = 0; k < records.size() && k < 16; ++k) {
    const HolidayRecord& r = records[k];
    const double y = ReadLenient(r.year()), m = ReadLenient(r.month()), d = ReadLenient(r.day());
    if (!Plain(y) || !Plain(m)) continue;
    const HolidayKind found = FindHoliday(t, y, m, d);
    FUZZ_CHECK(found == kind || found == HolidayKind::National);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte says how many records of the rest go to the national list.
  const QByteArray all = fuzz::Bytes(data, size);
  const qsizetype cut = size ? qMin(qsizetype(uint8_t(all[0])) * 8, all.size() - 1) : 0;
  const QByteArray national = all.mid(1, cut);
  const QByteArray special = all.mid(1 + cut);
  fuzz::WriteFile(fuzz::ScratchFile(kNationalHolidayFile), national);
  fuzz::WriteFile(fuzz::ScratchFile(kSpecialHolidayFile), special);

  const std::vector<HolidayRecord> nat = ReadHolidayFile(fuzz::ScratchFile(kNationalHolidayFile));
  const std::vector<HolidayRecord> spe = ReadHolidayFile(fuzz::ScratchFile(kSpecialHolidayFile));
  FUZZ_CHECK(qsizetype(nat.size()) == national.size() / 8);
  FUZZ_CHECK(qsizetype(spe.size()) == special.size() / 8);
  for (size_t k = 0; k < spe.size(); ++k) {
    const HolidayRecord& r = spe[k];
    FUZZ_CHECK(r.bytes == special.mid(qsizetype(k) * 8, 8));
    FUZZ_CHECK(HolidayRecord::FromFields(r.year(), r.month(), r.day()).bytes == r.bytes);
    FUZZ_CHECK(r.isDeleted() == r.bytes.startsWith("    "));
  }

  HolidayTables t;
  LoadHolidayTables(t, fuzz::ScratchDir());
  FUZZ_CHECK(t.nationalCount == int(nat.size()) + 1 && t.specialCount == int(spe.size()) + 1);
  FUZZ_CHECK(t.nationalHolidayYears.size() == nat.size() + 2 && t.specialHolidayDays.size() == spe.size() + 2);
  CheckFound(t, nat, HolidayKind::National);
  CheckFound(t, spe, HolidayKind::Special);
  return 0;
}
