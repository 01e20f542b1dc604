/*
 * Tests the date key behind the holiday lists and the compaction of a holiday file. FNA turns a
 * shifted year/month/day into a day number. HolidaySortKey parses text fields, moves January and
 * February into the previous year as months 14 and 15, and leaves those shifted values in the
 * tables' fnaYear and fnaMonth. CompactHolidayFile reads 8-byte records, drops the blank (deleted)
 * ones, and orders the rest by key with selection-sort tie order. It rewrites the file only when
 * its bytes change and fills the chosen list's tables from index 1.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <map>
#include <sys/stat.h>

#include "holidays/holiday_compaction.h"
#include "holidays/holiday_tables.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Recs;

TEST(Fna, WorkedExamples) {
  // Months run March = 4 through December = 13, January = 14 and February = 15 of the previous
  // year. Example: 1 March 2024 is 261210, so 3 May adds 31 + 30 + 2 to give 261273.
  struct Case { double y, m, d, key; } cases[] = {
      {2023, 13, 31, 261149},  // 31 December 2023
      {2023, 14, 1, 261150},   // 1 January 2024
      {2023, 15, 29, 261209},  // 29 February 2024
      {2024, 4, 1, 261210},    // 1 March 2024
      {2024, 6, 3, 261273},    // 3 May 2024
  };
  for (const Case& c : cases) EXPECT_EQ(FNA(c.y, c.m, c.d), c.key) << c.y << "/" << c.m << "/" << c.d;
}

TEST(Fna, SortKeyShiftsJanuaryAndFebruaryIntoThePreviousYear) {
  // 1900 has no 29 February here: the 28th and 1 March are consecutive keys. Day 30 of February
  // just counts on, giving 30 February 2023 the same key as 2 March. "3." and "03" both read as 3.
  struct Case { const char *y, *m, *d; double key; double fnaYear, fnaMonth; } cases[] = {
      {"2023", "12", "31", 261149, 2023, 13},
      {"2024", "1 ", "1 ", 261150, 2023, 14},
      {"2024", "2 ", "29", 261209, 2023, 15},
      {"2024", "3 ", "1 ", 261210, 2024, 4},
      {"2024", "5 ", "3 ", 261273, 2024, 6},
      {"1900", "2 ", "28", 215918, 1899, 15},  // 1900 is a common year here
      {"1900", "3 ", "1 ", 215919, 1900, 4},
      {"2023", "2 ", "30", 260845, 2022, 15},  // 30 February 2023 ...
      {"2023", "3 ", "2 ", 260845, 2023, 4},   // ... has the key of 2 March
      {"2024", "3.", "1 ", 261210, 2024, 4},   // a month stored as "3." is March
      {"2024", "03", "01", 261210, 2024, 4},
  };
  for (const Case& c : cases) {
    HolidayTables t;
    EXPECT_EQ(HolidaySortKey(t, c.y, c.m, c.d), c.key) << c.y << c.m << c.d;
    EXPECT_EQ(t.fnaYear, c.fnaYear);
    EXPECT_EQ(t.fnaMonth, c.fnaMonth);
  }
}

TEST(Fna, ConsecutiveDatesGetConsecutiveKeys) {
  // 1999 .. 2101 by the Gregorian calendar: 2000 is a leap year, 2100 is not.
  HolidayTables t;
  // Each later date must be exactly one key above the one before, which checks month lengths and
  // leap years across the 2000 and 2100 turns.
  double previous = HolidaySortKey(t, "1998", "12", "31");
  for (int y = 1999; y <= 2101; ++y) {
    for (int m = 1; m <= 12; ++m) {
      static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
      const int days = len[m - 1] + (m == 2 && leap ? 1 : 0);
      for (int d = 1; d <= days; ++d) {
        const double key = HolidaySortKey(t, QString::number(y), QString::number(m), QString::number(d));
        ASSERT_EQ(key, previous + 1) << y << "/" << m << "/" << d;
        previous = key;
      }
    }
  }
}

TEST(Compaction, DropsDeletedRecordsAndSortsByDate) {
  test::WorkDir dir;
  // A record is 4 year bytes, 2 month and 2 day, so "20245 3 " is 2024-5-3 and eight spaces is a
  // deleted record.
  dir.Write("Saizitsu.dat", Recs({"20245 3 ", "        ", "20241 1 ", "20231231"}));
  HolidayTables t;
  t.nationalHolidayYears.assign(8, QStringLiteral("1999"));  // an earlier, longer fill
  EXPECT_EQ(CompactHolidayFile(t, HolidayListKind::National, "Saizitsu.dat"), 3);
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"20231231", "20241 1 ", "20245 3 "}));

  // The tables are 1-based: record k of the sorted file is at index k. Index 0 is not checked.
  ASSERT_GE(t.nationalHolidaySerials.size(), 4u);
  EXPECT_EQ(t.nationalHolidaySerials[1], 261149);
  EXPECT_EQ(t.nationalHolidaySerials[2], 261150);
  EXPECT_EQ(t.nationalHolidaySerials[3], 261273);
  EXPECT_EQ(t.nationalHolidayMonths[2], "1 ");
  EXPECT_EQ(t.nationalHolidayDays[3], "3 ");
  EXPECT_EQ(t.nationalHolidayYears[4], "1999");  // entries after n are left alone
  // Equals the last record of the sorted order.
  EXPECT_EQ(t.nationalHolidayRecord.bytes, QByteArray("20245 3 "));
  EXPECT_EQ(t.specialHolidayYears.size(), 1u);  // the other list is not touched
}

TEST(Compaction, ResultingFiles) {
  struct Case {
    const char* name;
    QByteArray before;
    QByteArray after;
    bool replaced;  // by a new file; a file that already holds the result is left alone
  } cases[] = {
      {"duplicates stay side by side", Recs({"20245 3 ", "20241 1 ", "20245 3 ", "20231231"}),
       Recs({"20231231", "20241 1 ", "20245 3 ", "20245 3 "}), true},
      {"only deleted records", Recs({"        ", "        ", "    3 3 "}), QByteArray(), true},
      {"no records", QByteArray(), QByteArray(), false},
      {"a trailing partial record is dropped", Recs({"20245 3 ", "20241 1 "}) + "2023",
       Recs({"20241 1 ", "20245 3 "}), true},
      {"a sorted list loses its trailing partial record", Recs({"20241 1 ", "20245 3 "}) + "2023",
       Recs({"20241 1 ", "20245 3 "}), true},
      {"a sorted list", Recs({"20241 1 ", "20245 3 "}), Recs({"20241 1 ", "20245 3 "}), false},
      {"a month stored as 3. sorts as March", Recs({"20244 1 ", "20243.5 ", "20242 29"}),
       Recs({"20242 29", "20243.5 ", "20244 1 "}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorkDir dir;
    dir.Write("Kyuzitsu.dat", c.before);
    struct stat before {}, after {};
    // The inode number is compared after the call: a rewrite through a new file changes it, and
    // leaving the file alone keeps it.
    ASSERT_EQ(::stat("Kyuzitsu.dat", &before), 0);
    HolidayTables t;
    // The returned count is the number of 8-byte records left in the file.
    EXPECT_EQ(CompactHolidayFile(t, HolidayListKind::Special, "Kyuzitsu.dat"), c.after.size() / 8);
    EXPECT_TRUE(dir.Exists("Kyuzitsu.dat"));
    EXPECT_EQ(dir.Read("Kyuzitsu.dat"), c.after);
    ASSERT_EQ(::stat("Kyuzitsu.dat", &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
    // A Special compaction leaves the national tables empty.
    EXPECT_EQ(t.nationalHolidaySerials.size(), 0u);
  }
}

TEST(Compaction, SelectionSortTieOrderFollowsTheSwaps) {
  // a and b share a key. Each pass swaps the first strictly smallest entry into
  // place, so the entry it displaces can jump behind its tie.
  HolidayTables t;
  auto order = [&](std::vector<HolidayRecord> in) {
    QByteArray out;
    for (const HolidayRecord& r : CompactHolidayRecords(t, in).records) out += r.bytes;
    return out;
  };
  const HolidayRecord a = HolidayRecord::FromFields("2023", "3", "2");   // key 260845
  const HolidayRecord b = HolidayRecord::FromFields("2023", "2", "30");  // key 260845
  const HolidayRecord zero = HolidayRecord::FromFields("2023", "1", "1");
  const HolidayRecord five = HolidayRecord::FromFields("2024", "1", "1");
  // {five,a,b,zero}: pass 0 swaps zero with five, giving zero,a,b,five. Then a is kept because b
  // is not strictly smaller, and b is taken ahead of five. {a,b,zero}: pass 0 swaps a and zero,
  // giving zero,b,a, and the tie b,a is left as it is.
  EXPECT_EQ(order({five, a, b, zero}), zero.bytes + a.bytes + b.bytes + five.bytes);
  EXPECT_EQ(order({a, b, zero}), zero.bytes + b.bytes + a.bytes);
  EXPECT_EQ(order({a, zero, b}), zero.bytes + a.bytes + b.bytes);
}

TEST(Compaction, MissingFileStaysMissing) {
  test::WorkDir dir;
  HolidayTables t;
  EXPECT_EQ(CompactHolidayFile(t, HolidayListKind::National, "Saizitsu.dat"), 0);
  EXPECT_FALSE(dir.Exists("Saizitsu.dat"));
}

TEST(Compaction, UnreadableFileThrowsAndStaysAsItWas) {
  test::WorkDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("Saizitsu.dat"));  // a folder in the file's place
  HolidayTables t;
  EXPECT_THROW(CompactHolidayFile(t, HolidayListKind::National, "Saizitsu.dat"), HolidayFileError);
  EXPECT_TRUE(QDir(dir.file("Saizitsu.dat")).exists());
}

TEST(Compaction, ThousandsOfRecords) {
  test::WorkDir dir;
  QByteArray bytes;
  std::map<QByteArray, int> expected;
  unsigned seed = 12345;
  const int total = 4000;
  for (int i = 0; i < total; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Every ninth record (i % 9 == 4) is deleted: 4, 13, …, 3991 is 444 records, which is (4000 +
    // 4) / 9. Years run 1583 to 4045, and days up to 31 can be invalid dates.
    HolidayRecord r = i % 9 == 4 ? HolidayRecord::Deleted()
                                 : HolidayRecord::FromNumbers(1583 + (seed >> 8) % 2463, 1 + (seed >> 4) % 12,
                                                              1 + (seed >> 12) % 31);
    if (!r.isDeleted()) ++expected[r.bytes];
    bytes += r.bytes;
  }
  dir.Write("Saizitsu.dat", bytes);
  HolidayTables t;
  const int n = CompactHolidayFile(t, HolidayListKind::National, "Saizitsu.dat");
  const std::vector<HolidayRecord> after = ReadHolidayFile("Saizitsu.dat");
  ASSERT_EQ(int(after.size()), n);
  EXPECT_EQ(n, total - (total + 4) / 9);

  std::map<QByteArray, int> got;
  double previous = -1e18;
  for (int i = 0; i < n; ++i) {
    ++got[after[i].bytes];
    const double key = HolidaySortKey(t, after[i].year(), after[i].month(), after[i].day());
    // Keys may repeat but must never fall, and each must match the serial stored at the 1-based
    // table index.
    EXPECT_LE(previous, key) << "record " << i + 1;
    EXPECT_EQ(t.nationalHolidaySerials[i + 1], key);
    EXPECT_EQ(t.nationalHolidayYears[i + 1], after[i].year());
    previous = key;
  }
  // Same multiset of record bytes: nothing but deleted records was lost or duplicated.
  EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace tk
