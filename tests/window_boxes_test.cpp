// Boxes the windows show, in the order they come: the preview's box when its page
// file fails, the business-trip warning before the print dialog.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <functional>

#include "preview/preview_window.h"
#include "printwindow/layout_table.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Program;

// Scripted answers, with every box (by title) and print dialog logged in order.
struct OrderedDialogs : ScriptedDialogs {
  // Titles of the boxes and "print dialog" for each print dialog, in the order they came; the
  // tests clear it before each action they check.
  QStringList calls;
  // Runs while a box is being answered, so a test can sample which windows are visible at that
  // moment.
  std::function<void()> onMessage;

  // Logs the title and runs the hook before handing back the base class's scripted answer.
  MsgResult Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                    MsgResult defaultButton) override {
    calls << title;
    if (onMessage) onMessage();
    return ScriptedDialogs::Message(title, text, buttons, icon, defaultButton);
  }
  bool PrintDialog(QPrinter& printer) override {
    calls << QStringLiteral("print dialog");
    return ScriptedDialogs::PrintDialog(printer);
  }
};

TEST(Preview, APageFileThatCannotBeWrittenOrReadBackIsToldAndThePrintWindowComesBack) {
  struct Case {
    const char* name;
    // Makes the page file's path unusable and reports whether that worked.
    bool (*block)(const QString& file);
  };
  const Case cases[] = {
      {"a folder of that name", [](const QString& f) { return QDir().mkdir(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderedDialogs dialogs;
    Program p(true, &dialogs);
    p.Print("2024", "3");
    p.f5().LayoutClick(MenuGroup::PNT3, 0);
    PreviewWindow& f6 = p.app->form6();
    const QString file = p.dir.file("Form7Pic.jpg");
    ASSERT_TRUE(c.block(file));

    // Both flags start true, so the later EXPECT_FALSE checks pass only if the hook ran and saw
    // both windows hidden.
    bool printWindowAtBox = true, previewAtBox = true;
    dialogs.onMessage = [&] {
      printWindowAtBox = p.f5().isVisible();
      previewAtBox = f6.isVisible();
    };
    p.f5().Command13Click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& box = dialogs.shown[0];
    EXPECT_EQ(box.title, "メッセージ");
    EXPECT_EQ(box.text, "プリンタと異なるデバイスでは\nプレビューできません");
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_FALSE(printWindowAtBox);
    EXPECT_FALSE(previewAtBox);
    EXPECT_TRUE(p.f5().isVisible());  // shown again after the box
    EXPECT_FALSE(f6.isVisible());
    EXPECT_FALSE(p.app->printer.HasPendingPage());

    // Once the file can be written the preview shows; a margin edit whose redraw
    // meets the blocked file again tells nothing.
    ASSERT_TRUE(QFileInfo(file).isDir() ? QDir().rmdir(file) : QFile::remove(file));
    // The file is free now, so the same click should open the preview instead of the box.
    p.f5().Command13Click();
    EXPECT_TRUE(f6.isVisible());
    EXPECT_FALSE(p.f5().isVisible());
    // "BM" is the BMP signature, so the page file was written as a bitmap whatever its name says.
    EXPECT_EQ(p.dir.Read("Form7Pic.jpg").left(2), QByteArray("BM"));
    ASSERT_TRUE(QFile::remove(file));
    // The file is blocked again so that the redraw below meets it.
    ASSERT_TRUE(c.block(file));
    f6.text1()->setText("3");
    f6.Timer1Tick();
    // One redraw happened, yet the count of boxes is still 1, so the failed write told nothing.
    EXPECT_EQ(f6.redraws(), 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_FALSE(p.f5().isVisible());
  }
}

TEST(TripFromThePrintWindow, TheWarningComesBeforeThePrintDialogAndNoPreviewAsks) {
  struct Case {
    int templateNo;
    QStringList printCalls;
  };
  // Warning first, then the print dialog.
  const QStringList warned = {"注意", "print dialog"};
  const Case cases[] = {
      {12, warned}, {13, warned}, {14, warned}, {15, {"print dialog"}}, {16, warned}, {17, warned},
  };
  OrderedDialogs dialogs;
  Program p(true, &dialogs);
  p.Print("2024", "3");
  // One Program serves every case, so the count of printed pages grows by one per case.
  int pages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateNo);
    const LayoutRow* row = FindLayout(c.templateNo);
    ASSERT_NE(row, nullptr);
    p.f5().LayoutClick(row->group, row->index);
    ASSERT_EQ(p.app->state.templateNo, c.templateNo);

    // Cleared so that only this click's dialogs are compared.
    dialogs.calls.clear();
    p.f5().Command13Click();
    EXPECT_TRUE(p.app->form6().isVisible());
    EXPECT_EQ(dialogs.calls, QStringList());
    p.app->form6().Command1Click();

    dialogs.calls.clear();
    p.f5().pictureButton(row->button)->click();
    EXPECT_EQ(dialogs.calls, c.printCalls);
    EXPECT_EQ(p.app->printer.pagesPrinted(), ++pages);
  }
}

}  // namespace
}  // namespace tk
