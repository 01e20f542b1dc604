#include <gtest/gtest.h>

#include "app/cp932.h"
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

TEST(SettingsFile, FieldFormsAreReadAsTheyAreWritten) {
  struct Case { const char* line; int read; const char* written; } cases[] = {
      // a face name with a comma, a fraction, a flag of 2 kept as it is
      {"2,1,1,0,0,1,0,0,\"Font, Inc\",#TRUE#,#FALSE#,10.5\r\n", 12, "2,1,1,0,0,1,0,0,\"Font, Inc\",#TRUE#,#FALSE#,10.5\r\n"},
      // blanks before fields, LF line end, empty fields
      {" 0, 1,,0,0,1,0,0, \"ＭＳ 明朝\",#false#,#TRUE#,12\n", 12, "0,1,,0,0,1,0,0,\"ＭＳ 明朝\",#FALSE#,#TRUE#,12\r\n"},
      // an unquoted face name is a text; an unclosed quote runs to the line end
      {"0,1,1,0,0,1,0,0,IPAGothic,#FALSE#,#FALSE#,\"15\r\n", 12, "0,1,1,0,0,1,0,0,\"IPAGothic\",#FALSE#,#FALSE#,\"15\"\r\n"},
      // more than twelve fields: the rest is not read
      {"0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,9,extra,more\r\n", 12, "0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,9\r\n"},
  };
  for (const auto& c : cases) {
    test::WorkDir dir;
    dir.Write("Formdata.dat", Line(c.line));
    PrintSettings s;
    EXPECT_TRUE(LoadFormData(s)) << c.line;
    ASSERT_TRUE(SaveFormData(s));
    EXPECT_EQ(DecodeCp932(dir.Read("Formdata.dat")), QString::fromUtf8(c.written)) << c.line;
  }
}

TEST(SettingsFile, ShortOrMissingFilesFailWithoutLosingTheStoredFields) {
  test::WorkDir dir;
  PrintSettings none;
  EXPECT_FALSE(LoadFormData(none));  // missing
  EXPECT_FALSE(none.AnyKnown());
  ASSERT_TRUE(SaveFormData(none));   // nothing known: nothing written
  EXPECT_FALSE(dir.Exists("Formdata.dat"));

  dir.Write("Formdata.dat", Line("0,1,1,0,0,1,0,0\r\n"));
  PrintSettings eight;
  EXPECT_FALSE(LoadFormData(eight));
  EXPECT_TRUE(eight.known[7]);
  EXPECT_FALSE(eight.known[8]);
  EXPECT_TRUE(eight.fontName.isEmpty());

  dir.Write("Formdata.dat", Line("1,0,0,1,0,0,1,0,\"ＭＳ 明朝\",#TRUE#,#TRUE#,11\r\n"));
  PrintSettings partly;
  partly.Set(PrintSettings::FrameNone, SettingValue::Num(1));  // set in this run, nothing loaded
  ASSERT_TRUE(SaveFormData(partly));
  EXPECT_EQ(DecodeCp932(dir.Read("Formdata.dat")),
            QString::fromUtf8("1,0,0,1,0,0,1,1,\"ＭＳ 明朝\",#TRUE#,#TRUE#,11\r\n"));

  dir.Write("Formdata.dat", QByteArray("\xff\xfe\x82", 3) + QByteArray(2000000, 'x'));  // garbage, oversized
  PrintSettings garbage;
  EXPECT_FALSE(LoadFormData(garbage));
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
