/*
 * Tests the 8-byte record layout and how loading fills 1-based text tables, with a count one past
 * the last whole record. They also cover FindHoliday, where a national match wins over a special
 * one, and what Saizi2Get writes to Saizitsu.dat and the tables. Each test works in its own fresh
 * folder.
 */
#include <gtest/gtest.h>

#include "holidays/builtin_holidays.h"
#include "holidays/holiday_tables.h"
#include "test_support.h"

namespace tk {
namespace {

// Takes exactly eight bytes, so embedded NULs such as those in "12\0\0" are kept.
QByteArray Rec(const char* eight) { return QByteArray(eight, 8); }

TEST(HolidayRecord, FieldsAreLeftJustifiedAndBlankPadded) {
  EXPECT_EQ(HolidayRecord::FromNumbers(2024, 3, 20).bytes, QByteArray::fromHex("3230323433203230"));
  EXPECT_EQ(HolidayRecord::FromNumbers(2024, 11, 3).bytes, QByteArray("2024113 "));
  // Field texts are cut to width 4, 2, 2: "2024.7" becomes "2024" and "3.5" becomes "3.".
  EXPECT_EQ(HolidayRecord::FromFields("2024.7", "3.5", "31").bytes, QByteArray("20243.31"));
  EXPECT_TRUE(HolidayRecord::Deleted().isDeleted());
}

TEST(HolidayTables, LoadCountsOneEntryPastTheLastRecord) {
  test::WorkDir dir;
  HolidayTables t;
  LoadHolidayTables(t);  // no files at all: empty lists, no file created
  // With no records, each count is 1.
  EXPECT_EQ(t.nationalCount, 1);
  EXPECT_EQ(t.specialCount, 1);
  EXPECT_FALSE(dir.Exists("Saizitsu.dat"));

  // The four-byte tail is not a whole record, so it adds no entry: two records give a count of 3.
  dir.Write("Saizitsu.dat", Rec("20243 20") + Rec("20245 3 ") + QByteArray("2024"));  // partial tail
  dir.Write("Kyuzitsu.dat", QByteArray());
  LoadHolidayTables(t);
  EXPECT_EQ(t.nationalCount, 3);
  EXPECT_EQ(t.nationalHolidayYears[1], "2024");
  EXPECT_EQ(t.nationalHolidayMonths[1], "3 ");
  EXPECT_EQ(t.nationalHolidayDays[2], "3 ");
  EXPECT_EQ(t.specialCount, 1);
}

// Equal bytes in fields of other widths are other texts: a year "12" followed by two
// NULs is four characters, a month "12" two, whichever comes first in the file.
TEST(HolidayTables, EachTextIsAsWideAsItsField) {
  test::WorkDir dir;
  // A year field of "12" plus two NULs, a month "12" and a day "1 ".
  const QByteArray nulYear = Rec("12\0\0" "121 ");
  dir.Write("Saizitsu.dat", nulYear);
  dir.Write("Kyuzitsu.dat", Rec("2024121 ") + nulYear);
  HolidayTables t;
  LoadHolidayTables(t);
  const QString year = QString::fromLatin1("12\0\0", 4);
  ASSERT_EQ(t.nationalCount, 2);
  EXPECT_EQ(t.nationalHolidayYears[1], year);
  EXPECT_EQ(t.nationalHolidayMonths[1], QStringLiteral("12"));
  ASSERT_EQ(t.specialCount, 3);
  EXPECT_EQ(t.specialHolidayMonths[1], QStringLiteral("12"));
  EXPECT_EQ(t.specialHolidayYears[2], year);
  EXPECT_EQ(t.specialHolidayMonths[2], QStringLiteral("12"));
}

TEST(HolidayTables, LongListsLoad) {
  test::WorkDir dir;
  QByteArray big;
  for (int i = 0; i < 5000; ++i) big += HolidayRecord::FromNumbers(2000 + i % 50, 1 + i % 12, 1 + i % 28).bytes;
  dir.Write("Saizitsu.dat", big);
  HolidayTables t;
  LoadHolidayTables(t);
  EXPECT_EQ(t.nationalCount, 5001);
  EXPECT_EQ(FindHoliday(t, 2049, 12, 28), HolidayKind::National);
}

TEST(FindHoliday, SpecialFirstThenNationalWins) {
  test::WorkDir dir;
  dir.Write("Saizitsu.dat", Rec("20243 20") + Rec("2024035 ") + Rec("    1 1 ") + Rec("abcdefgh"));
  dir.Write("Kyuzitsu.dat", Rec("20243 20") + Rec("20243 10") + Rec("20243 10"));
  HolidayTables t;
  LoadHolidayTables(t);
  // The date is in both lists, and national is reported.
  EXPECT_EQ(FindHoliday(t, 2024, 3, 20), HolidayKind::National);  // in both lists
  EXPECT_EQ(FindHoliday(t, 2024, 3, 10), HolidayKind::Special);   // twice in one list
  // Month text "03" reads as 3, matching a query for month 3.
  EXPECT_EQ(FindHoliday(t, 2024, 3, 5), HolidayKind::National);   // month written 03
  EXPECT_EQ(FindHoliday(t, 0, 1, 1), HolidayKind::National);      // blank year reads 0...
  EXPECT_EQ(FindHoliday(t, 2024, 1, 1), HolidayKind::None);       // ...and matches no real year
  EXPECT_EQ(FindHoliday(t, 2024, 3, 21), HolidayKind::None);
  EXPECT_EQ(FindHoliday(t, 2024, 3, 0), HolidayKind::None);       // the empty entry past the end
}

// The 800-record old file, a third of it blank, is replaced entirely by a fixed table of 571
// records. The national tables are filled from it.
TEST(BuiltinHolidays, WritesTheCorrectedTable) {
  test::WorkDir dir;
  QByteArray old;
  for (int i = 0; i < 800; ++i) old += (i % 3 ? HolidayRecord::FromNumbers(1999, 1, 1) : HolidayRecord::Deleted()).bytes;
  dir.Write("Saizitsu.dat", old);
  HolidayTables t;
  EXPECT_EQ(Saizi2Get(t), 571);
  const QByteArray bytes = dir.Read("Saizitsu.dat");
  ASSERT_EQ(bytes.size(), 571 * 8);
  EXPECT_EQ(bytes.left(8), QByteArray("20201 1 "));
  EXPECT_EQ(bytes.right(8), QByteArray("20511123"));
  EXPECT_EQ(t.nationalHolidayYears[571], "2051");
  EXPECT_FALSE(bytes.contains("2040106 "));
  EXPECT_TRUE(bytes.contains("2040108 "));
  for (const char* d : {"20217 22", "20217 23", "20218 8 ", "20218 9 "}) EXPECT_TRUE(bytes.contains(d)) << d;
  for (const char* d : {"20217 19", "20218 11", "20211011"}) EXPECT_FALSE(bytes.contains(d)) << d;
  EXPECT_EQ(bytes.count("2033113 "), 2);
  // A second call returns the same count and writes identical bytes.
  EXPECT_EQ(Saizi2Get(t), 571);
  EXPECT_EQ(dir.Read("Saizitsu.dat"), bytes);
  EXPECT_EQ(Saizi2GetCompletionText(),
            QString::fromUtf8("Saizitsu.datへ祝日･振替休日の取り込み完了(Form1 Load の Call Saizi2Get をRem化してください)"));
}

}  // namespace
}  // namespace tk
