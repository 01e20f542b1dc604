#pragma once
// Message boxes, the print dialog, the font dialog and the beep, behind one small
// interface so that tests can answer them.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace tk {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Warning, Information };
enum class MsgResult { Ok, Cancel, Yes, No };

struct FontChoice {
  QString name;
  double size = 0;
  bool bold = false;
  bool italic = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // text lines are separated by "\n".
  virtual MsgResult Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                            MsgResult defaultButton) = 0;
  // true for OK; the user's choices stay on the printer.
  virtual bool PrintDialog(QPrinter& printer) = 0;
  virtual std::optional<FontChoice> FontDialog(const FontChoice& preset) = 0;
  virtual void Beep() = 0;
};

// The real dialogs (QMessageBox, QPrintDialog, QFontDialog), parented to the window
// that is active. The print dialog's Print button checks a file name with the file
// layer, as the print's save will, before Qt's own checks run, and Qt's check of the
// file itself (which opens it) never does: a name the save would refuse is told with
// its reason and the dialog stays open; an existing file is overwritten only after
// Qt's own question. Its boxes go through Message.
class QtDialogs : public Dialogs {
 public:
  MsgResult Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                    MsgResult defaultButton) override;
  bool PrintDialog(QPrinter& printer) override;
  std::optional<FontChoice> FontDialog(const FontChoice& preset) override;
  void Beep() override;

 protected:
  // Runs on the print dialog once it is made, before its Print button is taken over:
  // nothing here. A test may build the dialog otherwise through it.
  virtual void PrintDialogMade(QPrintDialog&) {}
};

// Answers from a script, for tests; every box shown is logged.
class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    QString title;
    QString text;
    MsgButtons buttons;
    MsgIcon icon;
    MsgResult defaultButton;
  };

  std::deque<MsgResult> answers;          // message boxes, in order; empty: the default button
  std::deque<bool> printAnswers;          // print dialogs; empty: OK
  std::function<void(QPrinter&)> onPrintDialog;  // lets a test change the printer on OK
  std::deque<std::optional<FontChoice>> fontAnswers;  // empty: cancel
  std::vector<Shown> shown;
  int printDialogs = 0;
  int fontDialogs = 0;
  int beeps = 0;
  FontChoice lastFontPreset;

  MsgResult Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                    MsgResult defaultButton) override;
  bool PrintDialog(QPrinter& printer) override;
  std::optional<FontChoice> FontDialog(const FontChoice& preset) override;
  void Beep() override { ++beeps; }

  QStringList Titles() const;
};

}  // namespace tk
