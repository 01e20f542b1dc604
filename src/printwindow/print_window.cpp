/*
 * Builds and runs the print window. It has a menu bar for choosing a page layout, the eight option
 * items and the print font. Below it, an area widget paints the shared window surface and holds
 * one picture button per layout row, four labels, the MENU and preview buttons, and a guide
 * picture. The window loads once, on its first show: it reads the guide picture and the settings,
 * then sets the ticks and the printer and canvas fonts from them. Choosing a layout sets the name
 * flags, ticks and labels and shows only that layout's button, whose click runs the row's
 * printers. Most handlers return at once while a page is being rendered.
 */
#include "printwindow/print_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "app/application.h"
#include "files/input_file.h"
#include "app/main_window.h"
#include "app/twips.h"
#include "preview/preview_window.h"
#include "printwindow/button_pictures.h"
#include "render/common/renderer.h"

namespace tk {

namespace {

// Both the window surface and the area widget get this size, so the painted image and the widget
// match.
constexpr double kAreaWidth = 5655, kAreaHeight = 3870;  // twips below the menu bar
// kImageTop also seeds guideTop in Load, and Timer1Tick moves the guide picture from there.
constexpr double kImageLeft = 4200, kImageTop = 1275;

QFont PGothic(double size) { return MakeQFont(FontSpec{kDefaultPrintFace, false, false, false, size}); }

// The eight option items: field, caption, menu.
struct OptionItem {
  // The field also serves as the index into options_. This works because the eight option fields
  // come first in PrintSettings::Field, in the same order as this table.
  int field;
  const char* name;
  QString caption;
};

const std::array<OptionItem, 8>& OptionItems() {
  static const std::array<OptionItem, 8> items = {{
      {PrintSettings::NameFieldOn, "YES", QStringLiteral("あり")},
      {PrintSettings::NameFieldOff, "NO", QStringLiteral("なし")},
      {PrintSettings::DateStyleWeekdayEnglish, "EXP01", QStringLiteral("1999年3月 Wed")},
      {PrintSettings::DateStyleWeekdayJapanese, "EXP02", QStringLiteral("1999年3月 水")},
      {PrintSettings::DateStyleAllEnglish, "EXP03", QStringLiteral("March 1999 Wed")},
      {PrintSettings::FrameBold, "BIG", QStringLiteral("太枠")},
      {PrintSettings::FrameThin, "SMALL", QStringLiteral("細枠")},
      {PrintSettings::FrameNone, "MNULL", QStringLiteral("なし")},
  }};
  return items;
}

// The fields of the option group a field belongs to, in table order.
std::vector<int> GroupOf(int field) {
  // Relies on the enum order: fields 0 and 1 are the name group, 2 to 4 the date styles, and
  // anything later falls into the frame group. OptionClick passes only option fields.
  if (field <= PrintSettings::NameFieldOff) return {PrintSettings::NameFieldOn, PrintSettings::NameFieldOff};
  if (field <= PrintSettings::DateStyleAllEnglish)
    return {PrintSettings::DateStyleWeekdayEnglish, PrintSettings::DateStyleWeekdayJapanese,
            PrintSettings::DateStyleAllEnglish};
  return {PrintSettings::FrameBold, PrintSettings::FrameThin, PrintSettings::FrameNone};
}

QSize ButtonSize(int n) {
  // Sizes in twips: buttons 1 to 4 and 10 are wider than tall, buttons 14 and up use the taller
  // portrait size, and the rest use the standard portrait size.
  if (n == 1 || n == 2 || n == 3 || n == 4 || n == 10) return QSize(1095, 855);
  if (n >= 14) return QSize(855, 1065);
  return QSize(855, 1095);
}

// The pressed picture of the first business-trip button, shown while it is held.
class PictureButton : public QPushButton {
 public:
  // n must be a button that appears in the layout table, because the row's template number is read
  // without a check.
  PictureButton(int n, QWidget* parent) : QPushButton(parent) {
    setObjectName(QStringLiteral("Command%1").arg(n));
    normal_ = LayoutButtonPicture(FindLayoutByButton(n)->templateNo);
    setIcon(normal_);
    setIconSize(normal_.size());
    setAutoDefault(false);
    // Only button 14 gets a pressed picture. While it is held, the picture is shown at the
    // button's size less 6 pixels each way; release restores the normal picture and its size.
    if (n == 14) {
      down_ = TripPressedPicture();
      connect(this, &QPushButton::pressed, this, [this] {
        setIcon(down_);
        setIconSize(size() - QSize(6, 6));
      });
      connect(this, &QPushButton::released, this, [this] {
        setIcon(normal_);
        setIconSize(normal_.size());
      });
    }
  }
  // True only for button 14.
  bool hasPressedPicture() const { return !down_.isNull(); }

 private:
  QPixmap normal_, down_;
};

}  // namespace

QString LoadErrorText() {
  return QStringLiteral("設定フォントが見つからない等のエラーが考えられます\n"
                        "Formdata.bakを別フォルダでFormdata.datに拡張子を変更\n"
                        "そのファイルで元のFormdata.datを上書きしてください");
}

// The area below the menu bar: the window's persistent surface and the engraved rule.
class PrintWindow::Area : public QWidget {
 public:
  Area(PrintWindow* owner) : QWidget(owner), owner_(owner) {}

 protected:
  // Paints the surface image first, then two rules across the top: grey on pixel row 0 and white
  // on row 1, with the white one shifted 30 twips to the left at both ends.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, owner_->surface().Image());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(TwipsToPxX(5415), 0, TwipsToPxX(15), 0);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(TwipsToPxX(5385), 1, TwipsToPxX(-15), 1);
  }

 private:
  PrintWindow* owner_;
};

// Order matters here. BuildMenus needs the vertical layout to exist, because it installs the menu
// bar through layout(). BuildControls needs area_, because the controls are created with it as
// their parent.
PrintWindow::PrintWindow(Application& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("印刷"));
  setFont(PGothic(9));
  FontSpec windowFont{kDefaultPrintFace, false, false, false, 9};
  surface_ = std::make_unique<WindowSurface>(ScreenDpiX(), ScreenDpiY(), windowFont, kAreaWidth, kAreaHeight);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  BuildMenus();
  area_ = new Area(this);
  area_->setFixedSize(TwipsSize(kAreaWidth, kAreaHeight));
  outer->addWidget(area_);
  BuildControls();

  // None of the timers starts here. Timer 2 waits 500 ms and then starts timer 1, which moves the
  // guide picture every 10 ms; timer 3 makes one orientation check.
  timer1_ = new QTimer(this);
  timer1_->setInterval(10);
  timer2_ = new QTimer(this);
  timer2_->setInterval(500);
  timer3_ = new QTimer(this);
  timer3_->setInterval(10);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Tick(); });
  connect(timer2_, &QTimer::timeout, this, [this] { Timer2Tick(); });
  connect(timer3_, &QTimer::timeout, this, [this] { Timer3Tick(); });
  adjustSize();
}

PrintWindow::~PrintWindow() = default;

void PrintWindow::BuildMenus() {
  auto* bar = new QMenuBar(this);
  layout()->setMenuBar(bar);

  QMenu* layoutMenu = bar->addMenu(QStringLiteral("印刷形式(&P)"));
  layoutMenu->setObjectName(QStringLiteral("PNT"));
  // PNT3 is left out of this loop and added below as a single checkable item of the top menu, not
  // as a submenu.
  for (MenuGroup g : {MenuGroup::PNT1, MenuGroup::PNT12, MenuGroup::PNT2, MenuGroup::PNT21}) {
    QMenu* sub = layoutMenu->addMenu(MenuTitle(g));
    layoutMenus_[int(g)] = sub;
    // A menu with nothing to choose is greyed itself, not only its items.
    sub->menuAction()->setEnabled(HasLiveLayout(LayoutTable(), g));
    for (const LayoutRow& row : LayoutTable()) {
      if (row.group != g) continue;
      QAction* a = sub->addAction(row.caption);
      a->setCheckable(true);
      // A layout that is not live stays greyed; LayoutClick also ignores it if it is triggered
      // anyway.
      a->setEnabled(row.live());
      const int index = row.index;
      connect(a, &QAction::triggered, this, [this, g, index] { LayoutClick(g, index); });
      layoutItems_[{int(g), index}] = a;
    }
  }
  QAction* pnt3 = layoutMenu->addAction(MenuTitle(MenuGroup::PNT3));
  pnt3->setObjectName(QStringLiteral("PNT3"));
  pnt3->setCheckable(true);
  pnt3->setEnabled(HasLiveLayout(LayoutTable(), MenuGroup::PNT3));
  connect(pnt3, &QAction::triggered, this, [this] { LayoutClick(MenuGroup::PNT3, 0); });
  layoutItems_[{int(MenuGroup::PNT3), 0}] = pnt3;

  QMenu* style = bar->addMenu(QStringLiteral("印刷書式(&O)"));
  style->setObjectName(QStringLiteral("PrintExpression"));
  mnam_ = bar->addMenu(QStringLiteral("氏名欄(&N)"));
  mnam_->setObjectName(QStringLiteral("MNam"));
  frame0_ = bar->addMenu(QStringLiteral("枠線(&L)"));
  frame0_->setObjectName(QStringLiteral("FRAME0"));
  for (size_t i = 0; i < OptionItems().size(); ++i) {
    const OptionItem& item = OptionItems()[i];
    QMenu* menu = item.field <= PrintSettings::NameFieldOff          ? mnam_
                  : item.field <= PrintSettings::DateStyleAllEnglish ? style
                                                                     : frame0_;
    // Every item after the first in the name and frame menus gets a separator before it; the
    // date-style menu gets none.
    if ((menu == mnam_ || menu == frame0_) && !menu->actions().isEmpty()) menu->addSeparator();
    QAction* a = menu->addAction(item.caption);
    a->setObjectName(QString::fromLatin1(item.name));
    a->setCheckable(true);
    const int field = item.field;
    connect(a, &QAction::triggered, this, [this, field] { OptionClick(field); });
    // Here i equals the item's field, which is why other code indexes options_ by field.
    options_[i] = a;
  }
  // The window design ticks "なし", "1999年3月 Wed" and "太枠".
  for (int f : {int(PrintSettings::NameFieldOff), int(PrintSettings::DateStyleWeekdayEnglish),
                int(PrintSettings::FrameBold)})
    options_[f]->setChecked(true);

  QMenu* font = bar->addMenu(QStringLiteral("フォント(&F)"));
  font->setObjectName(QStringLiteral("FONT"));
  fchng_ = font->addAction(QStringLiteral("変更 ..."));
  fchng_->setObjectName(QStringLiteral("FCHNG"));
  fstnd_ = font->addAction(QStringLiteral("デフォルト"));
  fstnd_->setObjectName(QStringLiteral("Fstnd"));
  connect(fchng_, &QAction::triggered, this, [this] { FchngClick(); });
  connect(fstnd_, &QAction::triggered, this, [this] { FstndClick(); });
}

void PrintWindow::BuildControls() {
  // All the picture buttons are stacked at one spot, and LayoutClick shows only the chosen row's
  // button. Landscape-paper rows sit 135 twips further left.
  for (const LayoutRow& row : LayoutTable()) {
    auto* b = new PictureButton(row.button, area_);
    const QSize sz = ButtonSize(row.button);
    b->setGeometry(TwipsRect(row.landscapeButton() ? 4155 : 4290, 1245, sz.width(), sz.height()));
    const int n = row.button;
    connect(b, &QPushButton::clicked, this, [this, n] { PictureButtonClick(n); });
    buttons_[n] = b;
  }
  // Labels 1 and 2 take the variant caption, and labels 3 and 4 take the paper text. LayoutClick
  // shows only one label of each pair.
  auto makeLabel = [this](int n, QRect r) {
    auto* l = new QLabel(QStringLiteral("Label%1").arg(n), area_);
    l->setObjectName(QStringLiteral("Label%1").arg(n));
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(r);
    labels_[n] = l;
  };
  makeLabel(1, TwipsRect(4035, 960, 1335, 375));
  makeLabel(2, TwipsRect(4080, 960, 1335, 375));
  makeLabel(4, TwipsRect(4065, 2175, 1335, 255));
  makeLabel(3, TwipsRect(4140, 2385, 1185, 255));
  labels_[2]->setFont(PGothic(8.25));

  command8_ = new QPushButton(QStringLiteral("MENU"), area_);
  command8_->setObjectName(QStringLiteral("Command8"));
  command8_->setGeometry(TwipsRect(4185, 3030, 855, 495));
  command8_->setFont(PGothic(11.25));
  command8_->setStyleSheet(QStringLiteral("background-color: rgb(224, 224, 224);"));
  command8_->setAutoDefault(false);
  connect(command8_, &QPushButton::clicked, this, [this] { Command8Click(); });

  command13_ = new QPushButton(QStringLiteral("印刷プレビュー"), area_);
  command13_->setObjectName(QStringLiteral("Command13"));
  command13_->setGeometry(TwipsRect(732, 3180, 1395, 360));
  // Preview stays disabled until a layout is chosen.
  command13_->setEnabled(false);
  command13_->setAutoDefault(false);
  connect(command13_, &QPushButton::clicked, this, [this] { Command13Click(); });

  image1_ = new QLabel(area_);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setGeometry(TwipsRect(kImageLeft, kImageTop, 975, 615));
}

// Returns nullptr for a group and index pair that has no menu item.
QAction* PrintWindow::layoutItem(MenuGroup group, int index) const {
  auto it = layoutItems_.find({int(group), index});
  return it == layoutItems_.end() ? nullptr : it->second;
}

QMenu* PrintWindow::layoutMenu(MenuGroup group) const {
  auto it = layoutMenus_.find(int(group));
  return it == layoutMenus_.end() ? nullptr : it->second;
}

// Valid for the eight option fields, 0 to 7.
QAction* PrintWindow::optionItem(int field) const { return options_[field]; }

QPushButton* PrintWindow::pictureButton(int n) const {
  auto it = buttons_.find(n);
  return it == buttons_.end() ? nullptr : it->second;
}

// Only labels 1 to 4 exist.
QLabel* PrintWindow::label(int n) const { return labels_[n]; }

void PrintWindow::SetTick(QAction* a, bool on) { a->setChecked(on); }

void PrintWindow::ShowWindow() {
  // Loading happens only on the first show; later calls just bring the window to the front.
  if (!loaded_) Load();
  show();
  raise();
  activateWindow();
}

void PrintWindow::ClearSurface() {
  surface_->Clear();
  area_->update();
}

void PrintWindow::StartGuideDelay() {
  // Starts the half-second delay only while the guide is not finished and not already moving.
  if (app_.state.printWindow.guideDone != 1 && !timer1_->isActive()) timer2_->start();
}

void PrintWindow::LoadError() {
  // The load error is shown at most once per window, even when both the guide picture and the
  // settings fail.
  if (loadErrorShown_) return;
  loadErrorShown_ = true;
  app_.ctx.dialogs.Message(kLoadErrorTitle, LoadErrorText(), MsgButtons::Ok, MsgIcon::None, MsgResult::Ok);
}

void PrintWindow::TicksFromSettings() {
  for (size_t i = 0; i < OptionItems().size(); ++i) {
    const SettingValue& v = app_.state.settings.at(OptionItems()[i].field);
    // A field holding the number 1 ticks its item. A field that is empty, false or 0 clears the
    // tick. Any other value, such as 2 or a text, leaves the tick the menus were built with.
    if (v.kind == SettingValue::Kind::Number && v.number == 1) SetTick(options_[i], true);
    else if (v.isEmpty() || (v.kind == SettingValue::Kind::Bool && !v.boolean) ||
             (v.kind == SettingValue::Kind::Number && v.number == 0))
      SetTick(options_[i], false);
  }
}

void PrintWindow::ApplyPrintFont() {
  const PrintSettings& s = app_.state.settings;
  app_.printer.SetFontFace(s.FontNameText(), s.FontBoldValue(), s.FontItalicValue());
  app_.printer.SetFontSize(s.FontSizeValue());
}

void PrintWindow::Load() {
  loaded_ = true;
  AppState& st = app_.state;
  // Resetting these lets the guide animation run from the picture's starting top.
  st.printWindow.guideTop = kImageTop;
  st.printWindow.guideDone = 0;

  // A missing or broken guide picture is told, and the rest of the loading goes on,
  // so the window is usable and the settings are read.
  QPixmap guide;
  const InputBytes guideFile = ReadInputFile(QString::fromLatin1(kGuidePictureFile), kGuidePictureLimit);
  if (guideFile.failure == FileFailure::None && guide.loadFromData(guideFile.bytes)) {
    image1_->setPixmap(guide);
    image1_->resize(guide.size());
  } else {
    LoadError();
  }
  image1_->show();

  // Labels and picture buttons stay hidden until a layout is chosen, so at first only the guide
  // picture shows.
  for (int n : {1, 4, 2, 3}) labels_[n]->hide();
  for (auto& [n, b] : buttons_) b->hide();

  // The settings. Where the file gives no value the design value is used, by the
  // menus and the pages alike; a file not read whole leaves every design value.
  if (LoadFormData(st.settings)) {
    TicksFromSettings();
  } else {
    LoadError();
  }

  // Both slots start equal to the printer's orientation, so Timer3Tick finds no difference until
  // that orientation changes.
  st.preview.orientationMemory[1] = app_.printer.PrinterOrientation();
  st.preview.orientationMemory[2] = app_.printer.PrinterOrientation();

  dialogFlags_ = 3;
  dialogFont_ = FontChoice{st.settings.FontNameText(), st.settings.fontSize.AsNumber(), st.settings.FontBoldValue(),
                           st.settings.FontItalicValue()};
  ApplyPrintFont();
  // The canvas starts in the print font.
  app_.canvas.SetFontFace(st.settings.FontNameText(), st.settings.FontBoldValue(), st.settings.FontItalicValue());
  CentreOnScreen(this);
}

void PrintWindow::Command8Click() {
  // Ends any open print document and resets weekRows before saving, then hands control back to the
  // main window.
  if (app_.state.rendering) return;
  app_.printer.EndDocument();
  app_.state.month.weekRows = 0;
  app_.SaveSettings();
  hide();
  app_.form1().show();
  app_.form1().activateWindow();
}

void PrintWindow::ShowNameAndFrameMenus(bool visible) {
  // Only the name and frame items are affected; the date-style items always stay visible.
  for (int f : {int(PrintSettings::NameFieldOn), int(PrintSettings::NameFieldOff), int(PrintSettings::FrameBold),
                int(PrintSettings::FrameThin), int(PrintSettings::FrameNone)})
    options_[f]->setVisible(visible);
}

void PrintWindow::WipePreviewSurfaces() {
  app_.canvas.ClearWhite();
  app_.form6().ClearPicture();
}

void PrintWindow::UpdatePnt12Ticks() {
  // Copies the ticks of the four three-month items into pnt12Ticked. The table gives PNT12 exactly
  // indexes 1 to 4, so layoutItem finds each of them.
  for (int k = 1; k <= 4; ++k) app_.state.boxes.pnt12Ticked[k] = layoutItem(MenuGroup::PNT12, k)->isChecked();
}

void PrintWindow::LayoutClick(MenuGroup group, int index) {
  if (app_.state.rendering) return;
  const LayoutRow* row = FindLayout(group, index);
  if (!row || !row->live()) return;
  AppState& st = app_.state;
  // The fixed layout disables the name menu, leaves the name flags untouched and ends any open
  // print document.
  if (group == MenuGroup::PNT3) {
    mnam_->setEnabled(false);
    app_.printer.EndDocument();
    command13_->setEnabled(true);
  } else {
    mnam_->setEnabled(true);
    // The name flags follow the ticks; values that already agree stay as stored.
    if (options_[PrintSettings::NameFieldOn]->isChecked()) {
      st.settings.Update(PrintSettings::NameFieldOn, SettingValue::Num(1));
      st.settings.Update(PrintSettings::NameFieldOff, SettingValue::Num(0));
    }
    if (options_[PrintSettings::NameFieldOff]->isChecked()) {
      st.settings.Update(PrintSettings::NameFieldOn, SettingValue::Num(0));
      st.settings.Update(PrintSettings::NameFieldOff, SettingValue::Num(1));
    }
    // Only PNT1 and PNT2 end the printer document here; trip and three-month layouts leave it
    // open.
    if (group == MenuGroup::PNT1 || group == MenuGroup::PNT2) app_.printer.EndDocument();
    ShowNameAndFrameMenus(true);
    WipePreviewSurfaces();
    command13_->setEnabled(true);
  }
  st.templateNo = row->templateNo;
  // All ticks are cleared and only the chosen item is ticked, so one layout is ticked across all
  // the menus.
  for (auto& [key, a] : layoutItems_) SetTick(a, false);
  SetTick(layoutItem(group, index), true);
  UpdatePnt12Ticks();
  // For template 4, whose caption ends in "(土平日)" and whose paper text is "A4横", labels 2 and 4
  // are shown and labels 1 and 3 are hidden.
  QLabel* variant = labels_[row->variantLabel];
  QLabel* paper = labels_[row->paperLabel];
  variant->setText(row->caption);
  paper->setText(row->paperText);
  variant->show();
  paper->show();
  labels_[row->variantLabel == 1 ? 2 : 1]->hide();
  labels_[row->paperLabel == 3 ? 4 : 3]->hide();
  image1_->hide();
  for (auto& [n, b] : buttons_) b->setVisible(n == row->button);
  // This runs after the common steps, so it overrides the visible state that other groups set
  // earlier.
  if (group == MenuGroup::PNT3) ShowNameAndFrameMenus(false);
}

void PrintWindow::OptionClick(int field) {
  PrintSettings& s = app_.state.settings;
  // Every field in the clicked item's group is marked set, even where its value is unchanged.
  // Clicking 細枠 sets FrameBold 0, FrameThin 1 and FrameNone 0, and moves the tick to 細枠.
  for (int f : GroupOf(field)) s.Set(f, SettingValue::Num(f == field ? 1 : 0));
  for (int f : GroupOf(field)) SetTick(options_[f], f == field);
}

void PrintWindow::FchngClick() {
  if (app_.state.rendering) return;
  PrintSettings& s = app_.state.settings;
  dialogFlags_ = 3;
  dialogFont_ = FontChoice{s.FontNameText(), s.FontSizeValue(), s.FontBoldValue(), s.FontItalicValue()};
  app_.state.cancelError = true;
  // A copy of the preset is kept so that each field of the dialog's result can be compared with
  // it.
  const FontChoice preset = dialogFont_;
  std::optional<FontChoice> chosen = app_.ctx.dialogs.FontDialog(preset);
  // Cancelling leaves the settings and the printer font as they were.
  if (!chosen) return;
  dialogFont_ = *chosen;
  // Only what the user changed is taken: OK on the font as it was changes nothing.
  bool changed = false;
  auto take = [&](bool differs, int field, const SettingValue& v) {
    if (!differs) return;
    s.Set(field, v);
    changed = true;
  };
  take(chosen->name != preset.name, PrintSettings::FontName, SettingValue::Str(chosen->name));
  // Sizes are compared as 32-bit floats, so a size that differs only beyond float precision counts
  // as unchanged. The new size is stored as a float.
  take(float(chosen->size) != float(preset.size), PrintSettings::FontSize, SettingValue::Num(float(chosen->size)));
  take(chosen->bold != preset.bold, PrintSettings::FontBold, SettingValue::Bool(chosen->bold));
  take(chosen->italic != preset.italic, PrintSettings::FontItalic, SettingValue::Bool(chosen->italic));
  // The printer font is reapplied even when nothing changed, but the settings are saved only when
  // something did.
  ApplyPrintFont();
  if (changed) app_.SaveSettings();
}

void PrintWindow::FstndClick() {
  if (app_.state.rendering) return;
  // Cancel keeps every font setting as it is.
  const MsgResult r = app_.ctx.dialogs.Message(QStringLiteral("デフォルトフォント"),
                                               QStringLiteral("15ポイント\nMSPゴシック"), MsgButtons::OkCancel,
                                               MsgIcon::Information, MsgResult::Ok);
  if (r != MsgResult::Ok) return;
  PrintSettings& s = app_.state.settings;
  dialogFlags_ = 3;
  dialogFont_.name = kDefaultPrintFace;
  app_.printer.SetFontName(kDefaultPrintFace);
  // The face and the bold and italic flags are read back from the printer after SetFontName, so
  // the stored values are the ones the printer took.
  s.Set(PrintSettings::FontName, SettingValue::Str(app_.printer.font().face));
  dialogFont_.bold = false;
  s.Set(PrintSettings::FontBold, SettingValue::Bool(app_.printer.font().bold));
  dialogFont_.italic = false;
  s.Set(PrintSettings::FontItalic, SettingValue::Bool(app_.printer.font().italic));
  dialogFont_.size = 15;
  s.Set(PrintSettings::FontSize, SettingValue::Num(15));
  app_.SaveSettings();
  app_.printer.SetFontFace(dialogFont_.name, dialogFont_.bold, dialogFont_.italic);
  s.Set(PrintSettings::FontSize, SettingValue::Num(float(dialogFont_.size)));
}

void PrintWindow::PictureButtonClick(int button) {
  if (app_.state.rendering) return;
  const LayoutRow* row = FindLayoutByButton(button);
  if (!row || !row->live()) return;
  // All of the row's printer renderers run in order as one print job.
  RunPrinterJob(app_.ctx, row->printers);
}

void PrintWindow::Command13Click() {
  if (app_.state.rendering) return;
  RunPreviewCommand(app_);
}

void PrintWindow::Timer1Tick() {
  PrintWindowState& g = app_.state.printWindow;
  // Each tick lifts the picture 38.33 twips and derives its left edge from the logarithm of its
  // top. From 1275, the first tick gives a top of 1236.67 and a left of (ln 1236.67 − 4.8) / 5.7 ×
  // 10000 ≈ 4070. The picture thus moves left fast at first and more slowly as it rises.
  g.guideTop -= 38.33;
  g.guideLeft = (std::log(g.guideTop) - 4.8) / 5.7 * 10000;
  image1_->move(TwipsToPxX(float(g.guideLeft)), TwipsToPxY(float(g.guideTop)));
  // The left edge falls to 200 when the top is near 136 twips. Setting guideDone to 1 then keeps
  // StartGuideDelay from starting the animation again.
  if (g.guideLeft <= 200) {
    timer1_->stop();
    g.guideDone = 1;
  }
}

void PrintWindow::Timer2Tick() {
  // Timer 2 acts as a one-shot delay before the animation starts.
  timer1_->start();
  timer2_->stop();
}

void PrintWindow::Timer3Tick() {
  if (app_.state.rendering) return;  // fires again once the page is done
  PreviewGeometry& pg = app_.state.preview;
  pg.printerOrientation = app_.printer.PrinterOrientation();
  // Orientation 1 is written to slot 2 and orientation 2 to slot 1, so a change since the last
  // check makes the slots differ. For example, with both slots at 1 and the printer now at 2, slot
  // 1 becomes 2, the slots differ, the preview margins reset to 0 and both slots become 2.
  if (pg.printerOrientation == 1) pg.orientationMemory[2] = 1;
  if (pg.printerOrientation == 2) pg.orientationMemory[1] = 2;
  if (pg.orientationMemory[1] != pg.orientationMemory[2]) {
    app_.form6().SetMargins(QStringLiteral("0"), QStringLiteral("0"));
    pg.orientationMemory[1] = pg.orientationMemory[2] = pg.printerOrientation;
  }
  // The timer stops after one completed check; the early return during rendering leaves it running
  // until the check can run.
  timer3_->stop();
}

void PrintWindow::closeEvent(QCloseEvent* e) {
  // Closing this window saves the settings and quits the application.
  e->accept();
  app_.SaveSettingsAndQuit();
}

}  // namespace tk
