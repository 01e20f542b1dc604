#pragma once
// The print window: layout menus, option and font menus, the picture buttons, the
// guide animation, and its own surface with the small month calendar.

#include <QWidget>
#include <array>
#include <map>
#include <memory>

#include "printwindow/layout_table.h"
#include "render/common/dialogs.h"
#include "render/common/surfaces.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace tk {

class Application;

class PrintWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PrintWindow(Application& app);
  ~PrintWindow() override;

  // Shows the window; the first showing of the run loads it.
  void ShowWindow();
  bool loaded() const { return loaded_; }

  // The window's own surface (twips, the window's font) and its clearing.
  WindowSurface& surface() { return *surface_; }
  void ClearSurface();
  // Starts the guide animation's delay unless the animation has run.
  void StartGuideDelay();

  // Handlers.
  void Load();
  void Command8Click();                       // "MENU"
  void LayoutClick(MenuGroup group, int index);  // the layout menus; PNT3 takes index 0
  void OptionClick(int field);                // YES, NO, EXP01..03, BIG, SMALL, MNULL
  void FchngClick();                          // "変更 ..."
  void FstndClick();                          // "デフォルト"
  void PictureButtonClick(int button);        // Command1 .. Command23
  void Command13Click();                      // "印刷プレビュー"
  void Timer1Tick();
  void Timer2Tick();
  void Timer3Tick();

  // Controls, for the preview and for tests.
  QAction* layoutItem(MenuGroup group, int index) const;
  QMenu* layoutMenu(MenuGroup group) const;  // the sub-menus of "印刷形式"; PNT3 has none
  QAction* optionItem(int field) const;
  QAction* fontChangeItem() const { return fchng_; }
  QAction* fontDefaultItem() const { return fstnd_; }
  QMenu* nameMenu() const { return mnam_; }
  QPushButton* pictureButton(int n) const;
  QLabel* label(int n) const;
  QLabel* image1() const { return image1_; }
  QPushButton* command8() const { return command8_; }
  QPushButton* command13() const { return command13_; }
  QTimer* timer1() const { return timer1_; }
  QTimer* timer2() const { return timer2_; }
  QTimer* timer3() const { return timer3_; }
  const FontChoice& dialogFont() const { return dialogFont_; }
  int dialogFlags() const { return dialogFlags_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  class Area;
  void BuildMenus();
  void BuildControls();
  void SetTick(QAction* a, bool on);
  void TicksFromSettings();
  void ShowNameAndFrameMenus(bool visible);
  void ApplyPrintFont();
  void LoadError();
  void WipePreviewSurfaces();
  void UpdatePnt12Ticks();

  Application& app_;
  std::unique_ptr<WindowSurface> surface_;
  Area* area_ = nullptr;
  bool loaded_ = false;
  bool loadErrorShown_ = false;

  std::map<std::pair<int, int>, QAction*> layoutItems_;  // (group, index)
  std::map<int, QMenu*> layoutMenus_;
  std::array<QAction*, 8> options_{};
  QAction* fchng_ = nullptr;
  QAction* fstnd_ = nullptr;
  QMenu* mnam_ = nullptr;
  QMenu* frame0_ = nullptr;
  std::map<int, QPushButton*> buttons_;
  std::array<QLabel*, 5> labels_{};
  QLabel* image1_ = nullptr;
  QPushButton* command8_ = nullptr;
  QPushButton* command13_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
  QTimer* timer3_ = nullptr;

  int dialogFlags_ = 0;
  FontChoice dialogFont_;
};

// The texts of the print window's load error box.
QString LoadErrorText();
inline const QString kLoadErrorTitle = QStringLiteral("エラーメッセージ");

// The guide picture the print window shows, and the most of it that is read (the
// shipped one is 8 KB); a larger file is told like a missing one.
inline constexpr const char* kGuidePictureFile = "GUIDE.bmp";
inline constexpr qsizetype kGuidePictureLimit = 16 * 1024 * 1024;

}  // namespace tk
