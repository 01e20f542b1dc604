// The print dialog's Print button with a PDF file as the destination: the name is
// checked by the file layer, as the print's save will check it, and the dialog itself
// never opens, makes or removes anything. These drive the real QPrintDialog (offscreen,
// where no printer is set up and the PDF file is the only destination) through
// QtDialogs, whose boxes the test answers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "render/common/dialogs.h"
#include "render/common/renderer.h"
#include "test_support.h"

namespace tk {
namespace {

// The real dialogs; the boxes asked for from within the print dialog are answered from
// a list (empty: the default button) and logged. rebuild, where set, changes the print
// dialog once it is made.
class AnsweredDialogs : public QtDialogs {
 public:
  std::deque<MsgResult> answers;
  std::vector<ScriptedDialogs::Shown> shown;
  std::function<void(QPrintDialog&)> rebuild;

  MsgResult Message(const QString& title, const QString& text, MsgButtons buttons, MsgIcon icon,
                    MsgResult defaultButton) override {
    shown.push_back({title, text, buttons, icon, defaultButton});
    if (answers.empty()) return defaultButton;
    const MsgResult r = answers.front();
    answers.pop_front();
    return r;
  }

 protected:
  void PrintDialogMade(QPrintDialog& dialog) override {
    if (rebuild) rebuild(dialog);
  }
};

// One thing the user does in the open print dialog: it readies the dialog and gives the
// button to click.
using Step = std::function<QAbstractButton*(QPrintDialog&)>;

struct DialogRun {
  bool accepted = false;
  int steps = 0;        // steps taken, each while the dialog was open
  QString title;        // the print dialog's title
  QStringList qtBoxes;  // boxes of Qt's own that came up, closed with their default
};

QDialogButtonBox* Buttons(QPrintDialog& dialog) {
  return dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
}

// Runs the real print dialog on printer, taking the steps in order while it is open;
// each click waits for the one before it to be done. A dialog still open once the steps
// ran out is cancelled.
DialogRun RunPrintDialog(QtDialogs& dialogs, QPrinter& printer, std::deque<Step> steps) {
  DialogRun run;
  bool clicking = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      run.qtBoxes << box->text();
      if (QPushButton* b = box->defaultButton()) {
        b->click();
      } else {
        box->reject();
      }
      return;
    }
    auto* dialog = qobject_cast<QPrintDialog*>(modal);
    if (!dialog || !dialog->isVisible() || clicking) return;
    run.title = dialog->windowTitle();
    if (steps.empty()) {
      dialog->reject();
      return;
    }
    const Step step = std::move(steps.front());
    steps.pop_front();
    ++run.steps;
    QAbstractButton* button = step(*dialog);
    if (!button) return;
    // Clicked from the event loop, so that a box it brings up is seen by this timer.
    clicking = true;
    QTimer::singleShot(0, button, [button, &clicking] {
      button->click();
      clicking = false;
    });
  });
  poll.start();
  run.accepted = dialogs.PrintDialog(printer);
  return run;
}

// Chooses the PDF file, types name as its file name and presses Print.
Step Print(const QString& name) {
  return [name](QPrintDialog& dialog) -> QAbstractButton* {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    EXPECT_TRUE(printers && file && Buttons(dialog));
    if (!printers || !file || !Buttons(dialog) || printers->count() == 0) return nullptr;
    EXPECT_EQ(printers->itemText(printers->count() - 1), QPrintDialog::tr("Print to File (PDF)"));
    printers->setCurrentIndex(printers->count() - 1);
    EXPECT_TRUE(file->isEnabled());
    file->setText(name);
    return Buttons(dialog)->button(QDialogButtonBox::Ok);
  };
}

Step Cancel() {
  return [](QPrintDialog& dialog) -> QAbstractButton* {
    return Buttons(dialog) ? Buttons(dialog)->button(QDialogButtonBox::Cancel) : nullptr;
  };
}

// Takes step, then asks for these pages alone, or for every page where pages is null.
// For a file Qt disables the box of pages, yet checks what it holds: the pages are
// those a user chose for a printer before choosing the file.
Step WithPages(const QString& pages, Step step) {
  return [pages, step](QPrintDialog& dialog) -> QAbstractButton* {
    QAbstractButton* button = step(dialog);
    auto* every = dialog.findChild<QRadioButton*>(QStringLiteral("printAll"));
    auto* some = dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
    auto* text = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
    EXPECT_TRUE(every && some && text);
    if (!every || !some || !text) return nullptr;
    if (pages.isNull()) {
      every->setChecked(true);
    } else {
      some->setChecked(true);
      text->setText(pages);
    }
    return button;
  };
}

// A printer as the program keeps it, its last print gone to a PDF file.
struct FilePrinter {
  QPrinter printer{QPrinter::HighResolution};
  explicit FilePrinter(const QString& last) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(last);
  }
};

// Sees every entry made in a folder, or taken from it, after it began.
class FolderWatch {
 public:
  explicit FolderWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ok_ = fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                                          IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) >= 0;
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool ok() const { return ok_; }
  bool Changed() const {
    alignas(inotify_event) char events[4096];
    return ::read(fd_, events, sizeof events) > 0;
  }

 private:
  int fd_;
  bool ok_ = false;
};

// An environment variable set to a folder for the life of the object.
class EnvAt {
 public:
  EnvAt(const char* name, const QString& folder)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    qputenv(name_, QFile::encodeName(folder));
  }
  ~EnvAt() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }
  EnvAt(const EnvAt&) = delete;
  EnvAt& operator=(const EnvAt&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

// Qt's own translation, as the program installs it, for the life of the object.
class QtJapanese {
 public:
  QtJapanese() {
    loaded_ = translator_.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QApplication::installTranslator(&translator_);
  }
  ~QtJapanese() { QApplication::removeTranslator(&translator_); }
  bool loaded() const { return loaded_; }

 private:
  QTranslator translator_;
  bool loaded_ = false;
};

void MakeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0); }

// A refusal told from within the print dialog: this text, under the dialog's title, as a
// warning with OK alone.
void ExpectRefusal(const ScriptedDialogs::Shown& box, const DialogRun& run, const QString& text) {
  EXPECT_EQ(box.text.toStdString(), text.toStdString());
  EXPECT_EQ(box.title, run.title);
  EXPECT_FALSE(box.title.isEmpty());
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_EQ(box.icon, MsgIcon::Warning);
}

// A FIFO or a device under the name is refused before anything opens it: the dialog
// neither waits for a reader nor opens one that has a reader, tells why, and stays
// open for another name, which it then takes.
TEST(PrintDialogFile, FifoOrDeviceIsRefusedWithoutBeingOpened) {
  test::WorkDir dir;
  const QString lonely = dir.file("lonely.pdf"), watched = dir.file("watched.pdf"), good = dir.file("good.pdf");
  MakeFifo(lonely);
  MakeFifo(watched);
  test::OpenWatch watch(watched);  // holds a reader, so an open would not wait, and is seen
  FolderWatch folder(dir.path());
  ASSERT_TRUE(watch.ok() && folder.ok());
  FilePrinter p(dir.file("last.pdf"));
  AnsweredDialogs dialogs;
  DialogRun run;
  {
    test::Watchdog dog(30, "the print dialog's check of a FIFO");
    run = RunPrintDialog(dialogs, p.printer,
                         {Print(lonely), Print(watched), Print(QStringLiteral("/dev/null")), Print(good)});
  }
  EXPECT_FALSE(watch.Opened());
  EXPECT_FALSE(folder.Changed());  // the print makes good.pdf
  EXPECT_TRUE(run.qtBoxes.isEmpty()) << run.qtBoxes.join(u'|').toStdString();
  EXPECT_EQ(run.steps, 4);
  EXPECT_TRUE(run.accepted);
  EXPECT_EQ(p.printer.outputFileName().toStdString(), good.toStdString());
  ASSERT_EQ(dialogs.shown.size(), 3u);
  ExpectRefusal(dialogs.shown[0], run, QStringLiteral("lonely.pdf に書き込めませんでした(not a regular file)"));
  ExpectRefusal(dialogs.shown[1], run, QStringLiteral("watched.pdf に書き込めませんでした(not a regular file)"));
  ExpectRefusal(dialogs.shown[2], run, QStringLiteral("null に書き込めませんでした(not a regular file)"));
}

// Another user's dangling link in a folder others may write is refused as the file
// layer refuses it: nothing is made where it points, and the link stays.
TEST(PrintDialogFile, AnotherUsersLinkInASharedFolderIsRefusedAndLeftAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the link and folder to other users";
  struct Case {
    const char* what;
    mode_t mode;
  };
  const Case cases[] = {{"sticky, anyone may write", 01777}, {"anyone may write", 0777}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WorkDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("shared")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("target")));
    const QByteArray shared = QFile::encodeName(dir.file("shared"));
    ASSERT_EQ(::chown(shared.constData(), 4343, 4343), 0);
    ASSERT_EQ(::chmod(shared.constData(), c.mode), 0);
    const QString link = dir.file("shared/calendar.pdf"), target = dir.file("target/planted.pdf");
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), 4242, 4242), 0);
    FolderWatch sharedWatch(dir.file("shared")), targetWatch(dir.file("target"));
    ASSERT_TRUE(sharedWatch.ok() && targetWatch.ok());

    FilePrinter p(dir.file("last.pdf"));
    AnsweredDialogs dialogs;
    DialogRun run;
    {
      test::Watchdog dog(30, "the print dialog's check of another user's link");
      run = RunPrintDialog(dialogs, p.printer, {Print(link), Cancel()});
    }
    EXPECT_FALSE(targetWatch.Changed());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(sharedWatch.Changed());
    EXPECT_EQ(QFileInfo(link).symLinkTarget().toStdString(), target.toStdString());
    EXPECT_TRUE(run.qtBoxes.isEmpty()) << run.qtBoxes.join(u'|').toStdString();
    EXPECT_EQ(run.steps, 2);
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(p.printer.outputFileName().toStdString(), dir.file("last.pdf").toStdString());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    if (!dialogs.shown.empty())
      ExpectRefusal(dialogs.shown[0], run,
                    QStringLiteral("calendar.pdf に書き込めませんでした(a link of another user in a folder others may write)"));
  }
}

// A name in a folder where the user may not make files is refused in the dialog, as the
// print would refuse it, before anything else: a new name, and an existing file the user
// may write, about which no question is asked. Nothing is made there, and the file is
// neither opened nor changed. The superuser, whom no mode stops, takes on another
// user's ids for it.
TEST(PrintDialogFile, ANameInAFolderTheUserMayNotWriteIsRefused) {
  for (const bool exists : {false, true}) {
    SCOPED_TRACE(exists ? "an existing file the user may write" : "a new name");
    test::WorkDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("closed")));
    const uid_t me = ::geteuid(), as = me == 0 ? 4444 : me;
    const QString file = dir.file("closed/calendar.pdf");
    const QByteArray at = QFile::encodeName(file);
    struct stat before {};
    if (exists) {
      dir.Write(QStringLiteral("closed/calendar.pdf"), "%PDF old");
      ASSERT_EQ(::chown(at.constData(), as, gid_t(-1)), 0);
      ASSERT_EQ(::chmod(at.constData(), 0644), 0);
      ASSERT_EQ(::stat(at.constData(), &before), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(dir.file("closed")).constData(), 0555), 0);
    std::optional<test::OpenWatch> watch;
    if (exists) watch.emplace(file);
    FolderWatch closed(dir.file("closed"));
    ASSERT_TRUE(closed.ok() && (!watch || watch->ok()));

    FilePrinter p(dir.file("last.pdf"));
    AnsweredDialogs dialogs;
    DialogRun run;
    {
      test::RuntimeFolder runtime(as);
      ASSERT_TRUE(runtime.ok());
      const EnvAt runtimeAt("XDG_RUNTIME_DIR", runtime.path());
      ASSERT_EQ(::seteuid(as), 0);
      test::Watchdog dog(30, "the print dialog's check of a name in a closed folder");
      run = RunPrintDialog(dialogs, p.printer, {Print(file), Cancel()});
      ASSERT_EQ(::seteuid(me), 0);
    }
    EXPECT_FALSE(run.accepted);
    EXPECT_EQ(run.steps, 2);
    EXPECT_EQ(p.printer.outputFileName().toStdString(), dir.file("last.pdf").toStdString());
    EXPECT_TRUE(run.qtBoxes.isEmpty()) << run.qtBoxes.join(u'|').toStdString();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    ExpectRefusal(dialogs.shown[0], run, WriteReason(file, QString::fromLocal8Bit(std::strerror(EACCES))));
    EXPECT_FALSE(closed.Changed());
    EXPECT_EQ(QDir(dir.file("closed")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              exists ? QStringList({"calendar.pdf"}) : QStringList());
    if (!exists) continue;
    EXPECT_FALSE(watch->Opened());
    EXPECT_EQ(dir.Read(QStringLiteral("closed/calendar.pdf")), "%PDF old");
    struct stat after {};
    ASSERT_EQ(::stat(at.constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  }
}

// An existing file, named or reached through the user's own link, is written over only
// after Qt's own question, in Qt's words: No keeps the dialog open, Yes takes the name.
// The dialog neither opens nor changes the file, and the link stays.
TEST(PrintDialogFile, ExistingFileIsAskedAboutInQtsWordsAndLeftUntouched) {
  QtJapanese japanese;
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "by its name");
    test::WorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("files")));
    const QString file = dir.file("files/old.pdf"), link = dir.file("calendar.pdf");
    dir.Write(QStringLiteral("files/old.pdf"), "%PDF old");
    ASSERT_TRUE(QFile::link(file, link));
    const QString name = throughLink ? link : file;
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    test::OpenWatch watch(file);
    FolderWatch folder(dir.path()), files(dir.file("files"));
    ASSERT_TRUE(watch.ok() && folder.ok() && files.ok());

    FilePrinter p(dir.file("last.pdf"));
    AnsweredDialogs dialogs;
    dialogs.answers = {MsgResult::No, MsgResult::Yes};
    DialogRun run;
    {
      test::Watchdog dog(30, "the print dialog's question on an existing file");
      run = RunPrintDialog(dialogs, p.printer, {Print(name), Print(name)});
    }
    EXPECT_FALSE(watch.Opened());
    EXPECT_FALSE(folder.Changed());
    EXPECT_FALSE(files.Changed());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(dir.Read(QStringLiteral("files/old.pdf")), "%PDF old");
    EXPECT_EQ(QFileInfo(link).symLinkTarget().toStdString(), file.toStdString());
    EXPECT_TRUE(run.qtBoxes.isEmpty()) << run.qtBoxes.join(u'|').toStdString();
    EXPECT_EQ(run.steps, 2);
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(p.printer.outputFileName().toStdString(), name.toStdString());
    const QString question = QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(name);
    if (japanese.loaded()) {
      EXPECT_EQ(question, name + QStringLiteral(" は既に存在します。\n上書きしますか?"));
      EXPECT_EQ(run.title, QStringLiteral("印刷"));
    }
    EXPECT_EQ(dialogs.shown.size(), 2u);
    for (const ScriptedDialogs::Shown& box : dialogs.shown) {
      EXPECT_EQ(box.text, question);
      EXPECT_EQ(box.title, run.title);
      EXPECT_EQ(box.buttons, MsgButtons::YesNo);
      EXPECT_EQ(box.defaultButton, MsgResult::No);
    }
  }
}

// A new name, or the user's own link to a file not there yet, is taken without a box,
// and nothing is made, nor the link taken away: the print makes the file.
TEST(PrintDialogFile, NewNameIsTakenAndNothingIsMade) {
  for (const bool throughLink : {false, true}) {
    SCOPED_TRACE(throughLink ? "through a link" : "by its name");
    test::WorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("files")));
    const QString file = dir.file("files/new.pdf"), link = dir.file("calendar.pdf");
    ASSERT_TRUE(QFile::link(file, link));
    const QString name = throughLink ? link : file;
    FolderWatch folder(dir.path()), files(dir.file("files"));
    ASSERT_TRUE(folder.ok() && files.ok());
    FilePrinter p(dir.file("last.pdf"));
    AnsweredDialogs dialogs;
    DialogRun run;
    {
      test::Watchdog dog(30, "the print dialog's check of a new name");
      run = RunPrintDialog(dialogs, p.printer, {Print(name)});
    }
    EXPECT_FALSE(folder.Changed());
    EXPECT_FALSE(files.Changed());
    EXPECT_EQ(dir.Entries(), QStringList({"calendar.pdf", "files"}));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(link).symLinkTarget().toStdString(), file.toStdString());
    EXPECT_TRUE(run.qtBoxes.isEmpty()) << run.qtBoxes.join(u'|').toStdString();
    EXPECT_TRUE(run.accepted);
    EXPECT_EQ(run.steps, 1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(p.printer.outputFileName().toStdString(), name.toStdString());
    EXPECT_EQ(p.printer.outputFormat(), QPrinter::PdfFormat);
  }
}

// A relative name is the file under the home folder, as Qt's dialog sets the printer:
// that file is checked, not one of that name in the current folder.
TEST(PrintDialogFile, RelativeNameIsCheckedUnderTheHomeFolder) {
  struct Case {
    const char* what;
    const char* name;
    bool fifoAtHome, fifoHere, fileAtHome;
    bool accepted;
    const char* told;  // the refusal told, "" for none
  };
  const Case cases[] = {
      {"a FIFO at home", "cal.pdf", true, false, false, false, "cal.pdf に書き込めませんでした(not a regular file)"},
      {"a FIFO in the current folder only", "cal.pdf", false, true, false, true, ""},
      {"a file at home", "sub/cal.pdf", false, false, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WorkDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("home/sub")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    const QString home = dir.file("home");
    const QString atHome = home + u'/' + QString::fromUtf8(c.name), here = dir.file(QString::fromUtf8(c.name));
    if (c.fifoAtHome) MakeFifo(atHome);
    if (c.fifoHere) MakeFifo(here);
    if (c.fileAtHome) dir.Write(QStringLiteral("home/") + QString::fromUtf8(c.name), "%PDF old");
    EnvAt homeAt("HOME", home);
    FolderWatch watchHome(QFileInfo(atHome).path()), watchHere(QFileInfo(here).path());
    ASSERT_TRUE(watchHome.ok() && watchHere.ok());

    FilePrinter p(dir.file("last.pdf"));
    AnsweredDialogs dialogs;
    dialogs.answers = {MsgResult::Yes};
    DialogRun run;
    {
      test::Watchdog dog(30, "the print dialog's check of a relative name");
      std::deque<Step> steps{Print(QString::fromUtf8(c.name))};
      if (!c.accepted) steps.push_back(Cancel());
      run = RunPrintDialog(dialogs, p.printer, steps);
    }
    EXPECT_FALSE(watchHome.Changed());
    EXPECT_FALSE(watchHere.Changed());
    EXPECT_TRUE(run.qtBoxes.isEmpty()) << run.qtBoxes.join(u'|').toStdString();
    EXPECT_EQ(run.accepted, c.accepted);
    EXPECT_EQ(p.printer.outputFileName().toStdString(), (c.accepted ? atHome : dir.file("last.pdf")).toStdString());
    const bool asked = c.fileAtHome || *c.told;
    EXPECT_EQ(dialogs.shown.size(), asked ? 1u : 0u);
    if (!asked || dialogs.shown.empty()) continue;
    if (c.fileAtHome) {
      EXPECT_EQ(dialogs.shown[0].text,
                QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(QString::fromUtf8(c.name)));
      EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::YesNo);
    } else {
      ExpectRefusal(dialogs.shown[0], run, QString::fromUtf8(c.told));
    }
  }
}

// A print that Qt's own check refuses once the file layer took the name (a range of
// pages that runs backwards) leaves the dialog open with Qt's box and the name box
// enabled again: the next name is checked by the file layer as the first was, a FIFO
// refused without being opened, and a name it may write is then taken.
TEST(PrintDialogFile, AfterQtsOwnRefusalTheNextNameIsCheckedByTheFileLayer) {
  test::WorkDir dir;
  const QString fifo = dir.file("fifo.pdf"), good = dir.file("good.pdf");
  MakeFifo(fifo);
  test::OpenWatch watch(fifo);
  FolderWatch folder(dir.path());
  ASSERT_TRUE(watch.ok() && folder.ok());
  FilePrinter p(dir.file("last.pdf"));
  AnsweredDialogs dialogs;
  bool nameBoxEnabled = false;
  const Step fifoAfterQt = [&](QPrintDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    nameBoxEnabled = name && name->isEnabled();
    return WithPages(QString(), Print(fifo))(dialog);
  };
  DialogRun run;
  {
    test::Watchdog dog(30, "the print dialog after Qt's own check");
    run = RunPrintDialog(dialogs, p.printer,
                         {WithPages(QStringLiteral("5-2"), Print(good)), fifoAfterQt, Print(good)});
  }
  EXPECT_FALSE(watch.Opened());
  EXPECT_FALSE(folder.Changed());  // the print makes good.pdf
  EXPECT_EQ(run.qtBoxes, QStringList({QPrintDialog::tr("%1 does not follow the correct syntax. Please use ',' to "
                                                       "separate ranges and pages, '-' to define ranges and make "
                                                       "sure ranges do not intersect with each other.")
                                          .arg(QStringLiteral("5-2"))}));
  EXPECT_TRUE(nameBoxEnabled);
  EXPECT_EQ(run.steps, 3);
  EXPECT_TRUE(run.accepted);
  EXPECT_EQ(p.printer.outputFileName().toStdString(), good.toStdString());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  ExpectRefusal(dialogs.shown[0], run, QStringLiteral("fifo.pdf に書き込めませんでした(not a regular file)"));
}

// Where the dialog is not built as the takeover of its Print button expects, no file is
// offered: the PDF file is no destination.
TEST(PrintDialogFile, NoFileIsOfferedWhereThePrintButtonCannotBeTakenOver) {
  struct Case {
    const char* what;
    std::function<void(QPrintDialog&)> rebuild;
  };
  const Case cases[] = {
      {"no name box of that name",
       [](QPrintDialog& dialog) {
         if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
           name->setObjectName(QStringLiteral("renamed"));
       }},
      {"no Print button",
       [](QPrintDialog& dialog) {
         if (QPushButton* print = Buttons(dialog) ? Buttons(dialog)->button(QDialogButtonBox::Ok) : nullptr) {
           Buttons(dialog)->removeButton(print);
           delete print;
         }
       }},
      {"no handler of Qt's on the Print button",
       [](QPrintDialog& dialog) {
         if (Buttons(dialog)) QObject::disconnect(Buttons(dialog), &QDialogButtonBox::accepted, &dialog, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WorkDir dir;
    FilePrinter p(dir.file("last.pdf"));
    AnsweredDialogs dialogs;
    dialogs.rebuild = c.rebuild;
    bool toFile = true;
    QStringList destinations;
    const Step look = [&](QPrintDialog& dialog) -> QAbstractButton* {
      toFile = dialog.testOption(QAbstractPrintDialog::PrintToFile);
      if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
        for (int i = 0; i < printers->count(); ++i) destinations << printers->itemText(i);
      return Cancel()(dialog);
    };
    DialogRun run;
    {
      test::Watchdog dog(30, "the print dialog that offers no file");
      run = RunPrintDialog(dialogs, p.printer, {look});
    }
    EXPECT_EQ(run.steps, 1);
    EXPECT_FALSE(toFile);
    EXPECT_FALSE(destinations.contains(QPrintDialog::tr("Print to File (PDF)")))
        << destinations.join(u'|').toStdString();
    EXPECT_FALSE(run.accepted);
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

}  // namespace
}  // namespace tk
