#pragma once
// The running program: the shared state, the printer, the canvas and the windows.

#include <QString>
#include <functional>
#include <memory>

#include "app/app_state.h"
#include "holidays/holiday_compaction.h"
#include "render/common/surfaces.h"

class QPrinter;
class QWidget;

namespace tk {

class Dialogs;
class MainWindow;
class PrintWindow;
class PreviewWindow;
class HolidayEditor;

class Application {
 public:
  // dialogs and printer outlive the application; the printer is kept for the whole
  // run so the user's choices in the print dialog persist.
  Application(Dialogs& dialogs, QPrinter& printer);
  ~Application();

  AppState state;
  PrinterSurface printer;
  PreviewCanvas canvas;
  AppContext ctx;

  MainWindow& form1();
  PrintWindow& form5();    // created (and loaded) at its first use
  PreviewWindow& form6();  // created hidden at its first use
  bool form5Created() const { return form5_ != nullptr; }
  bool form6Created() const { return form6_ != nullptr; }
  HolidayEditor& form3();
  HolidayEditor& form4();

  // Writes the settings; a failure is told in a box.
  void SaveSettings();
  // Closing any window: the settings are saved and the program ends at once.
  void SaveSettingsAndQuit();
  // How the program ends; tests replace it.
  std::function<void()> quit;

  // Shows the main window again when no window of the program is visible.
  void EnsureAWindowIsShown();

 private:
  std::unique_ptr<HolidayEditor> MakeEditor(HolidayListKind kind);

  Dialogs& dialogs_;
  std::unique_ptr<MainWindow> form1_;
  std::unique_ptr<PrintWindow> form5_;
  std::unique_ptr<PreviewWindow> form6_;
  std::unique_ptr<HolidayEditor> form3_;
  std::unique_ptr<HolidayEditor> form4_;
};

// Centres a window on the screen.
void CentreOnScreen(QWidget* w);

// The program's name for the platform, set once the QApplication exists. The display
// name is set empty: the platform appends a set display name to every window title
// that does not end with it ("休日設定 — てかりも"), and an empty one to none, so each
// window and box shows exactly its own title.
void SetApplicationIdentity();

}  // namespace tk
