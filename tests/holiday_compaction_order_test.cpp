// The compaction's order against the plain selection sort it replaces: the same
// records, keys and date fields, swap for swap, on lists full of ties and odd texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "holidays/holiday_compaction.h"
#include "holidays/holiday_tables.h"

namespace tk {
namespace {

// The compaction as a selection sort: each pass swaps the first strictly smallest key
// of i..n-1 into place i.
CompactedHolidays ReferenceCompaction(HolidayTables& t, const std::vector<HolidayRecord>& records) {
  CompactedHolidays out;
  for (const HolidayRecord& r : records)
    if (!r.isDeleted()) out.records.push_back(r);
  for (const HolidayRecord& r : out.records) out.keys.push_back(HolidaySortKey(t, r.year(), r.month(), r.day()));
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

// The same scan over bare keys: where each key ends up.
std::vector<size_t> ReferenceOrder(std::vector<double> keys) {
  std::vector<size_t> from(keys.size());
  for (size_t i = 0; i < from.size(); ++i) from[i] = i;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    size_t p = i;
    for (size_t j = i + 1; j < keys.size(); ++j)
      if (keys[j] < keys[p]) p = j;
    std::swap(keys[i], keys[p]);
    std::swap(from[i], from[p]);
  }
  return from;
}

// Field texts that read as a date, as another date or as nothing useful.
const char* const kYears[] = {"2024", "2023", "2024", "1583", "4045", "2 24", "&H1F", "&O17", "&7E ", "abcd",
                              "1e3 ", "9e99", "-9e9", "-1  ", ".5  ", "+202", "0024", "24  ", "\t202", "    "};
const char* const kMonths[] = {"1 ", "2 ", "3 ", "12", "13", "0 ", "-1", "3.", ".9", "&H", "e3", "x ", "  ", "\t2"};
const char* const kDays[] = {"1 ", "29", "30", "31", "0 ", "99", "1.", "-5", "&7", "zz", "  ", "2\t", "9e", "1e"};

template <size_t N>
const char* Pick(std::mt19937& random, const char* const (&texts)[N]) {
  return texts[random() % N];
}

// A list of n records, some deleted. With few distinct dates most keys are shared.
std::vector<HolidayRecord> RandomList(std::mt19937& random, size_t n, bool fewDates) {
  std::vector<HolidayRecord> out;
  std::vector<HolidayRecord> few;
  for (int k = 0; k < 4; ++k) few.push_back(HolidayRecord::FromFields(Pick(random, kYears), Pick(random, kMonths),
                                                                      Pick(random, kDays)));
  static const char kAlphabet[] = " 0123456789&HhOoEeDd.-+\tA";
  for (size_t i = 0; i < n; ++i) {
    const unsigned roll = random() % 20;
    HolidayRecord r;
    if (roll == 0) {
      r = HolidayRecord::Deleted();
    } else if (roll == 1) {
      for (char& c : r.bytes) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
    } else if (fewDates) {
      r = few[random() % few.size()];
    } else {
      r = HolidayRecord::FromFields(Pick(random, kYears), Pick(random, kMonths), Pick(random, kDays));
    }
    out.push_back(r);
  }
  return out;
}

QByteArray AllBytes(const std::vector<HolidayRecord>& records) {
  QByteArray out;
  for (const HolidayRecord& r : records) out += r.bytes;
  return out;
}

std::vector<uint64_t> Bits(const std::vector<double>& keys) {
  std::vector<uint64_t> out;
  for (double k : keys) out.push_back(std::bit_cast<uint64_t>(k));
  return out;
}

// The records and keys of both, and the date fields the tables are left with.
void ExpectSameCompaction(const std::vector<HolidayRecord>& list) {
  HolidayTables expectedTables, gotTables;
  const CompactedHolidays expected = ReferenceCompaction(expectedTables, list);
  const CompactedHolidays got = CompactHolidayRecords(gotTables, list);
  ASSERT_EQ(got.records.size(), expected.records.size());
  EXPECT_EQ(AllBytes(got.records), AllBytes(expected.records));
  EXPECT_EQ(Bits(got.keys), Bits(expected.keys));
  EXPECT_EQ(std::bit_cast<uint64_t>(gotTables.fnaYear), std::bit_cast<uint64_t>(expectedTables.fnaYear));
  EXPECT_EQ(std::bit_cast<uint64_t>(gotTables.fnaMonth), std::bit_cast<uint64_t>(expectedTables.fnaMonth));
  EXPECT_EQ(std::bit_cast<uint64_t>(gotTables.fnaDay), std::bit_cast<uint64_t>(expectedTables.fnaDay));
}

// True when the selection sort's order of equal keys differs from their first order.
bool TiesPermuted(const std::vector<HolidayRecord>& list) {
  HolidayTables t;
  const CompactedHolidays sorted = ReferenceCompaction(t, list);
  CompactedHolidays stable;
  for (const HolidayRecord& r : list)
    if (!r.isDeleted()) stable.records.push_back(r);
  std::vector<std::pair<double, QByteArray>> keyed;
  for (const HolidayRecord& r : stable.records)
    keyed.emplace_back(HolidaySortKey(t, r.year(), r.month(), r.day()), r.bytes);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QByteArray stableBytes;
  for (const auto& k : keyed) stableBytes += k.second;
  return stableBytes != AllBytes(sorted.records);
}

TEST(CompactionOrder, RandomListsMatchTheSelectionSort) {
  std::mt19937 random(7001);
  int permuted = 0;
  for (int round = 0; round < 300; ++round) {
    const size_t n = round < 40 ? size_t(round) : random() % 2001;
    const bool fewDates = round % 2 == 0;
    const std::vector<HolidayRecord> list = RandomList(random, n, fewDates);
    SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " records");
    ExpectSameCompaction(list);
    if (HasFatalFailure()) return;
    if (n <= 400 && TiesPermuted(list)) ++permuted;
  }
  // The lists do reach the order a stable sort would not give.
  EXPECT_GT(permuted, 10);
}

TEST(CompactionOrder, LargeSeededLists) {
  struct Case {
    unsigned seed;
    size_t n;
    bool fewDates;
  } cases[] = {{11, 5000, true}, {12, 5000, false}, {13, 20000, true}, {14, 20000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.n << " records");
    std::mt19937 random(c.seed);
    ExpectSameCompaction(RandomList(random, c.n, c.fewDates));
  }
}

TEST(CompactionOrder, EveryDateOfYearsShuffledWithRepeats) {
  // Real dates as the editors write them, each year's dates twice, shuffled.
  std::vector<HolidayRecord> list;
  for (int y = 2019; y <= 2026; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 31; ++d)
        for (int copy = 0; copy < 2; ++copy) list.push_back(HolidayRecord::FromNumbers(y, m, d));
  std::mt19937 random(42);
  std::shuffle(list.begin(), list.end(), random);
  ExpectSameCompaction(list);
}

TEST(CompactionOrder, KeysBeyondTheFieldsFollowTheScan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<double> keys;
  } cases[] = {
      {"empty", {}},
      {"one", {3}},
      {"ties", {2, 1, 2, 1, 1, 2, 0, 2}},
      {"signed zeros tie", {0.0, -0.0, 1, -0.0, 0.0}},
      {"infinities", {inf, -inf, 5, inf, -inf, 0}},
      {"a NaN first stays first", {nan, 3, 1, 2}},
      {"a NaN later is never taken", {3, nan, 1, nan, 2}},
      {"a NaN moved to the front stays there", {2, 1, nan, 0, 1}},
      {"only NaNs", {nan, nan, nan}},
      {"NaNs among ties and infinities", {1, nan, inf, 1, nan, -inf, 1, nan, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SelectionSortOrder(c.keys), ReferenceOrder(c.keys));
  }

  std::mt19937 random(99);
  const double values[] = {nan, inf, -inf, 0.0, -0.0, 1, 2, 3, 1e300};
  for (int round = 0; round < 400; ++round) {
    std::vector<double> keys(random() % 60);
    for (double& k : keys) k = values[random() % std::size(values)];
    SCOPED_TRACE(testing::Message() << "round " << round);
    ASSERT_EQ(SelectionSortOrder(keys), ReferenceOrder(keys));
  }
}

}  // namespace
}  // namespace tk
