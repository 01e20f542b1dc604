// The settings file through whole runs of the program: what a run that changes
// nothing, or one setting, leaves in Formdata.dat, and what the next run shows.

#include <gtest/gtest.h>

#include <QAction>

#include "app/cp932.h"
#include "preview/preview_window.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

// Print, choose a layout, "MENU", close: a run that changes no setting.
void UntouchedRun(test::Session& p) {
  p.Print("2024", "3");
  p.f5().LayoutClick(MenuGroup::PNT1, 1);
  p.f5().Command8Click();
  p.f1().close();
  EXPECT_EQ(p.quits, 1);
}

bool LoadBoxShown(const test::Session& p) {
  for (const auto& box : p.dialogs.shown)
    if (box.title == kLoadErrorTitle) return true;
  return false;
}

TEST(SettingsRoundTrip, AFileNotReadWholeSurvivesARunThatChangesNothing) {
  const QByteArray files[] = {
      "0,1,1\r\n",
      "nothing but one field",
      QByteArray("\xff\xfe\x82,", 4) + QByteArray(2'000'000, 'x'),  // long, and short of fields
      "",
  };
  for (const QByteArray& stored : files) {
    SCOPED_TRACE(stored.left(40).toStdString());
    test::WorkDir dir;
    for (const char* f : {"GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat"}) dir.CopyData(f);
    dir.Write("Formdata.dat", stored);
    test::Session p;
    UntouchedRun(p);
    EXPECT_TRUE(LoadBoxShown(p));
    EXPECT_EQ(dir.Read("Formdata.dat"), stored);
  }
}

TEST(SettingsRoundTrip, AChangedSettingIsTheOnlyNewFieldOfAShortFile) {
  test::WorkDir dir;
  for (const char* f : {"GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat"}) dir.CopyData(f);
  dir.Write("Formdata.dat", "1,0,1\r\n");
  test::Session p;
  p.Print("2024", "3");
  ASSERT_TRUE(LoadBoxShown(p));
  // The menus show the design values, and the pages use them.
  EXPECT_TRUE(p.f5().optionItem(PrintSettings::NameFieldOff)->isChecked());
  EXPECT_TRUE(p.app->state.settings.nameFieldOff.IsOne());
  p.f5().LayoutClick(MenuGroup::PNT1, 1);  // the name flags follow the ticks: no change
  p.f5().OptionClick(PrintSettings::FrameThin);
  p.f5().Command8Click();
  EXPECT_EQ(dir.Read("Formdata.dat"), "1,0,1,,,0,1,0,,,,\r\n");
  p.f1().close();
  EXPECT_EQ(dir.Read("Formdata.dat"), "1,0,1,,,0,1,0,,,,\r\n");
}

TEST(SettingsRoundTrip, UntouchedFieldsAreWrittenBackByteForByte) {
  struct Case { QByteArray stored, written; } cases[] = {
      {"0,1,1,0,0,1,0,0,MS\"P,#FALSE#,#FALSE#,3.4e38\r\n", "0,1,1,0,0,1,0,0,MS\"P,#FALSE#,#FALSE#,3.4e38\r\n"},
      {"0,1,1,0,0,1,0,0,\"\x82\xff\x7f\",#FALSE#,#FALSE#,16777217\r\n",
       "0,1,1,0,0,1,0,0,\"\x82\xff\x7f\",#FALSE#,#FALSE#,16777217\r\n"},
      {" 0,1 ,1,0,0,1,0,0,\"IPAGothic\" x,#false#,#FALSE#,1.50E+1\n",
       " 0,1 ,1,0,0,1,0,0,\"IPAGothic\" x,#false#,#FALSE#,1.50E+1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    test::WorkDir dir;
    for (const char* f : {"GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat"}) dir.CopyData(f);
    dir.Write("Formdata.dat", c.stored);
    {
      test::Session p;
      UntouchedRun(p);
      EXPECT_FALSE(LoadBoxShown(p));
      EXPECT_EQ(dir.Read("Formdata.dat"), c.written);
    }
    // A run that changes the date style writes those three fields anew, and only them.
    test::Session p;
    p.Print("2024", "3");
    p.f5().OptionClick(PrintSettings::DateStyleAllEnglish);
    p.f5().Command8Click();
    QList<QByteArray> fields = c.written.split(',');
    fields[2] = "0";
    fields[3] = "0";
    fields[4] = "1";
    EXPECT_EQ(dir.Read("Formdata.dat"), fields.join(','));
  }
}

// After a load that failed, the user may put a good settings file back by hand while
// the program is open (as the load's box advises). A later change of one setting
// writes that field into the restored file and leaves the rest of it as it stands.
TEST(SettingsRoundTrip, AFileRestoredAfterAFailedLoadSurvivesALaterChange) {
  const QByteArray restored = "1,0,0,1,0,0,0,1,\"IPAGothic\",#TRUE#,#FALSE#,11.5\r\n";
  const QByteArray atLoad[] = {QByteArray(), "1,0,1\r\n", "0,1,1,0,0,1,0,0,\"a\",#FALSE#,#FALSE#,1e300\r\n"};
  for (const QByteArray& stored : atLoad) {
    SCOPED_TRACE(stored.toStdString());
    test::WorkDir dir;
    for (const char* f : {"GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat"}) dir.CopyData(f);
    if (!stored.isEmpty()) dir.Write("Formdata.dat", stored);
    test::Session p;
    p.Print("2024", "3");
    ASSERT_TRUE(LoadBoxShown(p));
    dir.Write("Formdata.dat", restored);  // copied over by hand
    p.f5().OptionClick(PrintSettings::FrameThin);
    p.f5().Command8Click();
    EXPECT_EQ(dir.Read("Formdata.dat"), "1,0,0,1,0,0,1,0,\"IPAGothic\",#TRUE#,#FALSE#,11.5\r\n");
    p.f1().close();
    EXPECT_EQ(dir.Read("Formdata.dat"), "1,0,0,1,0,0,1,0,\"IPAGothic\",#TRUE#,#FALSE#,11.5\r\n");
  }
}

// A print size that a 32-bit float cannot hold cannot be set: the load tells it once,
// the menus and pages use the design values, and the file is kept as it is.
TEST(SettingsRoundTrip, APrintSizeAFloatCannotHoldFailsTheLoad) {
  for (const char* size : {"1e300", "1e39", "-1e300", "\"1e39\"", "1e999"}) {
    SCOPED_TRACE(size);
    test::WorkDir dir;
    for (const char* f : {"GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat", "YMDSEKROK.txt"}) dir.CopyData(f);
    const QByteArray stored = QByteArray("1,0,0,0,1,0,0,1,\"IPAGothic\",#FALSE#,#TRUE#,") + size + "\r\n";
    dir.Write("Formdata.dat", stored);
    test::Session p;
    p.Print("2024", "3");
    int boxes = 0;
    for (const auto& box : p.dialogs.shown) boxes += box.title == kLoadErrorTitle;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(p.dialogs.shown.size(), 1u);
    const PrintSettings& s = p.app->state.settings;
    EXPECT_EQ(s.fontSize, DesignSettingValue(PrintSettings::FontSize));
    EXPECT_TRUE(p.f5().optionItem(PrintSettings::NameFieldOff)->isChecked());
    EXPECT_TRUE(p.f5().optionItem(PrintSettings::FrameBold)->isChecked());
    // The page prints at the design size.
    p.f5().LayoutClick(MenuGroup::PNT1, 1);
    p.f5().Command13Click();
    EXPECT_EQ(p.dialogs.shown.size(), 1u);
    bool titleAt16 = false;
    for (const DrawOp& op : p.app->canvas.ops()) titleAt16 = titleAt16 || (op.kind == DrawOp::Kind::Text && op.font.size == 16);
    EXPECT_TRUE(titleAt16);
    p.app->form6().Command1Click();
    p.f5().Command8Click();
    p.f1().close();
    EXPECT_EQ(dir.Read("Formdata.dat"), stored);
  }
}

// What the landscape page of template 1 draws: the name field, and whether the
// frame is the thick one (a bundle of boxes).
struct PageLook {
  bool nameField = false;
  bool thickFrame = false;
};

PageLook PreviewLandscape(test::Session& p) {
  p.f5().LayoutClick(MenuGroup::PNT1, 1);
  p.f5().Command13Click();
  PageLook look;
  int boxes = 0;
  for (const DrawOp& op : p.app->canvas.ops()) {
    if (op.kind == DrawOp::Kind::Text && op.text.endsWith(u':')) look.nameField = true;
    if (op.kind == DrawOp::Kind::Box) ++boxes;
  }
  look.thickFrame = boxes >= 36;
  p.app->form6().Command1Click();
  return look;
}

TEST(SettingsRoundTrip, TicksAndPagesShowTheSameValuesAfterAShortFile) {
  struct Case { QByteArray stored; bool nameOff, bold; } cases[] = {
      {QByteArray(), true, true},                          // no file: the first run writes a short one
      {",,0,1,0,,,,,,,\r\n", true, true},                  // empty fields: the design values
      {"1,0,0,1,0,0,1,0,,,,\r\n", false, false},           // name field and thin frame
      {"0,1,0,0,1,0,0,1,\"a\",#FALSE#,#FALSE#,9\r\n", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    test::WorkDir dir;
    for (const char* f : {"GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat", "YMDSEKROK.txt"}) dir.CopyData(f);
    if (c.stored.isEmpty()) {
      // First run without a settings file: choose "1999年3月 水", "MENU".
      test::Session first;
      first.Print("2024", "3");
      first.f5().OptionClick(PrintSettings::DateStyleWeekdayJapanese);
      first.f5().Command8Click();
      EXPECT_EQ(dir.Read("Formdata.dat"), ",,0,1,0,,,,,,,\r\n");
    } else {
      dir.Write("Formdata.dat", c.stored);
    }
    const QByteArray stored = dir.Read("Formdata.dat");
    test::Session p;
    p.Print("2024", "3");
    EXPECT_FALSE(LoadBoxShown(p));
    PrintWindow& f5 = p.f5();
    EXPECT_EQ(f5.optionItem(PrintSettings::NameFieldOff)->isChecked(), c.nameOff);
    EXPECT_EQ(f5.optionItem(PrintSettings::NameFieldOn)->isChecked(), !c.nameOff);
    EXPECT_EQ(f5.optionItem(PrintSettings::FrameBold)->isChecked(), c.bold);
    const PageLook look = PreviewLandscape(p);
    EXPECT_EQ(look.nameField, !c.nameOff);
    EXPECT_EQ(look.thickFrame, c.bold);
    // Every tick stands for the value the pages read.
    for (int f = PrintSettings::NameFieldOn; f <= PrintSettings::FrameNone; ++f)
      EXPECT_EQ(f5.optionItem(f)->isChecked(), p.app->state.settings.at(f).IsOne()) << f;
    f5.Command8Click();
    p.f1().close();
    EXPECT_EQ(dir.Read("Formdata.dat"), stored);
  }
}

}  // namespace
}  // namespace tk
