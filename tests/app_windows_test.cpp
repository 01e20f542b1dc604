/*
 * Drives the whole program through the test::Program harness. Most tests build a fresh Program,
 * enter a year and month with Print, and then press commands, menu items and timer ticks on the
 * main, print and preview windows by hand. They check widget state, the settings file Formdata.dat
 * in the work directory, the boxes recorded in dialogs.shown, and the DrawOp list the renderer
 * leaves on the canvas. Answers to boxes, font dialogs and print dialogs come from queues on
 * dialogs, so they must be queued before the click that asks. A print is read back from print.pdf
 * with PdfText and PdfInfo, and a few tests call the bitmap, reduction and layout-table functions
 * directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include "app/application.h"
#include "app/cp932.h"
#include "app/numbers.h"
#include "app/main_window.h"
#include "preview/canvas_file.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "render/common/renderer.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Program;


TEST(MainWindow, PrintCommandOpensThePrintWindowWithTheMonth) {
  Program p;
  p.Print("2024", "3");
  EXPECT_FALSE(p.f1().isVisible());
  ASSERT_TRUE(p.app->form5Created());
  EXPECT_TRUE(p.f5().isVisible());
  // The selection keeps the box texts exactly as typed rather than parsed numbers, which is why
  // later tests can compare them with the original strings.
  EXPECT_EQ(p.app->state.selection.yearText, "2024");
  EXPECT_EQ(p.app->state.selection.monthText, "3");
  EXPECT_EQ(p.app->state.origin.hScale, 135);
  EXPECT_TRUE(p.f5().timer2()->isActive());  // the guide animation waits its delay
  // The small calendar: 20 March 2024 is a national holiday.
  bool found = false;
  // Day cells are drawn as text padded with one space on each side, so the search must match the
  // padded form.
  for (const DrawOp& op : p.f5().surface().ops())
    if (op.text == " 20 ") {
      found = true;
      EXPECT_EQ(op.colour, ColourMagenta);
    }
  EXPECT_TRUE(found);
  EXPECT_TRUE(p.dialogs.shown.empty());
  // "MENU" returns with the boxes kept.
  p.f5().Command8Click();
  EXPECT_FALSE(p.f5().isVisible());
  EXPECT_TRUE(p.f1().isVisible());
  EXPECT_EQ(p.f1().text1()->text(), "2024");
  EXPECT_EQ(p.f1().text2()->text(), "3");
}

TEST(MainWindow, BoxesAreCheckedBeforeAnythingIsShown) {
  struct Case { const char* year; const char* month; const char* yearAfter; const char* monthAfter; bool opens; };
  // Each row gives the two inputs, the box texts expected afterwards, and whether the print window
  // opens. A rejected year empties only the year box, and a rejected month empties only the month
  // box. With both bad, as in 1582/13, only the year box is emptied, so the year is judged first
  // and the month is then left alone. Accepted years run from 1583 to 4045 inclusive.
  const Case cases[] = {
      {"", "3", "", "3", false},          {"2024", "", "2024", "", false},
      {"1582", "3", "", "3", false},      {"4046", "12", "", "12", false},
      {"   ", "3", "", "3", false},       {"abc", "3", "", "3", false},
      {"2024.5", "3", "", "3", false},    {"1e999", "3", "", "3", false},
      {"99999999999999999999", "3", "", "3", false},
      {"2024", "13", "2024", "", false},  {"2024", "0", "2024", "", false},
      {"2024", "2.5", "2024", "", false}, {"1582", "13", "", "13", false},
      {"2024年", "3", "2024年", "3", true}, {"20 24", "3", "20 24", "3", true},
      {"&H7E8", "3", "&H7E8", "3", true}, {"1583", "1", "1583", "1", true},
      {"4045", "12", "4045", "12", true},
      // Fractions that single or double precision would round to a whole number.
      {"2024", "1.00000001", "2024", "", false},  {"2024", "12.0000001", "2024", "", false},
      {"2024", "3.0000000000000001", "2024", "", false}, {"2024.0000000001", "3", "", "3", false},
      {"2024.00000000000000001", "3", "", "3", false},
      // Whole numbers written otherwise pass.
      {"2024", "3.000", "2024", "3.000", true},  {"2.024e3", "30e-1", "2.024e3", "30e-1", true},
  };
  // A new Program per case keeps box texts and window state from one case out of the next.
  for (const Case& c : cases) {
    Program p;
    p.Print(QString::fromUtf8(c.year), QString::fromUtf8(c.month));
    EXPECT_EQ(p.f1().text1()->text(), QString::fromUtf8(c.yearAfter)) << c.year << "/" << c.month;
    EXPECT_EQ(p.f1().text2()->text(), QString::fromUtf8(c.monthAfter)) << c.year << "/" << c.month;
    EXPECT_EQ(p.app->form5Created() && p.f5().isVisible(), c.opens) << c.year << "/" << c.month;
    EXPECT_EQ(p.f1().isVisible(), !c.opens);
    // Rejection is silent: no case, good or bad, raises a box.
    EXPECT_TRUE(p.dialogs.shown.empty());
  }
}

TEST(MainWindow, AnUnreadableHolidayFileIsToldAndTheMainWindowComesBack) {
  Program p;
  // The file must go first, because a file of the same name would stop mkdir from creating the
  // folder.
  QFile::remove(p.dir.file("Saizitsu.dat"));
  QDir(p.dir.path()).mkdir("Saizitsu.dat");  // a folder cannot be read as a file
  p.Print("2024", "3");
  ASSERT_EQ(p.dialogs.shown.size(), 1u);
  // The leading spaces are part of the expected title and must be kept.
  EXPECT_EQ(p.dialogs.shown[0].title, "        お知らせ");
  EXPECT_EQ(p.dialogs.shown[0].text, "エラーです");
  EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(p.f1().isVisible());
}

TEST(MainWindow, ClearVersionAndClose) {
  Program p;
  p.f1().text1()->setText("2024");
  p.f1().text2()->setText("3");
  p.f1().Command2Click();
  EXPECT_EQ(p.f1().text1()->text(), "");
  EXPECT_EQ(p.f1().text2()->text(), "");
  p.f1().Command3Click();  // right after "クリヤ": nothing
  EXPECT_FALSE(p.app->form5Created());
  // The dialog count is still zero here, because neither clearing nor the empty print command
  // shows a box.
  p.f1().MverClick();
  ASSERT_EQ(p.dialogs.shown.size(), 1u);
  EXPECT_EQ(p.dialogs.shown[0].title, "てかりも");
  EXPECT_EQ(p.dialogs.shown[0].text, "Version 1.00\nTEKARIMO Project");
  // Closing before the print window ever loaded keeps the stored settings as they are.
  const QByteArray stored = p.dir.Read("Formdata.dat");
  p.f1().close();
  EXPECT_EQ(p.quits, 1);
  EXPECT_EQ(p.dir.Read("Formdata.dat"), stored);
}

TEST(PrintWindow, LoadsSettingsPlacesButtonsAndAnimatesTheGuideOnce) {
  Program p;
  // The settings line holds eight 0/1 option fields, a quoted face name, two #TRUE#/#FALSE# flags
  // and the size, encoded as CP932 and ended by CR LF. The tenth field sets italic, as the check
  // below shows.
  p.dir.Write("Formdata.dat", EncodeCp932(QString::fromUtf8("1,0,0,1,0,0,1,0,\"ＭＳ 明朝\",#TRUE#,#FALSE#,10.5\r\n")));
  p.Print("2024", "3");
  PrintWindow& f5 = p.f5();
  const PrintSettings& s = p.app->state.settings;
  EXPECT_EQ(s.fontName.text, QString::fromUtf8("ＭＳ 明朝"));
  EXPECT_TRUE(s.fontItalic.boolean);
  EXPECT_FLOAT_EQ(s.FontSizeValue(), 10.5f);
  EXPECT_TRUE(f5.optionItem(PrintSettings::NameFieldOn)->isChecked());
  EXPECT_FALSE(f5.optionItem(PrintSettings::NameFieldOff)->isChecked());
  EXPECT_TRUE(f5.optionItem(PrintSettings::DateStyleWeekdayJapanese)->isChecked());
  EXPECT_FALSE(f5.optionItem(PrintSettings::DateStyleWeekdayEnglish)->isChecked());
  EXPECT_TRUE(f5.optionItem(PrintSettings::FrameThin)->isChecked());
  EXPECT_EQ(p.app->printer.font().face, QString::fromUtf8("ＭＳ 明朝"));
  EXPECT_FLOAT_EQ(float(p.app->printer.font().size), 10.5f);
  // pictureButton returns null for numbers that have no button, so only existing buttons are
  // tested. None is visible until a layout is chosen.
  for (int n = 1; n <= 23; ++n)
    if (QPushButton* b = f5.pictureButton(n)) {
      EXPECT_FALSE(b->isVisible()) << n;
    }
  EXPECT_FALSE(f5.label(1)->isVisible());
  // The preview command stays disabled until a layout is picked. The guide image fills the space
  // the buttons would use.
  EXPECT_FALSE(f5.command13()->isEnabled());
  EXPECT_TRUE(f5.image1()->isVisible());
  EXPECT_FALSE(f5.image1()->pixmap().isNull());
  EXPECT_TRUE(p.dialogs.shown.empty());

  // The second timer only waits out the delay: its tick starts the first timer, which moves the
  // guide, and stops itself.
  f5.Timer2Tick();
  EXPECT_TRUE(f5.timer1()->isActive());
  EXPECT_FALSE(f5.timer2()->isActive());
  int steps = 0;
  // The cap of 100 ticks keeps the test from looping forever if the animation never stops the
  // timer.
  while (f5.timer1()->isActive() && steps < 100) {
    f5.Timer1Tick();
    ++steps;
  }
  // The guide takes 30 ticks and rests at top 125.1 and left 51.08. guideDone is then set, which
  // stops the delay timer from being armed on a later Print.
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(p.app->state.printWindow.guideDone, 1);
  EXPECT_NEAR(p.app->state.printWindow.guideTop, 125.1, 0.01);
  EXPECT_NEAR(p.app->state.printWindow.guideLeft, 51.08, 0.01);
  f5.Command8Click();
  p.Print("2024", "4");
  EXPECT_FALSE(f5.timer2()->isActive());  // played once only
}

TEST(PrintWindow, MissingSettingsAndGuideLeaveAUsableWindowAndTheFilesAlone) {
  Program p;
  QFile::remove(p.dir.file("Formdata.dat"));
  QFile::remove(p.dir.file("GUIDE.bmp"));
  p.Print("2024", "3");
  // Both missing files produce a single box between them, not one each.
  ASSERT_EQ(p.dialogs.shown.size(), 1u);  // one box for the whole load
  EXPECT_EQ(p.dialogs.shown[0].title, kLoadErrorTitle);
  EXPECT_EQ(p.dialogs.shown[0].text, LoadErrorText());
  EXPECT_EQ(p.dialogs.shown[0].icon, MsgIcon::None);
  PrintWindow& f5 = p.f5();
  for (int n = 1; n <= 23; ++n)
    if (QPushButton* b = f5.pictureButton(n)) {
      EXPECT_FALSE(b->isVisible());
    }
  // The pages still get the usual settings in memory.
  EXPECT_FLOAT_EQ(p.app->state.settings.FontSizeValue(), 15);
  // With nothing read, the in-memory settings fall back to size 15 and the bold frame option, so
  // the pages can still be drawn.
  EXPECT_TRUE(f5.optionItem(PrintSettings::FrameBold)->isChecked());
  f5.Command8Click();
  // Returning to the menu saves only when something was loaded or changed, so no settings file is
  // created here.
  EXPECT_FALSE(p.dir.Exists("Formdata.dat"));  // nothing was loaded or set: nothing written
}

TEST(PrintWindow, TruncatedSettingsKeepTheStoredFieldsOnSave) {
  Program p;
  // Only the eight option fields are present. The load reports one error but keeps these fields.
  p.dir.Write("Formdata.dat", QByteArray("1,0,0,0,1,0,0,1\r\n"));
  p.Print("2024", "3");
  ASSERT_EQ(p.dialogs.shown.size(), 1u);
  // Design ticks stay; an option chosen now is saved, the unknown font fields are not invented.
  p.f5().OptionClick(PrintSettings::DateStyleWeekdayJapanese);
  p.f5().Command8Click();
  // Choosing the option sets the fourth field and clears the fifth, and the other option fields
  // are kept as read. The four font fields are written empty because they were never known.
  EXPECT_EQ(p.dir.Read("Formdata.dat"), QByteArray("1,0,0,1,0,0,0,1,,,,\r\n"));
}

TEST(PrintWindow, ALayoutMenuWithNothingLiveIsGreyedItself) {
  // A made-up table: a menu is live when one of its rows is.
  auto row = [](MenuGroup g, bool live) {
    LayoutRow r{};
    r.group = g;
    if (live) {
      r.printers = {[](AppContext&) {}};
      r.previews = {[](AppContext&) {}};
    }
    return r;
  };
  const std::vector<LayoutRow> table = {row(MenuGroup::PNT1, false), row(MenuGroup::PNT1, true),
                                        row(MenuGroup::PNT2, false), row(MenuGroup::PNT2, false),
                                        row(MenuGroup::PNT12, true)};
  EXPECT_TRUE(HasLiveLayout(table, MenuGroup::PNT1));
  EXPECT_FALSE(HasLiveLayout(table, MenuGroup::PNT2));
  EXPECT_TRUE(HasLiveLayout(table, MenuGroup::PNT12));
  // A group with no rows at all is not live, so its menu would be greyed.
  EXPECT_FALSE(HasLiveLayout(table, MenuGroup::PNT21));  // no rows at all

  // The print window's menus: each sub-menu is usable exactly when one of its items is.
  Program p;
  p.Print("2024", "3");
  for (MenuGroup g : {MenuGroup::PNT1, MenuGroup::PNT12, MenuGroup::PNT2, MenuGroup::PNT21}) {
    QMenu* menu = p.f5().layoutMenu(g);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), MenuTitle(g));
    bool anyItem = false;
    for (QAction* a : menu->actions()) anyItem = anyItem || a->isEnabled();
    // The sub-menu's own action must agree both with its items and with HasLiveLayout over the
    // real table.
    EXPECT_EQ(menu->menuAction()->isEnabled(), anyItem) << MenuTitle(g).toStdString();
    EXPECT_EQ(menu->menuAction()->isEnabled(), HasLiveLayout(LayoutTable(), g));
  }
  // PNT3 has no sub-menu. It is a single item at index 0 whose enabled state still follows the
  // table.
  EXPECT_EQ(p.f5().layoutMenu(MenuGroup::PNT3), nullptr);
  EXPECT_EQ(p.f5().layoutItem(MenuGroup::PNT3, 0)->isEnabled(), HasLiveLayout(LayoutTable(), MenuGroup::PNT3));
}

TEST(PrintWindow, LayoutTableDrivesMenusLabelsAndTheOneButton) {
  Program p;
  p.Print("2024", "3");
  PrintWindow& f5 = p.f5();
  // Every table row must have a menu item with its caption, enabled exactly when the row is live.
  // Only live rows are clicked.
  for (const LayoutRow& row : LayoutTable()) {
    QAction* item = f5.layoutItem(row.group, row.index);
    ASSERT_NE(item, nullptr) << row.templateNo;
    EXPECT_EQ(item->isEnabled(), row.live()) << row.templateNo;
    EXPECT_EQ(item->text(), row.caption);
    if (!row.live()) continue;
    f5.LayoutClick(row.group, row.index);
    EXPECT_EQ(p.app->state.templateNo, row.templateNo);
    for (const LayoutRow& other : LayoutTable())
      EXPECT_EQ(f5.layoutItem(other.group, other.index)->isChecked(), other.templateNo == row.templateNo);
    EXPECT_TRUE(f5.label(row.variantLabel)->isVisible());
    EXPECT_EQ(f5.label(row.variantLabel)->text(), row.caption);
    // Labels 1 and 2 share one slot for the variant text, and labels 3 and 4 share one for the
    // paper text. Showing one hides the other.
    EXPECT_FALSE(f5.label(row.variantLabel == 1 ? 2 : 1)->isVisible());
    EXPECT_TRUE(f5.label(row.paperLabel)->isVisible());
    EXPECT_EQ(f5.label(row.paperLabel)->text(), row.paperText);
    EXPECT_FALSE(f5.label(row.paperLabel == 3 ? 4 : 3)->isVisible());
    for (const LayoutRow& other : LayoutTable())
      EXPECT_EQ(f5.pictureButton(other.button)->isVisible(), other.button == row.button);
    EXPECT_FALSE(f5.image1()->isVisible());
    EXPECT_TRUE(f5.command13()->isEnabled());
    // Template 11 has a fixed layout, so the name menu is disabled and the name and frame options
    // are hidden.
    const bool fixed = row.templateNo == 11;
    EXPECT_EQ(f5.nameMenu()->isEnabled(), !fixed);
    EXPECT_EQ(f5.optionItem(PrintSettings::NameFieldOn)->isVisible(), !fixed);
    EXPECT_EQ(f5.optionItem(PrintSettings::FrameNone)->isVisible(), !fixed);
  }
  EXPECT_EQ(f5.layoutItem(MenuGroup::PNT12, 1)->text(), "土曜赤");
  EXPECT_EQ(f5.layoutItem(MenuGroup::PNT21, 6)->text(), "休日ﾏｰｸ(土平日)");
}

TEST(PrintWindow, OptionsAndFontCommandsWriteTheSettingsFile) {
  Program p;
  p.Print("2024", "3");
  PrintWindow& f5 = p.f5();
  f5.OptionClick(PrintSettings::NameFieldOn);
  f5.OptionClick(PrintSettings::DateStyleAllEnglish);
  f5.OptionClick(PrintSettings::FrameNone);
  EXPECT_TRUE(f5.optionItem(PrintSettings::NameFieldOn)->isChecked());
  EXPECT_FALSE(f5.optionItem(PrintSettings::NameFieldOff)->isChecked());
  // Each option click saves at once, so the file already reflects the three clicks.
  const QByteArray before = p.dir.Read("Formdata.dat");
  // The face is stored as raw CP932 bytes, so this compares bytes rather than decoded text. No
  // font has been chosen yet, so the size field is 15.
  EXPECT_EQ(before, QByteArray("0,1,1,0,0,1,0,0,\"\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e\",#FALSE#,#FALSE#,15\r\n"));

  p.dialogs.fontAnswers.push_back(FontChoice{QStringLiteral("ＭＳ 明朝"), 10.5, true, false});
  f5.FchngClick();
  // The font dialog is preset from the current settings, so it opens at size 15.
  EXPECT_EQ(p.dialogs.lastFontPreset.size, 15);
  EXPECT_EQ(p.app->printer.font().face, QString::fromUtf8("ＭＳ 明朝"));
  EXPECT_TRUE(p.app->printer.font().bold);
  const QString written = DecodeCp932(p.dir.Read("Formdata.dat"));
  EXPECT_EQ(written, QString::fromUtf8("1,0,0,0,1,0,0,1,\"ＭＳ 明朝\",#FALSE#,#TRUE#,10.5\r\n"));

  // No font answer is queued, so the dialog returns as cancelled and the file must stay byte for
  // byte the same.
  f5.FchngClick();  // cancelled: nothing changes
  EXPECT_EQ(DecodeCp932(p.dir.Read("Formdata.dat")), written);

  p.dialogs.answers.push_back(MsgResult::Cancel);
  // The confirmation box shows the default face and size before anything is reset. Cancel leaves
  // the file alone.
  f5.FstndClick();
  EXPECT_EQ(DecodeCp932(p.dir.Read("Formdata.dat")), written);
  EXPECT_EQ(p.dialogs.shown.back().title, "デフォルトフォント");
  EXPECT_EQ(p.dialogs.shown.back().text, "15ポイント\nMSPゴシック");
  EXPECT_EQ(p.dialogs.shown.back().buttons, MsgButtons::OkCancel);
  EXPECT_EQ(p.dialogs.shown.back().icon, MsgIcon::Information);

  f5.FstndClick();  // OK: face and size reset; bold kept from the printer, as stored
  // The bold flag is written from the printer before the reset clears it, so the saved flag lags
  // one reset behind the printer.
  EXPECT_EQ(DecodeCp932(p.dir.Read("Formdata.dat")),
            QString::fromUtf8("1,0,0,0,1,0,0,1,\"ＭＳ Ｐゴシック\",#FALSE#,#TRUE#,15\r\n"));
  EXPECT_FALSE(p.app->printer.font().bold);
  f5.FstndClick();  // a second time: the printer is no longer bold
  EXPECT_EQ(DecodeCp932(p.dir.Read("Formdata.dat")),
            QString::fromUtf8("1,0,0,0,1,0,0,1,\"ＭＳ Ｐゴシック\",#FALSE#,#FALSE#,15\r\n"));
}

TEST(Preview, FixedPageIsDrawnSavedAndShownAndMovesWithTheMargins) {
  Program p;
  p.Print("2024", "3");
  PrintWindow& f5 = p.f5();
  // PNT3 item 0 selects the fixed page, and the preview command then renders it into the preview
  // window.
  f5.LayoutClick(MenuGroup::PNT3, 0);
  f5.Command13Click();
  PreviewWindow& f6 = p.app->form6();
  EXPECT_TRUE(f6.isVisible());
  EXPECT_FALSE(f5.isVisible());
  // Opening the preview starts the third timer, which watches the page orientation (see the
  // orientation test).
  EXPECT_TRUE(f5.timer3()->isActive());
  EXPECT_EQ(f6.windowTitle(), "印刷プレビュー[A4縦]");
  // The page picture is saved as a bitmap, starting with "BM", even though the file name ends in
  // .jpg.
  EXPECT_EQ(p.dir.Read("Form7Pic.jpg").left(2), QByteArray("BM"));
  EXPECT_FALSE(p.app->canvas.ops().empty());
  // The page lands in the preview box: some ink inside the frame.
  const QImage& box = f6.picture1()->image();
  int ink = 0;
  // The scanned area lies inside the preview frame. More than 100 non-white pixels show the page
  // was scaled into the box rather than left blank.
  for (int y = 20; y < 150; ++y)
    for (int x = 20; x < 190; ++x)
      if (box.pixelColor(x, y) != Qt::white) ++ink;
  EXPECT_GT(ink, 100);
  // The first Box op stands for the title box. -1 marks a page with no box at all.
  auto boxTopOfTitle = [&] {
    for (const DrawOp& op : p.app->canvas.ops())
      if (op.kind == DrawOp::Kind::Box) return op.y1;
    return -1.0;
  };
  const double top0 = boxTopOfTitle();
  f6.text1()->setText("4.2");
  // Editing a margin only arms the first timer, and one tick does one redraw. This is what lets
  // several edits merge into a single redraw.
  EXPECT_TRUE(f6.timer1()->isActive());
  f6.Timer1Tick();
  EXPECT_FALSE(f6.timer1()->isActive());
  EXPECT_EQ(f6.redraws(), 1);
  // Moving the top margin from its initial value to 4.2 puts the title box 240 units lower, one
  // row.
  EXPECT_NEAR(boxTopOfTitle() - top0, 240, 0.5);  // one row lower
  f6.text2()->setText("abc");
  // A margin that is not a number empties the page during live edits, and no notice is shown for
  // it.
  f6.Timer1Tick();  // the redraw shows no box, just the empty page
  EXPECT_TRUE(p.app->canvas.ops().empty());
  f6.text2()->setText(" 5");
  f6.Timer1Tick();
  f6.Command1Click();
  // The margins are kept as the typed text, including the leading space in " 5", not as parsed
  // values.
  EXPECT_EQ(p.app->state.origin.marginTopText.value_or("unset"), "4.2");
  EXPECT_EQ(p.app->state.origin.marginLeftText.value_or("unset"), " 5");
  EXPECT_TRUE(f5.isVisible());
  EXPECT_FALSE(f6.isVisible());
  // Live-edit redraws never raised the notice box. That box is reserved for the preview command
  // (next test).
  EXPECT_TRUE(std::none_of(p.dialogs.shown.begin(), p.dialogs.shown.end(),
                           [](const auto& s) { return s.title == kNoticeTitle; }));
}

TEST(Preview, PreviewCommandTellsAStoppedPageOnce) {
  Program p;
  p.Print("2024", "3");
  p.f5().LayoutClick(MenuGroup::PNT3, 0);
  // The margin is emptied before the preview opens, so the preview command itself meets the bad
  // value.
  p.app->form6().text1()->setText("");
  p.f5().Command13Click();
  ASSERT_EQ(p.dialogs.shown.size(), 1u);
  EXPECT_EQ(p.dialogs.shown[0].title, kNoticeTitle);
  EXPECT_TRUE(p.dialogs.shown[0].text.contains("余白の値が数値ではありません"));
  // Even when the page is stopped, the preview opens and shows the framed but empty page.
  EXPECT_TRUE(p.app->form6().isVisible());  // the empty framed page is shown
}

TEST(Preview, OrientationWatchResetsTheMarginsAfterAChange) {
  Program p;
  p.Print("2024", "3");
  p.f5().LayoutClick(MenuGroup::PNT3, 0);
  p.app->form6().SetMargins("7", "3");
  p.f5().Command13Click();
  // The watch compares against the orientation seen when the preview opened. With no change, the
  // margins typed earlier survive.
  p.f5().Timer3Tick();  // same orientation: margins kept
  EXPECT_EQ(p.app->form6().text1()->text(), "7");
  p.qprinter.setPageOrientation(QPageLayout::Landscape);
  p.f5().Command13Click();
  EXPECT_EQ(p.app->form6().windowTitle(), "印刷プレビュー[A4横]");
  p.f5().Timer3Tick();
  // After a change to landscape, the next watch tick resets both margins to "0" and stops the
  // watch timer.
  EXPECT_EQ(p.app->form6().text1()->text(), "0");
  EXPECT_EQ(p.app->form6().text2()->text(), "0");
  EXPECT_FALSE(p.f5().timer3()->isActive());
}

TEST(PrintWindow, FixedPageButtonPrintsToPdf) {
  Program p;
  p.Print("2024", "3");
  p.f5().LayoutClick(MenuGroup::PNT3, 0);
  // A picture-button click goes through one print dialog. With no answer queued the dialog
  // proceeds, and one page is printed to print.pdf.
  p.f5().pictureButton(1)->click();
  EXPECT_EQ(p.dialogs.printDialogs, 1);
  ASSERT_TRUE(p.dir.Exists("print.pdf"));
  EXPECT_EQ(p.app->printer.pagesPrinted(), 1);
  EXPECT_FALSE(p.app->printer.HasPendingPage());
  // Cancel in the print dialog: nothing more is printed.
  p.dialogs.printAnswers.push_back(false);
  p.f5().pictureButton(1)->click();
  // The page count is unchanged after the cancelled dialog, and no page is left pending.
  EXPECT_EQ(p.app->printer.pagesPrinted(), 1);
  EXPECT_TRUE(p.dialogs.shown.empty());
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST(CanvasFile, RoundTripsTheImageAndReadsOtherBitmaps) {
  test::WorkDir dir;
  // The odd width and the pixel in the last column check that row ends are written and read back
  // in place.
  QImage img(37, 5, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixel(3, 1, qRgb(255, 0, 255));
  img.setPixel(36, 4, qRgb(0, 0, 255));
  ASSERT_TRUE(SaveBitmap(img, dir.file("Form7Pic.jpg")));
  EXPECT_EQ(LoadBitmap(dir.file("Form7Pic.jpg")), img);
  // Reading the file with Qt's own BMP reader shows SaveBitmap writes a standard bitmap whatever
  // the file extension.
  QImage viaQt(dir.file("Form7Pic.jpg"), "BMP");  // an ordinary bitmap for any reader
  EXPECT_EQ(viaQt.convertToFormat(QImage::Format_RGB32), img);
  ASSERT_TRUE(img.save(dir.file("other.bmp"), "BMP"));
  EXPECT_EQ(LoadBitmap(dir.file("other.bmp")).convertToFormat(QImage::Format_RGB32), img);
  // A "BM" header followed by junk must load as a null image rather than a partly filled one. So
  // must a missing file.
  dir.Write("broken.jpg", QByteArray("BM") + QByteArray(60, '\xff'));
  EXPECT_TRUE(LoadBitmap(dir.file("broken.jpg")).isNull());
  EXPECT_TRUE(LoadBitmap(dir.file("missing.jpg")).isNull());
}

TEST(PreviewReduction, KeepsOnePixelLinesVisible) {
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  for (int x = 0; x < 400; ++x) page.setPixel(x, 101, qRgb(0, 0, 0));  // a one-pixel rule
  for (int y = 0; y < 300; ++y) page.setPixel(203, y, qRgb(255, 0, 0));
  // The reduction is four to one on both axes. Row 101 falls into small row 25 (101/4 = 25.25) and
  // column 203 into small column 50. A plain average would leave these lines at a quarter strength
  // instead of full colour.
  const QImage small = ReduceKeepingLines(page, QRect(0, 0, 400, 300), QSize(100, 75));
  EXPECT_EQ(small.pixel(10, 25), qRgb(0, 0, 0));
  EXPECT_EQ(small.pixel(50, 10), qRgb(255, 0, 0));
  EXPECT_EQ(small.pixel(10, 10), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST(PreviewWindow, EditsAreCoalescedIntoOneRedrawAndSpinButtonsStayInRange) {
  Program p;
  p.Print("2024", "3");
  p.f5().LayoutClick(MenuGroup::PNT3, 0);
  p.f5().Command13Click();
  PreviewWindow& f6 = p.app->form6();
  f6.text1()->setText("3");
  f6.text2()->setText("4");
  QElapsedTimer t;
  t.start();
  while (f6.timer1()->isActive() && t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(f6.redraws(), 1);

  f6.text1()->setText("49");
  f6.upDown1()->StepBy(1);
  // The up-down buttons clamp at 50 above and -50 below. A step past a limit leaves the text
  // unchanged.
  EXPECT_EQ(f6.text1()->text(), "50");
  f6.upDown1()->StepBy(1);
  EXPECT_EQ(f6.text1()->text(), "50");
  f6.text2()->setText("-50");
  f6.upDown2()->StepBy(-1);
  EXPECT_EQ(f6.text2()->text(), "-50");
  // When the text is not a number, the step starts from the last value the buttons knew, -50, and
  // gives -49.
  f6.text2()->setText("abc");  // steps from the last value the buttons knew
  f6.upDown2()->StepBy(1);
  EXPECT_EQ(f6.text2()->text(), "-49");
  f6.text1()->setText("7.6");
  f6.upDown1()->StepBy(-1);
  // "7.6" is taken as 8 before the step, so one step down gives 7.
  EXPECT_EQ(f6.text1()->text(), "7");
}

TEST(Windows, ClosingAnyWindowSavesTheSettingsAndEnds) {
  for (int which = 0; which < 2; ++which) {
    Program p;
    p.Print("2024", "3");
    p.f5().OptionClick(PrintSettings::FrameThin);
    if (which == 0) {
      // Case 0 closes the print window. Case 1 closes the preview window instead.
      p.f5().close();
    } else {
      p.f5().LayoutClick(MenuGroup::PNT3, 0);
      p.f5().Command13Click();
      p.app->form6().close();
    }
    EXPECT_EQ(p.quits, 1);
    // The leading option fields show the frame choice made just before closing was saved. The file
    // is written by whichever window closes.
    EXPECT_TRUE(p.dir.Read("Formdata.dat").startsWith("0,1,1,0,0,0,1,0,"));
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST(MainWindow, TabOrderStartsAtTheYearBoxAndGoesToClearNext) {
  Program p;
  QWidget* w = p.f1().text1();
  QStringList order;
  for (int i = 0; i < 6; ++i) {
    order << w->objectName();
    // The walk skips widgets that take no focus or are hidden inside the main window, so only real
    // tab stops are listed.
    do w = w->nextInFocusChain(); while (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(&p.f1()));
  }
  // After the year box, the tab order goes to the clear command before it reaches the month box.
  EXPECT_EQ(order, QStringList({"Text1", "Command2", "Command3", "Command4", "Command5", "Text2"}));
}

TEST(PrintWindow, PictureButtonsCarryMiniaturesOfTheirSize) {
  Program p;
  p.Print("2024", "3");
  for (const LayoutRow& row : LayoutTable()) {
    QPushButton* b = p.f5().pictureButton(row.button);
    ASSERT_NE(b, nullptr);
    // Buttons are found by number, and each carries the object name Command followed by that
    // number.
    EXPECT_EQ(b->objectName(), QStringLiteral("Command%1").arg(row.button));
    EXPECT_EQ(b->iconSize(), row.picture) << row.templateNo;
    EXPECT_FALSE(b->icon().isNull());
  }
  QPushButton* trip = p.f5().pictureButton(14);
  const qint64 normal = trip->icon().cacheKey();
  // Pressing swaps in a different icon, and releasing restores the normal sample at its 46 by 65
  // size.
  emit trip->pressed();
  EXPECT_NE(trip->icon().cacheKey(), normal);  // the filled-in sample while held
  emit trip->released();
  EXPECT_EQ(trip->iconSize(), QSize(46, 65));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST(LandscapeFromThePrintWindow, PreviewsAndPrintsWithItsButtons) {
  // Each case pairs a PNT1 item, clicked by its template number as the index, with the picture
  // button that item shows.
  struct Case { int templateNo; int button; } cases[] = {{1, 3}, {2, 2}, {3, 4}, {4, 10}};
  for (const Case& c : cases) {
    Program p;
    p.Print("2024", "3");
    p.f5().LayoutClick(MenuGroup::PNT1, c.templateNo);
    // The orientation is switched on the printer before the preview, so the page is laid out
    // landscape.
    p.qprinter.setPageOrientation(QPageLayout::Landscape);
    p.f5().Command13Click();
    PreviewWindow& f6 = p.app->form6();
    EXPECT_TRUE(f6.isVisible());
    EXPECT_EQ(f6.windowTitle(), "印刷プレビュー[A4横]");
    EXPECT_EQ(p.dir.Read("Form7Pic.jpg").left(2), QByteArray("BM"));
    EXPECT_EQ(p.app->state.display.showMoonPhase, 1);  // the preview shows every item
    // Only templates 3 and 4 shade days with dot ops. Templates 1 and 2 draw none.
    const bool shaded = c.templateNo >= 3;
    size_t dots = 0;
    for (const DrawOp& op : p.app->canvas.ops())
      if (op.kind == DrawOp::Kind::Dots) dots += op.dots.size();
    EXPECT_EQ(dots > 0, shaded) << c.templateNo;
    EXPECT_TRUE(p.dialogs.shown.empty());
    // Back, then print from the picture button: Yes to every question but the first,
    // so every item is shown; then the confirmation.
    f6.Command1Click();
    p.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
    p.f5().pictureButton(c.button)->click();
    // The picture button asks four guide questions and then a confirmation, one answer each from
    // the queue in order.
    ASSERT_EQ(p.dialogs.shown.size(), 5u);
    EXPECT_EQ(p.dialogs.Titles(), QStringList({"案内1", "案内2", "案内3", "案内4", "確認・注意"}));
    ASSERT_TRUE(p.dir.Exists("print.pdf"));
    const QString text = test::PdfText(p.dir.file("print.pdf"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("春分"))) << c.templateNo;
    EXPECT_TRUE(text.contains(QString::fromUtf8("旧2月11日")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("2024年")));
  }
}

TEST(ThreeMonthFromThePrintWindow, PreviewsAndPrintsWithItsButtons) {
  // "A4縦タイプ(前月・翌月)": each item shows its picture button; the preview and the
  // print both have the two small grids on the page of the month.
  struct Case { int item; int button; int templateNo; } cases[] = {{1, 20, 18}, {2, 21, 19}, {3, 22, 20}, {4, 23, 21}};
  for (const char* month : {"3", "2"}) {
    // March 2024 and February 2026 are used because each month's neighbours fall in the same year,
    // so one year string matches all three small calendars.
    const QString yearMonth = QString::fromUtf8(month) == "3" ? "2024" : "2026";
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << yearMonth.toStdString() << "-" << month << " template " << c.templateNo);
      Program p;
      p.Print(yearMonth, month);
      QAction* item = p.f5().layoutItem(MenuGroup::PNT12, c.item);
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->isEnabled());
      // Triggering the QAction goes through the menu's own signal rather than calling LayoutClick
      // directly.
      item->trigger();
      EXPECT_EQ(p.app->state.templateNo, c.templateNo);
      EXPECT_TRUE(p.f5().pictureButton(c.button)->isVisible());
      p.app->form6().SetMargins(QStringLiteral("7"), QStringLiteral("0"));
      p.f5().Command13Click();
      PreviewWindow& f6 = p.app->form6();
      EXPECT_TRUE(f6.isVisible());
      EXPECT_EQ(f6.windowTitle(), "印刷プレビュー[A4縦]");
      EXPECT_TRUE(p.dialogs.shown.empty());
      EXPECT_EQ(p.app->state.origin.marginTopText, std::optional<QString>("7"));
      QString canvasText;
      for (const DrawOp& op : p.app->canvas.ops()) canvasText += op.text;
      const int m = QString::fromUtf8(month).toInt();
      for (int shown : {m - 1, m, m + 1})
        EXPECT_TRUE(canvasText.contains(QStringLiteral("%1年 %2月").arg(yearMonth).arg(shown))) << shown;

      f6.Command1Click();
      p.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
      p.f5().pictureButton(c.button)->click();
      EXPECT_EQ(p.dialogs.Titles(), QStringList({"案内1", "案内2", "案内3", "案内4", "確認・注意"}));
      ASSERT_TRUE(p.dir.Exists("print.pdf"));
      EXPECT_FALSE(p.app->printer.HasPendingPage());
      const QString info = test::PdfInfo(p.dir.file("print.pdf"));
      // The three calendars must fit on a single printed page.
      EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
      const QString text = test::PdfText(p.dir.file("print.pdf"));
      // The extracted PDF text may carry spaces between the number and the characters, so a
      // pattern is used rather than an exact match.
      for (int shown : {m - 1, m, m + 1})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s*年\\s*%2\\s*月").arg(yearMonth).arg(shown))))
            << shown;
      if (m == 3) {
        EXPECT_TRUE(text.contains(QString::fromUtf8("春分")));
        EXPECT_TRUE(text.contains(QString::fromUtf8("旧2月11日")));
      }
      // The page of the month is placed by the kept copy of the top margin: one row lower.
      EXPECT_DOUBLE_EQ(p.app->state.origin.originY, 0);
    }
  }
}

TEST(LandscapeFromThePrintWindow, CancelAtTheFirstQuestionPrintsNothing) {
  Program p;
  p.Print("2024", "3");
  p.f5().LayoutClick(MenuGroup::PNT1, 1);
  // Cancel at the first question stops the print before the print dialog, so no PDF or pending
  // page is left.
  p.dialogs.answers = {MsgResult::Cancel};
  p.f5().pictureButton(3)->click();
  EXPECT_EQ(p.dialogs.printDialogs, 0);
  EXPECT_FALSE(p.dir.Exists("print.pdf"));
  EXPECT_FALSE(p.app->printer.HasPendingPage());
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST(Robustness, BadMarginsAndAbsurdSettingsNeverCrash) {
  // The margins cover empty, sign-only, text, overflowing, NaN, huge and zero values.
  const char* margins[] = {"", "-", "abc", "1e999", "nan", "10000", "-10000", "1e16", "-1e16", "0"};
  // The settings cover an unknown face, a huge size, a zero size and an empty face with a negative
  // size.
  const char* settings[] = {
      "0,1,1,0,0,1,0,0,\"NoSuchFace\",#FALSE#,#FALSE#,15\r\n",
      "0,1,0,0,1,1,0,0,\"ＭＳ Ｐゴシック\",#FALSE#,#FALSE#,1000000000\r\n",
      "1,0,0,1,0,0,0,1,\"ＭＳ Ｐゴシック\",#TRUE#,#TRUE#,0\r\n",
      "1,0,0,0,0,0,0,0,\"\",#FALSE#,#FALSE#,-3\r\n",
  };
  for (const char* line : settings) {
    Program p;
    p.dir.Write("Formdata.dat", EncodeCp932(QString::fromUtf8(line)));
    p.Print("2024", "3");
    for (int templateNo : {1, 3, 11, 14, 17, 18, 21}) {
      const LayoutRow* row = FindLayout(templateNo);
      p.f5().LayoutClick(row->group, row->index);
      for (const char* m : margins) {
        // The box list is cleared each round, so the count below belongs to this one preview.
        p.dialogs.shown.clear();
        p.app->form6().SetMargins(QString::fromUtf8(m), QStringLiteral("0"));
        p.f5().Command13Click();
        EXPECT_TRUE(p.app->form6().isVisible());
        // A print size that cannot be printed is told before any margin is read.
        const bool sizeOk = PrintSizeUsable(p.app->state.settings.fontSize.AsNumber());
        const bool number = ReadStrict(QString::fromUtf8(m)).has_value();
        // A bad margin or an unusable size gives exactly one box. The size reason wins when both
        // are bad.
        if (!number || !sizeOk) {
          ASSERT_EQ(p.dialogs.shown.size(), 1u) << m;
          EXPECT_TRUE(p.dialogs.shown[0].text.contains(sizeOk ? MarginReason() : FontSizeReason()));
        }
        p.app->form6().Command1Click();
        p.dialogs.answers = {MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
        p.f5().pictureButton(row->button)->click();
        // Whatever happened, printing must leave no pending page and must not leave the rendering
        // flag set.
        EXPECT_FALSE(p.app->printer.HasPendingPage());
        EXPECT_FALSE(p.app->state.rendering);
      }
    }
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

TEST(TripFromThePrintWindow, EveryItemPreviewsAndPrintsWithItsButton) {
  Program p;
  p.Print("2024", "3");
  for (int index = 1; index <= 6; ++index) {
    const LayoutRow* row = FindLayout(MenuGroup::PNT21, index);
    SCOPED_TRACE(row->templateNo);
    ASSERT_TRUE(p.f5().layoutItem(MenuGroup::PNT21, index)->isEnabled());
    p.f5().LayoutClick(MenuGroup::PNT21, index);
    ASSERT_EQ(p.app->state.templateNo, row->templateNo);
    p.dialogs.shown.clear();
    p.f5().Command13Click();
    PreviewWindow& f6 = p.app->form6();
    EXPECT_TRUE(f6.isVisible());
    EXPECT_EQ(f6.windowTitle(), "印刷プレビュー[A4縦]");
    EXPECT_TRUE(p.dialogs.shown.empty());
    size_t days = 0, dots = 0;
    for (const DrawOp& op : p.app->canvas.ops()) {
      // March has 31 days, so the padded day cell " 31 " appears exactly once on each trip page.
      days += op.text == " 31 ";
      dots += op.dots.size();
    }
    EXPECT_EQ(days, 1u);
    // Dots appear only for the two shading variants. The other variants draw no dot ops.
    EXPECT_EQ(dots > 0, row->variant == DayMarking::ShadeSatHol || row->variant == DayMarking::ShadeHol);
    f6.Command1Click();

    // The old PDF is removed first, so the existence check proves this item printed.
    QFile::remove(p.dir.file("print.pdf"));
    p.f5().pictureButton(row->button)->click();
    // Template 15 prints without any box. Every other trip item shows a single notice first.
    EXPECT_EQ(p.dialogs.Titles(), row->templateNo == 15 ? QStringList() : QStringList({"注意"}));
    ASSERT_TRUE(p.dir.Exists("print.pdf"));
    const QString text = test::PdfText(p.dir.file("print.pdf"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("2024年3月")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("用件・目的")));
    EXPECT_FALSE(p.app->printer.HasPendingPage());
  }
}

}  // namespace
}  // namespace tk
