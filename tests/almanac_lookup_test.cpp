#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <optional>

#include "almanac/almanac_lookup.h"
#include "app/cp932.h"
#include "render/common/renderer.h"
#include "test_support.h"

namespace tk {
namespace {

// Almanac file bytes from UTF-8 lines, in code page 932 with CR LF line ends.
QByteArray Cp932Lines(std::initializer_list<const char*> lines) {
  QByteArray out;
  for (const char* line : lines) out += EncodeCp932(QString::fromUtf8(line)) + "\r\n";
  return out;
}

QByteArray Cp932(const char* utf8) { return EncodeCp932(QString::fromUtf8(utf8)); }

std::optional<AlmanacTexts> Find(double year, float month, double day) {
  return FindAlmanacTexts(AlmanacYearKey(year, month), AlmanacDayKey(day));
}

AlmanacDay LookUp(double year, float month, double day) {
  AlmanacDay a;
  a.almanacYear = year;
  a.almanacMonth = month;
  a.almanacDay = day;
  LookUpAlmanacDay(a);
  return a;
}

// The page stops with the reason told to the user.
void ExpectStop(const std::function<void()>& f) {
  try {
    f();
    ADD_FAILURE() << "no stop";
  } catch (const RenderStop& stop) {
    EXPECT_EQ(stop.cause, RenderStop::Cause::Failure);
    EXPECT_EQ(stop.reason, QStringLiteral("YMDSEKROK.txt を読めません"));
  }
}

TEST(AlmanacKeys, PlainDecimalTexts) {
  EXPECT_EQ(AlmanacYearKey(2024, 3), QStringLiteral("2024年3月"));
  EXPECT_EQ(AlmanacYearKey(2051, 12), QStringLiteral("2051年12月"));
  EXPECT_EQ(AlmanacDayKey(5), QStringLiteral("5"));
  EXPECT_EQ(AlmanacDayKey(31), QStringLiteral("31"));
}

TEST(AlmanacParse, FieldsQuotesBlanksAndLineEnds) {
  const QByteArray bytes = Cp932("  2024年3月 ,5,火,x,,,啓蟄,1月25日,先負\r\n") +
                           Cp932("\"2024年3月\", 8 ,\"a,b\",x,,,\"彼岸,入り\"junk,2月1日,友引\n") +  // LF alone
                           Cp932("\r\n   \r\n") +                                                   // blank lines
                           Cp932("2024年3月,9,水,y,,,,閏2月1日,赤口");  // no line end at the end
  const auto records = ParseAlmanacRecords(bytes);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].fields[0], QStringLiteral("2024年3月"));
  EXPECT_EQ(records[0].fields[1], QStringLiteral("5"));
  EXPECT_EQ(records[0].fields[8], QStringLiteral("先負"));
  EXPECT_EQ(records[1].fields[1], QStringLiteral("8"));
  EXPECT_EQ(records[1].fields[2], QStringLiteral("a,b"));
  EXPECT_EQ(records[1].fields[6], QStringLiteral("彼岸,入り"));  // text after the closing quote dropped
  EXPECT_EQ(records[1].fields[8], QStringLiteral("友引"));
  EXPECT_EQ(records[2].fields[6], QString());
  EXPECT_EQ(records[2].fields[7], QStringLiteral("閏2月1日"));
  EXPECT_EQ(records[2].fields[8], QStringLiteral("赤口"));
}

TEST(AlmanacParse, LineEndsSeparateFieldsSoAShortLineShiftsTheRecordsAfterIt) {
  const auto records = ParseAlmanacRecords(Cp932Lines({
      "A,1,c,d,e,f,g,h",        // eight fields: the next line's first field completes it
      "B,2,c,d,e,f,g,h,i",
  }));
  // 8 + 9 = 17 fields: one whole record, and eight left over, which are dropped.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields[7], QStringLiteral("h"));
  EXPECT_EQ(records[0].fields[8], QStringLiteral("B"));
}

TEST(AlmanacParse, InvalidBytesBecomeReplacementCharactersAndDelimitersStillCount) {
  // A lone lead byte before a comma, an unassigned double-byte code, stray bytes.
  const QByteArray bytes = Cp932("2024年3月,13,火,x,,,") + QByteArray("\x82,\x85\x40,\xa0\xff\x82", 8) + "\r\n" +
                           Cp932("2024年3月,14,火,x,,,,1月2日,大安\r\n");
  const auto records = ParseAlmanacRecords(bytes);
  ASSERT_EQ(records.size(), 2u);
  const QString bad(QChar::ReplacementCharacter);
  EXPECT_EQ(records[0].fields[6], bad);
  EXPECT_EQ(records[0].fields[7], bad);
  EXPECT_EQ(records[0].fields[8], bad + bad + bad);
  EXPECT_EQ(records[1].fields[1], QStringLiteral("14"));
  EXPECT_EQ(records[1].fields[8], QStringLiteral("大安"));
  // Half-width katakana are single bytes.
  EXPECT_EQ(ParseAlmanacRecords(QByteArray("a,b,c,d,e,f,g,h,\xb1\xb2"))[0].fields[8], QStringLiteral("ｱｲ"));
}

TEST(AlmanacParse, AnOpenQuoteClosesAtTheLineEnd) {
  const auto records = ParseAlmanacRecords(Cp932Lines({
      "K,1,\"c,d,e",
      "f,g,h,i,j,k,l",
  }));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields[2], QStringLiteral("c,d,e"));
  EXPECT_EQ(records[0].fields[3], QStringLiteral("f"));
  EXPECT_EQ(records[0].fields[8], QStringLiteral("k"));
}

TEST(AlmanacParse, ATrailingCommaOpensOneMoreField) {
  // Eight fields and a comma at the very end: the ninth is empty.
  const auto records = ParseAlmanacRecords(QByteArray("a,b,c,d,e,f,g,h,"));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fields[8], QString());
  EXPECT_TRUE(ParseAlmanacRecords(QByteArray()).empty());
  EXPECT_TRUE(ParseAlmanacRecords(QByteArray("\r\n  \r\n\n")).empty());
}

class AlmanacLookUp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("YMDSEKROK.txt", Cp932Lines({
        "2024年3月,5,火,x,,,啓蟄,1月25日,先負",
        "2024年3月,5,火,x,,,重複,9月9日,大安",       // the same date again: never used
        "2024年3月,06,水,x,,,,1月26日,仏滅",         // leading zero in the day
        "2024年03月,7,木,x,,,,1月27日,大安",         // leading zero in the month
        "\"2024年3月\", 8 ,\"a,b\",x,,,\"彼岸,入り\",2月1日,友引",
        "2024年3月,9,土,x,,,,閏2月1日,赤口",
        "2024年3月 ,10,日,x,,,,2月3日,先勝",          // a blank after the key
        "2024年3月,11,月,x,,,,2月4日,",               // empty rokuyō field
    }));
  }
  test::WorkDir dir;
};

TEST_F(AlmanacLookUp, KeysAreComparedAsExactTexts) {
  struct Case {
    int day;
    std::optional<AlmanacTexts> expected;
  };
  const Case cases[] = {
      {5, AlmanacTexts{"啓蟄", "1月25日", "先負"}},      // first of two records
      {6, std::nullopt},                                  // "06" is not "6"
      {7, std::nullopt},                                  // "2024年03月" is not "2024年3月"
      {8, AlmanacTexts{"彼岸,入り", "2月1日", "友引"}},  // quoted comma; blanks around the day
      {9, AlmanacTexts{"", "閏2月1日", "赤口"}},
      {10, AlmanacTexts{"", "2月3日", "先勝"}},
      {11, AlmanacTexts{"", "2月4日", ""}},
      {12, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    EXPECT_EQ(Find(2024, 3, c.day), c.expected);
  }
  EXPECT_EQ(Find(2030, 1, 1), std::nullopt);
}

TEST_F(AlmanacLookUp, ADateWithoutARecordGetsTheDefaultsAndNoLunisolarDate) {
  AlmanacDay a = LookUp(2024, 3, 5);
  EXPECT_EQ(a.sekkiText, QStringLiteral("啓蟄"));
  EXPECT_EQ(a.lunarDateText, QStringLiteral("1月25日"));
  EXPECT_EQ(a.rokuyoText, QStringLiteral("先負"));

  // The same variables, a date outside the file: nothing of the last date stays.
  a.almanacYear = 2029;
  a.almanacMonth = 12;
  a.almanacDay = 31;
  LookUpAlmanacDay(a);
  EXPECT_EQ(a.sekkiText, QString());
  EXPECT_EQ(a.lunarDateText, QString());
  EXPECT_EQ(a.rokuyoText, QStringLiteral("六曜未設定"));
}

TEST(AlmanacLookUpFile, MissingOrUnreadableFileStopsThePage) {
  test::WorkDir dir;
  ExpectStop([] { LookUp(2024, 3, 5); });
  QDir(dir.path()).mkdir("YMDSEKROK.txt");  // a folder of that name cannot be read as the file
  ExpectStop([] { LookUp(2024, 3, 5); });
}

TEST(AlmanacLookUpFile, EmptyFileIsADateOutsideTheFile) {
  test::WorkDir dir;
  dir.Write("YMDSEKROK.txt", QByteArray());
  const AlmanacDay a = LookUp(2024, 3, 5);
  EXPECT_EQ(a.sekkiText, QString());
  EXPECT_EQ(a.lunarDateText, QString());
  EXPECT_EQ(a.rokuyoText, QStringLiteral("六曜未設定"));
}

TEST(AlmanacLookUpFile, ARecordCutShortAtTheEndIsDropped) {
  test::WorkDir dir;
  dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,先負"}) + Cp932("2024年3月,6,水,x,,,"));
  EXPECT_EQ(Find(2024, 3, 5), (AlmanacTexts{"啓蟄", "1月25日", "先負"}));
  EXPECT_EQ(Find(2024, 3, 6), std::nullopt);   // the cut record never matches
  EXPECT_EQ(Find(2024, 3, 31), std::nullopt);  // and a date past it does not stop the page
}

TEST(AlmanacLookUpFile, ALineWithTooFewOrTooManyFieldsMisalignsOnlyWhatFollows) {
  for (const char* bad : {"2024年3月,6,水,x,,,,1月26日", "2024年3月,6,水,x,,,,1月26日,仏滅,余分"}) {
    SCOPED_TRACE(bad);
    test::WorkDir dir;
    dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,先負", bad,
                                           "2024年3月,7,木,x,,,,1月27日,大安"}));
    EXPECT_EQ(Find(2024, 3, 5), (AlmanacTexts{"啓蟄", "1月25日", "先負"}));
    EXPECT_EQ(Find(2024, 3, 7), std::nullopt);  // shifted: its key is no longer in field 1
  }
}

TEST(AlmanacLookUpFile, AnOpenQuoteOnTheLastLineKeepsTheRecordsBeforeIt) {
  test::WorkDir dir;
  dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,先負", "2024年3月,6,\"水,x,,,,1月26日,仏滅"}));
  EXPECT_EQ(Find(2024, 3, 5), (AlmanacTexts{"啓蟄", "1月25日", "先負"}));
  EXPECT_EQ(Find(2024, 3, 6), std::nullopt);
}

TEST(AlmanacLookUpFile, InvalidBytesDoNotHideTheRecords) {
  test::WorkDir dir;
  dir.Write("YMDSEKROK.txt", Cp932("2024年3月,5,\x82\xff,x,,,") + QByteArray("\xff\xfe", 2) + Cp932(",1月25日,先負\r\n"));
  const auto texts = Find(2024, 3, 5);
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->sekki, QString(2, QChar::ReplacementCharacter));
  EXPECT_EQ(texts->rokuyo, QStringLiteral("先負"));
}

TEST(AlmanacLookUpFile, TenMegabytesOfAnything) {
  test::WorkDir dir;
  // Valid records for centuries of dates, the wanted one last.
  QByteArray big;
  const QByteArray nen = Cp932("年"), tsuki = Cp932("月");
  const QByteArray filler = Cp932(",火,x,,,,1月1日,先勝\r\n");
  for (int y = 3000; big.size() < 10'000'000; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 28; ++d)
        big += QByteArray::number(y) + nen + QByteArray::number(m) + tsuki + ',' + QByteArray::number(d) + filler;
  big += Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,先負"});
  dir.Write("YMDSEKROK.txt", big);
  EXPECT_EQ(Find(2024, 3, 5), (AlmanacTexts{"啓蟄", "1月25日", "先負"}));
  EXPECT_EQ(Find(3000, 1, 1), (AlmanacTexts{"", "1月1日", "先勝"}));

  // One line without a delimiter, and bytes of every value.
  dir.Write("YMDSEKROK.txt", QByteArray(10'000'000, '\x82'));
  EXPECT_EQ(Find(2024, 3, 5), std::nullopt);
  QByteArray noise(10'000'000, 0);
  quint32 r = 12345;
  for (char& c : noise) c = char((r = r * 1103515245u + 12345u) >> 24);
  dir.Write("YMDSEKROK.txt", noise);
  EXPECT_EQ(Find(2024, 3, 5), std::nullopt);
}

TEST(AlmanacLookUpFile, TheKeptCopyFollowsTheFile) {
  test::WorkDir dir;
  const QString path = dir.file("YMDSEKROK.txt");
  dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,,1月25日,先負"}));
  EXPECT_EQ(Find(2024, 3, 5)->rokuyo, QStringLiteral("先負"));

  // Another size.
  dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,先負"}));
  EXPECT_EQ(Find(2024, 3, 5)->sekki, QStringLiteral("啓蟄"));

  // The same size, another modification time.
  dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,大安"}));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
  }
  EXPECT_EQ(Find(2024, 3, 5)->rokuyo, QStringLiteral("大安"));

  // Another folder with a file of the same size and time.
  {
    const QDateTime when = QFileInfo(path).lastModified();
    test::WorkDir other;
    other.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,啓蟄,1月25日,赤口"}));
    QFile f(other.file("YMDSEKROK.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(Find(2024, 3, 5)->rokuyo, QStringLiteral("赤口"));
  }
  EXPECT_EQ(Find(2024, 3, 5)->rokuyo, QStringLiteral("大安"));

  // Gone: the page stops although a copy was kept.
  QFile::remove(path);
  ExpectStop([] { Find(2024, 3, 5); });
}

TEST(AlmanacLookUpFile, ForgettingTheCopyReadsTheFileAgain) {
  test::WorkDir dir;
  dir.Write("YMDSEKROK.txt", Cp932Lines({"2024年3月,5,火,x,,,,1月25日,先負"}));
  EXPECT_EQ(Find(2024, 3, 5)->rokuyo, QStringLiteral("先負"));
  ForgetAlmanacFile();
  EXPECT_EQ(Find(2024, 3, 5)->rokuyo, QStringLiteral("先負"));
}

TEST(AlmanacData, ShippedFileDates) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  struct Case {
    int y, m, d;
    AlmanacTexts expected;
  };
  const Case cases[] = {
      {2020, 1, 1, {"", "12月7日", "赤口"}},        // first line
      {2024, 2, 10, {"", "1月1日", "先勝"}},        // lunisolar new year
      {2024, 3, 20, {"春分", "2月11日", "赤口"}},
      {2023, 3, 22, {"", "閏2月1日", "友引"}},      // leap month
      {2051, 12, 31, {"", "11月29日", "先負"}},     // last line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
    const AlmanacDay a = LookUp(c.y, float(c.m), c.d);
    EXPECT_EQ(a.sekkiText, c.expected.sekki);
    EXPECT_EQ(a.lunarDateText, c.expected.lunarDate);
    EXPECT_EQ(a.rokuyoText, c.expected.rokuyo);
  }
  EXPECT_EQ(Find(2019, 12, 31), std::nullopt);
  EXPECT_EQ(Find(2052, 1, 1), std::nullopt);
  EXPECT_EQ(Find(2024, 2, 30), std::nullopt);
}

TEST(AlmanacData, ShippedFileHasOneRecordPerDate) {
  QFile f(QStringLiteral(TEKARIMO_DATA_DIR "/YMDSEKROK.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const auto records = ParseAlmanacRecords(f.readAll());
  ASSERT_EQ(records.size(), 11688u);
  EXPECT_EQ(records.front().fields[0], QStringLiteral("2020年1月"));
  EXPECT_EQ(records.back().fields[0], QStringLiteral("2051年12月"));
  EXPECT_EQ(records.back().fields[1], QStringLiteral("31"));
}

TEST(AlmanacLunarLabel, PrefixAndLeapMonth) {
  EXPECT_EQ(LunarDateLabel(QStringLiteral("1月1日")), QStringLiteral("旧1月1日"));
  EXPECT_EQ(LunarDateLabel(QStringLiteral("閏2月1日")), QStringLiteral("閏2月1日"));
  EXPECT_EQ(LunarDateLabel(QString()), QString());
}

}  // namespace
}  // namespace tk
