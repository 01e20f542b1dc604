// Numbers read and written under a locale whose decimal separator is a comma: the
// program's texts and files keep the decimal point.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cp932.h"
#include "app/numbers.h"
#include "printwindow/print_settings.h"
#include "test_support.h"

namespace tk {
namespace {

// Switches LC_NUMERIC to a decimal-comma locale for the life of the object and back.
// The locales are looked for where LOCPATH points or, without it, in the system's
// locales and then in the locale/ folder next to the test program (scripts/test
// generates de_DE.UTF-8 there).
class CommaLocale {
 public:
  CommaLocale() : old_(std::setlocale(LC_NUMERIC, nullptr)) {
    if (Find()) return;
    if (std::getenv("LOCPATH") != nullptr) return;
    setLocPath_ = true;
    qputenv("LOCPATH", QDir(QCoreApplication::applicationDirPath()).filePath("locale").toLocal8Bit());
    if (!Find()) Restore();
  }
  ~CommaLocale() { Restore(); }
  bool active() const { return !name_.empty(); }
  const std::string& name() const { return name_; }

 private:
  bool Find() {
    for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "es_ES.UTF-8",
                          "it_IT.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
      if (std::setlocale(LC_NUMERIC, n) != nullptr && std::string(std::localeconv()->decimal_point) == ",") {
        name_ = n;
        return true;
      }
    }
    std::setlocale(LC_NUMERIC, old_.c_str());
    return false;
  }
  void Restore() {
    std::setlocale(LC_NUMERIC, old_.c_str());
    name_.clear();
    if (setLocPath_) qunsetenv("LOCPATH");
    setLocPath_ = false;
  }

  std::string old_;
  std::string name_;
  bool setLocPath_ = false;
};

constexpr const char* kNoLocale =
    "no decimal-comma locale: none installed, in LOCPATH or in locale/ beside the test program "
    "(scripts/test generates de_DE.UTF-8 there)";

TEST(DecimalComma, NumbersKeepTheDecimalPoint) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << kNoLocale;
  SCOPED_TRACE(locale.name());
  // The locale is in force: the C library itself writes a comma now.
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", 10.5);
  ASSERT_STREQ(buf, "10,5");

  EXPECT_EQ(SettingNumberText(10.5), "10.5");
  EXPECT_EQ(SignedTextSingle(10.5f), " 10.5");
  EXPECT_EQ(PlainText(-0.25), "-.25");
  EXPECT_EQ(SignedText(1.5e20), " 1.5E+20");
  EXPECT_EQ(ReadStrict("5.5"), 5.5);
  EXPECT_EQ(ReadStrict("-2.5e-1"), -0.25);
  EXPECT_FALSE(ReadStrict("5,5").has_value());
  EXPECT_EQ(ReadLenient("12.5"), 12.5);
  EXPECT_EQ(ReadLenient("5,5"), 5);
  EXPECT_FALSE(ReadLenientNumber("2.5").whole);
}

TEST(DecimalComma, FontSizeRoundTripsThroughTheSettingsFile) {
  CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << kNoLocale;
  SCOPED_TRACE(locale.name());
  test::WorkDir dir;
  dir.Write("Formdata.dat", EncodeCp932(QString::fromUtf8("0,1,1,0,0,1,0,0,\"ＭＳ 明朝\",#FALSE#,#FALSE#,10.5\r\n")));
  PrintSettings stored;
  ASSERT_TRUE(LoadFormData(stored));
  EXPECT_EQ(stored.FontSizeValue(), 10.5f);

  PrintSettings s;
  ASSERT_TRUE(LoadFormData(s));
  s.Set(PrintSettings::FontSize, SettingValue::Num(10.5));
  s.Set(PrintSettings::FrameThin, SettingValue::Num(1));
  ASSERT_TRUE(SaveFormData(s));
  const QByteArray written = dir.Read("Formdata.dat");
  EXPECT_EQ(DecodeCp932(written), QString::fromUtf8("0,1,1,0,0,1,1,0,\"ＭＳ 明朝\",#FALSE#,#FALSE#,10.5\r\n"));
  EXPECT_EQ(written.chopped(2).split(',').size(), PrintSettings::kFieldCount);
  PrintSettings again;
  ASSERT_TRUE(LoadFormData(again));
  EXPECT_EQ(again.FontSizeValue(), 10.5f);
  EXPECT_EQ(again.frameThin, SettingValue::Num(1));
}

}  // namespace
}  // namespace tk
