// The day look-up against the plain reading of every entry's three texts, on lists of
// odd texts, and after the tables change in every way the program or a caller changes them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "app/numbers.h"
#include "holidays/builtin_holidays.h"
#include "holidays/holiday_compaction.h"
#include "holidays/holiday_tables.h"
#include "test_support.h"

namespace tk {
namespace {

// The look-up as a plain scan: each entry's texts read with ReadLenient.
HolidayKind ReferenceFind(const HolidayTables& t, double year, double month, double day) {
  const double y = ReadLenient(PlainText(year));
  const double m = ReadLenient(PlainText(month));
  auto matches = [&](const QString& ys, const QString& ms, const QString& ds) {
    return ReadLenient(ys) == y && ReadLenient(ms) == m && ReadLenient(ds) == day;
  };
  HolidayKind kind = HolidayKind::None;
  for (int k = 1; k <= t.specialCount && k < int(t.specialHolidayYears.size()); ++k)
    if (matches(t.specialHolidayYears[k], t.specialHolidayMonths[k], t.specialHolidayDays[k])) {
      kind = HolidayKind::Special;
      break;
    }
  for (int k = 1; k <= t.nationalCount && k < int(t.nationalHolidayYears.size()); ++k)
    if (matches(t.nationalHolidayYears[k], t.nationalHolidayMonths[k], t.nationalHolidayDays[k])) {
      kind = HolidayKind::National;
      break;
    }
  return kind;
}

const char* const kYears[] = {"2024", "2023", "2025", "2 24", "&H7E", "&O17", "&7E ", "abcd", "2e3 ", "1e3 ",
                              "-0  ", "0024", "24  ", "\t202", "    ", "2024", "0   ", "+202", ".5e4", "2O24"};
const char* const kMonths[] = {"1 ", "2 ", "3 ", "12", "03", "3.", ".3", "&H", "e3", "x ", "  ", "\t3", "3\n", "0 "};
const char* const kDays[] = {"1 ", "2 ", "29", "31", "0 ", "1.", "&7", "zz", "  ", "2\t", "9e", "1e", "-1", "01"};

template <size_t N>
const char* Pick(std::mt19937& random, const char* const (&texts)[N]) {
  return texts[random() % N];
}

// A file of n records from the pools, with now and then eight bytes of any kind.
QByteArray RandomFile(std::mt19937& random, int n) {
  QByteArray out;
  for (int i = 0; i < n; ++i) {
    if (random() % 12 == 0) {
      for (int b = 0; b < 8; ++b) out += char(random() % 4 ? " 0123456789&H.e-\t"[random() % 17] : random() % 256);
    } else {
      out += HolidayRecord::FromFields(Pick(random, kYears), Pick(random, kMonths), Pick(random, kDays)).bytes;
    }
  }
  return out;
}

// The days asked: every date the pools write and the values around them.
struct Query {
  double year, month, day;
};
std::vector<Query> Queries() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<Query> out;
  for (double y : {2024.0, 2023.0, 2025.0, 224.0, 126.0, 15.0, 2000.0, 1000.0, 0.0, 24.0, 202.0, 5000.0, 2024.5, -0.0,
                   nan})
    for (double m : {1.0, 2.0, 3.0, 12.0, 0.0, 0.3, 3000.0})
      for (double d : {1.0, 2.0, 29.0, 31.0, 0.0, 7.0, 0.5, -1.0, 1e9})
        out.push_back({y, m, d});
  return out;
}

void ExpectSameLookUps(const HolidayTables& t, const char* when) {
  SCOPED_TRACE(when);
  int found = 0;
  for (const Query& q : Queries()) {
    const HolidayKind expected = ReferenceFind(t, q.year, q.month, q.day);
    ASSERT_EQ(FindHoliday(t, q.year, q.month, q.day), expected) << q.year << "/" << q.month << "/" << q.day;
    found += expected != HolidayKind::None;
  }
  EXPECT_GT(found, 0);  // the queries do reach the lists
}

TEST(HolidayLookUp, OddTextsReadAsThePlainScanReadsThem) {
  std::mt19937 random(5150);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    test::WorkDir dir;
    dir.Write("Saizitsu.dat", RandomFile(random, int(random() % 300)));
    dir.Write("Kyuzitsu.dat", RandomFile(random, int(random() % 300)));
    HolidayTables t;
    LoadHolidayTables(t);
    ExpectSameLookUps(t, "loaded");
    if (HasFatalFailure()) return;
  }
}

TEST(HolidayLookUp, FollowsTheTablesAsTheyChange) {
  test::WorkDir dir;
  std::mt19937 random(77);
  dir.Write("Saizitsu.dat", RandomFile(random, 400));
  dir.Write("Kyuzitsu.dat", RandomFile(random, 400));
  HolidayTables t;
  LoadHolidayTables(t);
  ExpectSameLookUps(t, "loaded");

  // The editor's compaction: entries 1..n refilled in date order, later ones left.
  dir.Write("Kyuzitsu.dat", RandomFile(random, 250));
  CompactHolidayFile(t, HolidayListKind::Special, "Kyuzitsu.dat");
  ExpectSameLookUps(t, "special list compacted");
  dir.Write("Saizitsu.dat", RandomFile(random, 600));  // longer than the list loaded
  CompactHolidayFile(t, HolidayListKind::National, "Saizitsu.dat");
  ExpectSameLookUps(t, "national list compacted and grown");
  t.nationalCount = int(t.nationalHolidayYears.size()) - 1;
  ExpectSameLookUps(t, "national list compacted, grown and counted");

  // The built-in table refills the national entries.
  LoadHolidayTables(t);
  Saizi2Get(t);
  ExpectSameLookUps(t, "built-in table");

  // Entries changed in place: assigned, edited (detaching a shared text), cleared.
  LoadHolidayTables(t);
  for (int k = 1; k < t.specialCount; k += 3) t.specialHolidayYears[size_t(k)] = QStringLiteral("2024");
  for (int k = 2; k < t.specialCount; k += 3) t.specialHolidayMonths[size_t(k)][0] = u'3';
  for (int k = 1; k < t.nationalCount; k += 5) t.nationalHolidayDays[size_t(k)].clear();
  for (int k = 3; k < t.nationalCount; k += 5) t.nationalHolidayYears[size_t(k)].replace(u'2', u'1');
  ExpectSameLookUps(t, "entries changed");

  // A copy, then the original loaded from other files: the copy keeps its own lists.
  const HolidayTables copy = t;
  dir.Write("Kyuzitsu.dat", RandomFile(random, 100));
  dir.Write("Saizitsu.dat", QByteArray());
  LoadHolidayTables(t);
  ExpectSameLookUps(copy, "copy");
  ExpectSameLookUps(t, "reloaded");

  // Whole lists swapped between two tables.
  HolidayTables other = copy;
  std::swap(t.specialHolidayYears, other.specialHolidayYears);
  std::swap(t.specialHolidayMonths, other.specialHolidayMonths);
  std::swap(t.specialHolidayDays, other.specialHolidayDays);
  std::swap(t.specialCount, other.specialCount);
  ExpectSameLookUps(t, "special list swapped in");
  ExpectSameLookUps(other, "special list swapped out");
}

TEST(HolidayLookUp, ManyDistinctTexts) {
  // More distinct year texts than the load keeps read: the rest are read each time.
  test::WorkDir dir;
  QByteArray bytes;
  const char kAlphabet[] = "0123456789 &Hx.";
  std::mt19937 random(31337);
  for (int i = 0; i < 70000; ++i) {
    char year[5] = {};
    for (int c = 0; c < 4; ++c) year[c] = kAlphabet[random() % 15];
    bytes += HolidayRecord::FromFields(QString::fromLatin1(year, 4), Pick(random, kMonths), Pick(random, kDays)).bytes;
  }
  bytes += HolidayRecord::FromFields("2024", "3", "1").bytes;
  dir.Write("Kyuzitsu.dat", bytes);
  HolidayTables t;
  LoadHolidayTables(t);
  for (double y : {2024.0, 0.0, 99.0, 1234.0, 16.0, 2.0})
    for (double m : {1.0, 3.0, 12.0})
      for (double d : {1.0, 29.0, 0.0})
        ASSERT_EQ(FindHoliday(t, y, m, d), ReferenceFind(t, y, m, d)) << y << "/" << m << "/" << d;
  EXPECT_EQ(FindHoliday(t, 2024, 3, 1), HolidayKind::Special);
}

}  // namespace
}  // namespace tk
