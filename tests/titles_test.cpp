// Window and box titles as the user sees them: the platform appends the application's
// display name to a title that does not end with it, so the effective title is checked,
// not only the widget's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "app/application.h"
#include "app/main_window.h"
#include "holidays/holiday_editor.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "render/common/renderer.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

// The title the platform gives a window, by its rule: the display name is appended,
// after " — ", unless the title already ends with it; an empty title becomes the
// application's name. A display name never set reads as the application's name here,
// which only makes the check stricter.
QString EffectiveTitle(const QString& title) {
  const QString name = QGuiApplication::applicationDisplayName();
  if (!title.endsWith(name)) return title.isEmpty() ? name : title + QStringLiteral(" — ") + name;
  return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void ExpectWindowTitle(QWidget& w, const QString& expected) {
  w.show();
  EXPECT_EQ(w.windowTitle(), expected);
  ASSERT_NE(w.windowHandle(), nullptr);
  EXPECT_EQ(w.windowHandle()->title(), expected);
  EXPECT_EQ(EffectiveTitle(w.windowHandle()->title()), expected);
  w.hide();
}

TEST(Titles, ADisplayNameWouldBeAppendedToEveryOtherTitle) {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("てかりも"));
  EXPECT_EQ(EffectiveTitle(QStringLiteral("休日設定")), QStringLiteral("休日設定 — てかりも"));
  EXPECT_EQ(EffectiveTitle(QStringLiteral("てかりも")), QStringLiteral("てかりも"));
  SetApplicationIdentity();
  EXPECT_EQ(EffectiveTitle(QStringLiteral("休日設定")), QStringLiteral("休日設定"));
  EXPECT_EQ(EffectiveTitle(QStringLiteral("        お知らせ")), QStringLiteral("        お知らせ"));
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("tekarimo"));
}

TEST(Titles, EveryWindowShowsExactlyItsOwnTitle) {
  test::Program p;
  Application& app = *p.app;
  ExpectWindowTitle(app.form1(), QStringLiteral("てかりも"));
  ExpectWindowTitle(app.form3(), QStringLiteral("休日設定"));
  ExpectWindowTitle(app.form4(), QStringLiteral("休日設定"));
  ExpectWindowTitle(app.form5(), QStringLiteral("印刷"));
  app.form6().LayOut(false);
  ExpectWindowTitle(app.form6(), QStringLiteral("印刷プレビュー[A4縦]"));
  app.form6().LayOut(true);
  ExpectWindowTitle(app.form6(), QStringLiteral("印刷プレビュー[A4横]"));
}

TEST(Titles, EveryBoxShowsExactlyItsOwnTitle) {
  // Every title the program gives a message box, shown by the real dialogs.
  const QString titles[] = {
      QStringLiteral("てかりも"),         QStringLiteral("        お知らせ"), QStringLiteral("お知らせ"),
      kNoticeTitle,                       kLoadErrorTitle,                    kPreviewFailTitle,
      QString::fromUtf8(kHolidayEditorErrorTitle),                           QStringLiteral("デフォルトフォント"),
      QStringLiteral("案内1"),            QStringLiteral("案内2"),            QStringLiteral("案内3"),
      QStringLiteral("案内4"),            QStringLiteral("確認・注意"),
  };
  QtDialogs dialogs;
  for (const QString& title : titles) {
    QString seen, seenByWindow;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      answer.stop();
      seen = box->windowTitle();
      if (box->windowHandle()) seenByWindow = box->windowHandle()->title();
      box->defaultButton()->click();
    });
    answer.start();
    EXPECT_EQ(dialogs.Message(title, QStringLiteral("本文"), MsgButtons::OkCancel, MsgIcon::Warning, MsgResult::Ok),
              MsgResult::Ok);
    EXPECT_EQ(seen, title);
    EXPECT_EQ(seenByWindow, title);
    EXPECT_EQ(EffectiveTitle(seenByWindow), title);
  }
}

}  // namespace
}  // namespace tk
