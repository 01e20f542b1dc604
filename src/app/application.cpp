/*
 * Builds the running program and hands out its windows. The constructor wires the state, the
 * printer surface, the canvas and the dialogs into one AppContext. It then removes leftover
 * temporary files of the settings, holiday and picture files, and makes the main window. The print
 * and preview windows and the two holiday editors are made at first access and kept for the run.
 * Each editor saves the settings and quits when unloaded, and can bring the main window back to
 * the front.
 */
#include "app/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QWidget>

#include "files/file_replace.h"
#include "app/main_window.h"
#include "holidays/holiday_editor.h"
#include "preview/canvas_file.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "render/common/dialogs.h"

namespace tk {

// The window's frame, border included, is centred on the whole primary screen: a 400-wide frame on
// a 1920-wide screen starting at 0 moves to left 760. Without a primary screen the window stays
// where it is.
void CentreOnScreen(QWidget* w) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize size = w->frameGeometry().size();
  w->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

void SetApplicationIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("tekarimo"));
  QGuiApplication::setApplicationDisplayName(QString());
}

// ctx must take this->printer, the PrinterSurface member, because the parameter printer is the
// QPrinter. state, printer and canvas are declared before ctx, so they exist when ctx binds to
// them.
Application::Application(Dialogs& dialogs, QPrinter& printer)
    : printer(printer),
      canvas(ScreenDpiX(), ScreenDpiY()),
      ctx{state, dialogs, this->printer, canvas},
      dialogs_(dialogs) {
  // By default, leaves the event loop with exit code 0.
  quit = [] { QCoreApplication::exit(0); };
  // Temporary files of replacements that a crash or a kill interrupted.
  RemoveStrayTempFiles(QString(), {QString::fromLatin1(kSettingsFile), QString::fromLatin1(kNationalHolidayFile),
                                   QString::fromLatin1(kSpecialHolidayFile), QString::fromLatin1(kPictureFile)});
  // Made last, once the state, the surfaces and quit are ready.
  form1_ = std::make_unique<MainWindow>(*this);
}

Application::~Application() = default;

MainWindow& Application::form1() { return *form1_; }

// The window is made on the first call and reused on later calls.
PrintWindow& Application::form5() {
  if (!form5_) form5_ = std::make_unique<PrintWindow>(*this);
  return *form5_;
}

PreviewWindow& Application::form6() {
  if (!form6_) form6_ = std::make_unique<PreviewWindow>(*this);
  return *form6_;
}

HolidayEditor& Application::form3() {
  if (!form3_) form3_ = MakeEditor(HolidayListKind::National);
  return *form3_;
}

HolidayEditor& Application::form4() {
  if (!form4_) form4_ = MakeEditor(HolidayListKind::Special);
  return *form4_;
}

// Both kinds of editor edit the same state.holidays.
std::unique_ptr<HolidayEditor> Application::MakeEditor(HolidayListKind kind) {
  auto editor = std::make_unique<HolidayEditor>(kind, state.holidays, dialogs_);
  editor->onUnload = [this] { SaveSettingsAndQuit(); };
  editor->onReturnToMainWindow = [this] {
    form1_->show();
    form1_->activateWindow();
    form1_->text1()->setFocus();
  };
  return editor;
}

void Application::SaveSettings() {
  if (!SaveFormData(state.settings))
    dialogs_.Message(QStringLiteral("お知らせ"), SettingsNotSavedText(), MsgButtons::Ok, MsgIcon::Warning,
                     MsgResult::Ok);
}

// The settings are written before the open page is dropped and the program ends.
void Application::SaveSettingsAndQuit() {
  SaveSettings();
  // A page still open on the printer is dropped.
  printer.DiscardPage();
  quit();
}

// A window not yet made counts as not visible.
void Application::EnsureAWindowIsShown() {
  for (QWidget* w : std::initializer_list<QWidget*>{form1_.get(), form5_.get(), form6_.get()})
    if (w && w->isVisible()) return;
  for (HolidayEditor* e : {form3_.get(), form4_.get()})
    if (e && e->isVisible()) return;
  form1_->show();
}

}  // namespace tk
