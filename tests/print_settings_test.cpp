#include <gtest/gtest.h>

#include "app/cp932.h"
#include "app/numbers.h"
#include "printwindow/print_settings.h"
#include "test_support.h"

namespace tk {
namespace {

QByteArray Line(const char* utf8) { return EncodeCp932(QString::fromUtf8(utf8)); }

TEST(SettingsFile, DefaultLineRoundTrips) {
  test::WorkDir dir;
  const QByteArray shipped = Line("0,1,1,0,0,1,0,0,\"ＭＳ Ｐゴシック\",#FALSE#,#FALSE#,15\r\n");
  dir.Write("Formdata.dat", shipped);
  PrintSettings s;
  ASSERT_TRUE(LoadFormData(s));
  EXPECT_EQ(s.fontName.kind, SettingValue::Kind::Text);
  EXPECT_EQ(s.fontName.text, QString::fromUtf8("ＭＳ Ｐゴシック"));
  EXPECT_EQ(s.fontBold.kind, SettingValue::Kind::Bool);
  EXPECT_TRUE(s.nameFieldOff.IsOne());
  EXPECT_FLOAT_EQ(s.FontSizeValue(), 15);
  ASSERT_TRUE(SaveFormData(s));
  EXPECT_EQ(dir.Read("Formdata.dat"), shipped);
}

TEST(SettingsFile, FieldsNotSetAreWrittenBackAsStored) {
  // A line end other than CR LF makes the save write; every field keeps its bytes.
  struct Case { QByteArray stored; QByteArray written; } cases[] = {
      // a face name with a comma, a fraction, a flag of 2
      {"2,1,1,0,0,1,0,0,\"Font, Inc\",#TRUE#,#FALSE#,10.5\n", "2,1,1,0,0,1,0,0,\"Font, Inc\",#TRUE#,#FALSE#,10.5\r\n"},
      // blanks before fields, empty fields, booleans in small letters
      {" 0, 1,,0,0,1,0,0, \"x\",#false#,#TRUE#,12\n", " 0, 1,,0,0,1,0,0, \"x\",#false#,#TRUE#,12\r\n"},
      // an unquoted face, a quote inside it, an unclosed quote at the end of the line
      {"0,1,1,0,0,1,0,0,MS\"P,#FALSE#,#FALSE#,\"15\n", "0,1,1,0,0,1,0,0,MS\"P,#FALSE#,#FALSE#,\"15\r\n"},
      // numbers a single-precision form would change
      {"0,1,1,0,0,1,0,16777217,\"a\",#FALSE#,#FALSE#,3.14159265358979\n",
       "0,1,1,0,0,1,0,16777217,\"a\",#FALSE#,#FALSE#,3.14159265358979\r\n"},
      // bytes that are not CP932, quoted and not
      {"0,1,1,0,0,1,0,0,\"\x82\x20\xff\",#FALSE#,#FALSE#,\xa0\xfd\n",
       "0,1,1,0,0,1,0,0,\"\x82\x20\xff\",#FALSE#,#FALSE#,\xa0\xfd\r\n"},
      // more than twelve fields: the rest is not read
      {"0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,9,extra,more\r\n", "0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,9\r\n"},
      // fields over two lines; an unclosed quote that is not last is closed, or it
      // would take the fields after it
      {"0,\"abc\r\n1,0,0,1,0,0,a,#FALSE#,#FALSE#,9\r\n", "0,\"abc\",1,0,0,1,0,0,a,#FALSE#,#FALSE#,9\r\n"},
      // a quote closed on a later line holds the line end
      {"0,\"a\r\nb\",1,0,0,1,0,0,c,#FALSE#,#FALSE#,9\n", "0,\"a\r\nb\",1,0,0,1,0,0,c,#FALSE#,#FALSE#,9\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    test::WorkDir dir;
    dir.Write("Formdata.dat", c.stored);
    PrintSettings s;
    ASSERT_TRUE(LoadFormData(s));
    ASSERT_TRUE(SaveFormData(s));
    EXPECT_EQ(dir.Read("Formdata.dat"), c.written);
    // Read back, the values are the same.
    PrintSettings again;
    ASSERT_TRUE(LoadFormData(again));
    for (int f = 0; f < PrintSettings::kFieldCount; ++f) EXPECT_EQ(again.at(f), s.at(f)) << f;
    // A setting set in this run is written in its own form; the others stay.
    again.Set(PrintSettings::FrameThin, SettingValue::Num(1));
    ASSERT_TRUE(SaveFormData(again));
    QList<QByteArray> before = c.written.chopped(2).split(',');
    QList<QByteArray> after = dir.Read("Formdata.dat").chopped(2).split(',');
    ASSERT_EQ(after.size(), before.size());
    before[PrintSettings::FrameThin] = "1";
    EXPECT_EQ(after, before);
  }
}

TEST(SettingsFile, SetNumbersTakeTheirShortForm) {
  test::WorkDir dir;
  dir.Write("Formdata.dat", "0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,15.0\r\n");
  PrintSettings s;
  ASSERT_TRUE(LoadFormData(s));
  s.Set(PrintSettings::FontSize, SettingValue::Num(float(16777217)));
  s.Set(PrintSettings::FrameBold, SettingValue::Num(1));  // set, though the same value
  ASSERT_TRUE(SaveFormData(s));
  EXPECT_EQ(dir.Read("Formdata.dat"),
            "0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#," + SettingNumberText(16777216).toLatin1() + "\r\n");
  // Update leaves a value that is already in use alone.
  s.Update(PrintSettings::FontItalic, SettingValue::Bool(false));
  EXPECT_FALSE(s.set[PrintSettings::FontItalic]);
  s.Update(PrintSettings::FontItalic, SettingValue::Bool(true));
  EXPECT_TRUE(s.set[PrintSettings::FontItalic]);
}

TEST(SettingsFile, AFileNotReadWholeIsKeptUnlessASettingIsSet) {
  test::WorkDir dir;
  PrintSettings none;
  EXPECT_FALSE(LoadFormData(none));  // missing
  EXPECT_EQ(none.at(PrintSettings::NameFieldOff), SettingValue::Num(1));  // the design values
  EXPECT_EQ(none.fontName, SettingValue::Str(QString::fromUtf8("ＭＳ Ｐゴシック")));
  ASSERT_TRUE(SaveFormData(none));  // nothing loaded or set: nothing written
  EXPECT_FALSE(dir.Exists("Formdata.dat"));

  // Fields read before the end of the file do not count as loaded.
  dir.Write("Formdata.dat", "1,0,1\r\n");
  PrintSettings shortFile;
  EXPECT_FALSE(LoadFormData(shortFile));
  EXPECT_EQ(shortFile.nameFieldOn, SettingValue::Num(0));
  ASSERT_TRUE(SaveFormData(shortFile));
  EXPECT_EQ(dir.Read("Formdata.dat"), "1,0,1\r\n");
  // A setting set now: only it is new, the fields read are kept as they were.
  shortFile.Set(PrintSettings::FrameNone, SettingValue::Num(1));
  ASSERT_TRUE(SaveFormData(shortFile));
  EXPECT_EQ(dir.Read("Formdata.dat"), "1,0,1,,,,,1,,,,\r\n");

  // Set in this run without any reading: the stored fields are kept.
  dir.Write("Formdata.dat", EncodeCp932(QString::fromUtf8("1,0,0,1,0,0,1,0,\"ＭＳ 明朝\",#TRUE#,#TRUE#,11\r\n")));
  PrintSettings partly;
  partly.Set(PrintSettings::FrameNone, SettingValue::Num(1));
  ASSERT_TRUE(SaveFormData(partly));
  EXPECT_EQ(DecodeCp932(dir.Read("Formdata.dat")),
            QString::fromUtf8("1,0,0,1,0,0,1,1,\"ＭＳ 明朝\",#TRUE#,#TRUE#,11\r\n"));
}

TEST(SettingsFile, LongFieldsAreReadWholeAndKept) {
  test::WorkDir dir;
  const QByteArray face(2'000'000, 'F');
  const QByteArray big = "0,1,1,0,0,1,0,0,\"" + face + "\",#FALSE#,#FALSE#,15\r\n";
  dir.Write("Formdata.dat", big);
  PrintSettings s;
  ASSERT_TRUE(LoadFormData(s));
  EXPECT_EQ(s.fontName.text.size(), face.size());
  ASSERT_TRUE(SaveFormData(s));
  EXPECT_EQ(dir.Read("Formdata.dat"), big);
  s.Set(PrintSettings::NameFieldOn, SettingValue::Num(1));
  ASSERT_TRUE(SaveFormData(s));
  EXPECT_EQ(dir.Read("Formdata.dat"), "1" + big.mid(1));
}

TEST(SettingsFile, AFileTooLongToReadIsNeverReplaced) {
  const QByteArray fields = "0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,15\r\n";
  // Twelve fields at its start, then filler up to size bytes.
  auto padded = [&fields](qsizetype size) { return fields + QByteArray(size - fields.size(), 'x'); };
  const QByteArray tail = fields + QByteArray(kSettingsFileReadLimit, 'x');
  struct Case {
    const char* what;
    QByteArray bytes;
    bool loaded;
  };
  const Case cases[] = {
      {"a face longer than the bound",
       "0,1,1,0,0,1,0,0,\"" + QByteArray(kSettingsFileReadLimit + 10, 'F') + "\",#FALSE#,#FALSE#,15\r\n", false},
      // Twelve fields at its start make no difference: above the bound is above it.
      {"twelve fields, then more than the bound", tail, false},
      {"twelve fields, at the bound", tail.left(kSettingsFileReadLimit), true},
      {"16 MiB exactly", padded(16777216), true},
      {"16 MiB and one byte", padded(16777217), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WorkDir dir;
    dir.Write("Formdata.dat", c.bytes);
    PrintSettings s;
    EXPECT_EQ(LoadFormData(s), c.loaded);
    EXPECT_EQ(s.stored.unreadable, !c.loaded);
    EXPECT_EQ(s.fontName, c.loaded ? SettingValue::Str("a") : SettingValue::Str(QString::fromUtf8("ＭＳ Ｐゴシック")));
    if (c.loaded) continue;
    EXPECT_TRUE(SaveFormData(s));  // nothing set: nothing to do
    s.Set(PrintSettings::FrameNone, SettingValue::Num(1));
    EXPECT_FALSE(SaveFormData(s));  // its unread fields would be lost
    EXPECT_TRUE(dir.Read("Formdata.dat") == c.bytes);
  }
}

TEST(SettingsFile, ValuesConvertByKind) {
  EXPECT_EQ(SettingValue::Bool(true).AsNumber(), -1);
  EXPECT_FALSE(SettingValue::Bool(true).IsOne());
  EXPECT_EQ(SettingValue::Str(" 12 ").AsNumber(), 12);
  EXPECT_EQ(SettingValue::Str("abc").AsNumber(), 0);
  EXPECT_EQ(SettingValue{}.AsNumber(), 0);
  EXPECT_EQ(SettingValue::Num(10.5).AsText(), "10.5");
  EXPECT_TRUE(SettingValue::Num(2).AsBool());
  EXPECT_EQ(SettingValue{}.AsText(), "");
}

}  // namespace
}  // namespace tk
