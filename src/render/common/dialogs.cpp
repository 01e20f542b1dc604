#include "render/common/dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "files/file_replace.h"
#include "render/common/fonts.h"
#include "render/common/renderer.h"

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

// The file a print to file writes: Qt's print dialog takes a relative name from the
// home folder.
QString PrintFilePath(const QString& typed) {
  return QDir::isRelativePath(typed) ? QDir::homePath() + u'/' + typed : typed;
}

// Qt's checks when Print is pressed (the page options, then its accept). For a file its
// name box is disabled meanwhile: Qt checks the file only while that box is enabled.
void RunQtChecks(QPrintDialog& dialog, QLineEdit* fileName) {
  const bool forFile = fileName && fileName->isEnabled();
  const QPointer<QWidget> focus = dialog.focusWidget();
  if (forFile) fileName->setEnabled(false);
  const bool ran = QMetaObject::invokeMethod(&dialog, "_q_checkFields", Qt::DirectConnection);
  if (forFile) {
    fileName->setEnabled(true);
    if (focus && dialog.isVisible()) focus->setFocus();
  }
  if (!ran) dialog.accept();
}

// The Print button. A file's name is checked with the file layer as the print's save
// will check it, never opened: a refused one is told and the dialog stays open, and an
// existing file is written over only after Qt's own question.
void PrintPressed(QPrintDialog& dialog, QLineEdit* fileName, Dialogs& dialogs) {
  if (fileName && fileName->isEnabled()) {
    const QString typed = fileName->text();
    const QString path = PrintFilePath(typed);
    QString why;
    bool exists = false;
    if (!MayReplace(path, &why, &exists)) {
      dialogs.Message(dialog.windowTitle(), WriteReason(path, why), MsgButtons::Ok, MsgIcon::Warning, MsgResult::Ok);
      return;
    }
    if (exists &&
        dialogs.Message(dialog.windowTitle(),
                        QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(typed),
                        MsgButtons::YesNo, MsgIcon::None, MsgResult::No) != MsgResult::Yes)
      return;
  }
  RunQtChecks(dialog, fileName);
}

// Puts PrintPressed in the place of Qt's own handler of the Print button, which would
// open the file; false, with nothing changed, where the dialog is not built as
// expected.
bool TakeOverPrintButton(QPrintDialog& dialog, Dialogs& dialogs) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  if (!buttons || !buttons->button(QDialogButtonBox::Ok) || !fileName) return false;
  if (!QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr)) return false;
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                   [&dialog, fileName = QPointer<QLineEdit>(fileName), &dialogs] {
                     PrintPressed(dialog, fileName.data(), dialogs);
                   });
  return true;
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
  PrintDialogMade(dialog);
  // No file is offered where Qt's own check of it cannot be kept from running.
  dialog.setOption(QAbstractPrintDialog::PrintToFile, TakeOverPrintButton(dialog, *this));
  return dialog.exec() == QDialog::Accepted;
}

std::optional<FontChoice> QtDialogs::FontDialog(const FontChoice& preset) {
  // The dialog lists the fonts the system has: it opens on the face the stored name
  // stands for, in the stored style and size, as it can show them (whole points).
  const FontSpec spec{preset.name, preset.bold, preset.italic, false, preset.size > 0 ? preset.size : 9};
  QFontDialog dialog(ShownQFont(spec), ActiveParent());
  const QFont opened = dialog.currentFont();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QFont chosen = dialog.selectedFont();
  // What the user left as the dialog showed it keeps its stored value: the face name
  // stays "ＭＳ Ｐゴシック" rather than its substitute, a size of 10.5 stays 10.5.
  FontChoice c = preset;
  if (chosen.family() != opened.family()) c.name = chosen.family();
  if (chosen.pointSizeF() != opened.pointSizeF()) c.size = chosen.pointSizeF();
  if (chosen.bold() != opened.bold()) c.bold = chosen.bold();
  if (chosen.italic() != opened.italic()) c.italic = chosen.italic();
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
  FontChoice chosen = std::move(*fontAnswers.front());
  fontAnswers.pop_front();
  return chosen;
}

QStringList ScriptedDialogs::Titles() const {
  QStringList out;
  for (const Shown& s : shown) out << s.title;
  return out;
}

}  // namespace tk
