// The largest holiday file: every date of 1583-01-01 .. 4045-12-31 once, shuffled
// (about 900,000 records, 7.2 MB). Reading and loading it, compacting it, looking up a
// month in it, and drawing a three-month page with it in both lists.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <random>
#include <vector>

#include "bench_support.h"
#include "holidays/holiday_compaction.h"
#include "holidays/holiday_tables.h"
#include "render/threemonth/threemonth_page.h"

namespace tk {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Every date once, as the editors write records, in a fixed shuffled order.
const std::vector<HolidayRecord>& EveryDate() {
  static const std::vector<HolidayRecord> records = [] {
    static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<HolidayRecord> out;
    for (int y = 1583; y <= 4045; ++y)
      for (int m = 1; m <= 12; ++m)
        for (int d = 1, days = length[m - 1] + (m == 2 && IsLeap(y)); d <= days; ++d)
          out.push_back(HolidayRecord::FromNumbers(y, m, d));
    std::mt19937 random(20240301);
    std::shuffle(out.begin(), out.end(), random);
    return out;
  }();
  return records;
}

const QByteArray& EveryDateBytes() {
  static const QByteArray bytes = HolidayFileBytes(EveryDate());
  return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

// A folder with the every-date file as both lists.
struct EveryDateFolder {
  QTemporaryDir dir;
  EveryDateFolder() {
    WriteFile(dir.filePath(kNationalHolidayFile), EveryDateBytes());
    WriteFile(dir.filePath(kSpecialHolidayFile), EveryDateBytes());
  }
};

void BM_HolidayReadEveryDateFile(benchmark::State& bs) {
  EveryDateFolder folder;
  const QString path = folder.dir.filePath(kSpecialHolidayFile);
  for (auto _ : bs) benchmark::DoNotOptimize(ReadHolidayFile(path).data());
  bs.counters["records"] = double(EveryDate().size());
}
BENCHMARK(BM_HolidayReadEveryDateFile)->Unit(benchmark::kMillisecond);

// Both lists, so twice the file.
void BM_HolidayLoadEveryDateTables(benchmark::State& bs) {
  EveryDateFolder folder;
  for (auto _ : bs) {
    HolidayTables t;
    LoadHolidayTables(t, folder.dir.path());
    benchmark::DoNotOptimize(t.specialHolidayYears.data());
  }
}
BENCHMARK(BM_HolidayLoadEveryDateTables)->Unit(benchmark::kMillisecond);

// The first n records of the shuffled list (all when n is 0).
void BM_HolidayCompactRecords(benchmark::State& bs) {
  const std::vector<HolidayRecord>& all = EveryDate();
  const size_t n = bs.range(0) ? std::min(size_t(bs.range(0)), all.size()) : all.size();
  const std::vector<HolidayRecord> records(all.begin(), all.begin() + qsizetype(n));
  for (auto _ : bs) {
    HolidayTables t;
    benchmark::DoNotOptimize(CompactHolidayRecords(t, records).keys.data());
  }
  bs.counters["records"] = double(n);
}
BENCHMARK(BM_HolidayCompactRecords)->Arg(262144)->Arg(0)->Unit(benchmark::kMillisecond);

// The editor's compaction of Kyuzitsu.dat: read, sort, refill the tables, replace the file.
void BM_HolidayCompactEveryDateFile(benchmark::State& bs) {
  QTemporaryDir dir;
  const QString path = dir.filePath(kSpecialHolidayFile);
  for (auto _ : bs) {
    bs.PauseTiming();
    WriteFile(path, EveryDateBytes());
    HolidayTables t;
    bs.ResumeTiming();
    if (CompactHolidayFile(t, HolidayListKind::Special, path) != int(EveryDate().size()))
      bs.SkipWithError("records lost");
  }
}
BENCHMARK(BM_HolidayCompactEveryDateFile)->Unit(benchmark::kMillisecond);

// What a month page asks: each of the 31 days of a month, the every-date file in both lists.
void BM_HolidayFindMonthEveryDate(benchmark::State& bs) {
  EveryDateFolder folder;
  HolidayTables t;
  LoadHolidayTables(t, folder.dir.path());
  for (auto _ : bs)
    for (int d = 1; d <= 31; ++d) benchmark::DoNotOptimize(FindHoliday(t, 2024, 3, d));
}
BENCHMARK(BM_HolidayFindMonthEveryDate)->Unit(benchmark::kMillisecond);

// The three-month page with every item, shaded, recorded with the every-date file as both
// lists in the working folder: each page loads the lists, then looks up each day.
void BM_HolidayThreeMonthPageEveryDate(benchmark::State& bs) {
  BenchRig rig({"YMDSEKROK.txt"});
  WriteFile(rig.dir.filePath(kNationalHolidayFile), EveryDateBytes());
  WriteFile(rig.dir.filePath(kSpecialHolidayFile), EveryDateBytes());
  rig.ShowEverything();
  ReadChosenMonth(rig.state);
  SetThreeMonthOrigin(rig.state);
  RecordPages(bs, [&](RecordingSurface& s) {
    DrawThreeMonthPage(rig.state, s, MonthGridMarking(DayMarking::ShadeSatHol), ThreeMonthTarget::Printer);
  });
  if (rig.state.holidays.specialCount != int(EveryDate().size()) + 1) bs.SkipWithError("lists not loaded");
}
BENCHMARK(BM_HolidayThreeMonthPageEveryDate)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
