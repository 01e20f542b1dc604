#include "render/common/dialogs.h"

#include <QApplication>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "render/common/fonts.h"

namespace tk {

namespace {

QMessageBox::StandardButton ToStandard(MsgResult r) {
  switch (r) {
    case MsgResult::Ok: return QMessageBox::Ok;
    case MsgResult::Cancel: return QMessageBox::Cancel;
    case MsgResult::Yes: return QMessageBox::Yes;
    case MsgResult::No: return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

QWidget* ActiveParent() {
  QWidget* w = QApplication::activeWindow();
  return (w && w->isVisible()) ? w : nullptr;
}

}  // namespace

MsgResult QtDialogs::Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                             MsgResult defaultButton) {
  QMessageBox box(ActiveParent());
  box.setWindowTitle(title);
  box.setText(text);
  box.setIcon(icon == MsgIcon::Warning ? QMessageBox::Warning
              : icon == MsgIcon::Information ? QMessageBox::Information
                                             : QMessageBox::NoIcon);
  QMessageBox::StandardButtons set;
  switch (buttons) {
    case MsgButtons::Ok: set = QMessageBox::Ok; break;
    case MsgButtons::OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case MsgButtons::YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
  }
  box.setStandardButtons(set);
  box.setDefaultButton(ToStandard(defaultButton));
  if (buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::OkCancel) box.setEscapeButton(QMessageBox::Cancel);
  const int r = box.exec();
  switch (r) {
    case QMessageBox::Ok: return MsgResult::Ok;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: break;
  }
  // A box closed without a button: Cancel where it has one, else its default.
  if (buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::OkCancel) return MsgResult::Cancel;
  return defaultButton;
}

bool QtDialogs::PrintDialog(QPrinter& printer) {
  QPrintDialog dialog(&printer, ActiveParent());
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  return dialog.exec() == QDialog::Accepted;
}

std::optional<FontChoice> QtDialogs::FontDialog(const FontChoice& preset) {
  FontSpec spec{preset.name, preset.bold, preset.italic, false, preset.size > 0 ? preset.size : 9};
  bool ok = false;
  QFont chosen = QFontDialog::getFont(&ok, MakeQFont(spec), ActiveParent());
  if (!ok) return std::nullopt;
  FontChoice c;
  c.name = chosen.family();
  c.size = chosen.pointSizeF();
  c.bold = chosen.bold();
  c.italic = chosen.italic();
  return c;
}

void QtDialogs::Beep() { QApplication::beep(); }

MsgResult ScriptedDialogs::Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                                   MsgResult defaultButton) {
  shown.push_back({title, text, buttons, icon, defaultButton});
  if (answers.empty()) return defaultButton;
  MsgResult r = answers.front();
  answers.pop_front();
  return r;
}

bool ScriptedDialogs::PrintDialog(QPrinter& printer) {
  ++printDialogs;
  bool ok = true;
  if (!printAnswers.empty()) {
    ok = printAnswers.front();
    printAnswers.pop_front();
  }
  if (ok && onPrintDialog) onPrintDialog(printer);
  return ok;
}

std::optional<FontChoice> ScriptedDialogs::FontDialog(const FontChoice& preset) {
  ++fontDialogs;
  lastFontPreset = preset;
  if (fontAnswers.empty() || !fontAnswers.front()) {
    if (!fontAnswers.empty()) fontAnswers.pop_front();
    return std::nullopt;
  }
  const FontChoice chosen = *fontAnswers.front();
  fontAnswers.pop_front();
  return chosen;
}

QStringList ScriptedDialogs::Titles() const {
  QStringList out;
  for (const Shown& s : shown) out << s.title;
  return out;
}

}  // namespace tk
