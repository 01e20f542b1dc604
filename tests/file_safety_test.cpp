// Whole-file rewrites on a disk that is really full, of files owned by others or named
// through links, and the temporary files that an interrupted rewrite leaves behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/file_replace.h"
#include "holidays/holiday_editor.h"
#include "printwindow/print_settings.h"
#include "printwindow/print_window.h"
#include "cramped_dir.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

using test::CrampedDir;
using test::Recs;

const QByteArray kOldHolidays = Recs({"20245 3 ", "        ", "20241 1 "});

// The ways a folder can be cramped on this machine: a full tmpfs where the process
// may mount one, and always the file-size limit.
std::vector<bool> Ways() { return {true, false}; }

void ExpectNotice(const ScriptedDialogs::Shown& box, const QString& text) {
  EXPECT_EQ(box.title, "お知らせ");
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  EXPECT_EQ(box.icon, MsgIcon::Warning);
}

// A holiday editor shown on its own, counting its returns to the main window.
struct ShownEditor {
  HolidayTables tables;
  ScriptedDialogs dialogs;
  HolidayEditor editor;
  int returns = 0;
  explicit ShownEditor(HolidayListKind kind) : editor(kind, tables, dialogs) {
    editor.onReturnToMainWindow = [this] { ++returns; };
    editor.show();
  }
};

TEST(DiskFull, AReplacementThatDoesNotFitLeavesTheOldFile) {
  for (bool tmpfs : Ways()) {
    for (qint64 room : {qint64(0), qint64(4096)}) {
      CrampedDir dir(tmpfs);
      if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
      RecordProperty(tmpfs ? "tmpfs" : "limit", dir.how().toStdString());
      if (tmpfs && dir.way() != CrampedDir::Way::FullFileSystem) continue;  // the limit comes next
      SCOPED_TRACE(dir.how().toStdString() + ", room " + std::to_string(room));
      dir.Write("Saizitsu.dat", kOldHolidays);
      const QByteArray bigger(10000, '7');  // more than the room: a write is cut short
      dir.Squeeze(room);
      QString why;
      EXPECT_FALSE(ReplaceFileContents(dir.file("Saizitsu.dat"), bigger, &why));
      dir.Release();
      EXPECT_TRUE(why.startsWith("write")) << why.toStdString();
      EXPECT_EQ(dir.Read("Saizitsu.dat"), kOldHolidays);
      EXPECT_EQ(dir.Names(), QStringList({"Saizitsu.dat"}));  // no temporary file left
      EXPECT_TRUE(ReplaceFileContents(dir.file("Saizitsu.dat"), bigger, &why));
      EXPECT_EQ(dir.Read("Saizitsu.dat"), bigger);
      EXPECT_EQ(dir.Names(), QStringList({"Saizitsu.dat"}));
    }
  }
}

TEST(DiskFull, PrintWindowTellsAndKeepsTheSettingsFile) {
  CrampedDir dir;
  if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
  for (const char* f : {"Formdata.dat", "GUIDE.bmp", "Saizitsu.dat", "Kyuzitsu.dat"}) dir.CopyData(f);
  const QByteArray stored = dir.Read("Formdata.dat");
  const QStringList names = dir.Names();
  test::Session p;
  p.Print("2024", "3");
  ASSERT_TRUE(p.dialogs.shown.empty());
  p.f5().OptionClick(PrintSettings::FrameNone);

  dir.Squeeze();
  p.f5().Command8Click();  // "MENU" saves the settings
  ASSERT_EQ(p.dialogs.shown.size(), 1u);
  ExpectNotice(p.dialogs.shown[0], "Formdata.dat を保存できません(元のファイルはそのままです)");
  EXPECT_TRUE(p.f1().isVisible());
  p.Print("2024", "3");
  p.f5().close();  // closing tells it too, and still ends
  EXPECT_EQ(p.quits, 1);
  ASSERT_EQ(p.dialogs.shown.size(), 2u);
  ExpectNotice(p.dialogs.shown[1], SettingsNotSavedText());
  dir.Release();
  EXPECT_EQ(dir.Read("Formdata.dat"), stored);
  EXPECT_EQ(dir.Names(), names);

  // The change is still to be saved and lands once there is room.
  p.app->SaveSettings();
  EXPECT_EQ(p.dialogs.shown.size(), 2u);
  EXPECT_TRUE(dir.Read("Formdata.dat").startsWith("0,1,1,0,0,0,0,1,\""));
  EXPECT_EQ(dir.Names(), names);
}

TEST(DiskFull, HolidayEditorMenuTellsAndKeepsTheFile) {
  for (HolidayListKind kind : {HolidayListKind::National, HolidayListKind::Special}) {
    CrampedDir dir;
    if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
    const QString file = HolidayFileName(kind);
    SCOPED_TRACE(file.toStdString());
    dir.Write(file, kOldHolidays);
    ShownEditor shown(kind);
    HolidayEditor& editor = shown.editor;
    const ScriptedDialogs& dialogs = shown.dialogs;
    const int& returns = shown.returns;

    dir.Squeeze();
    editor.ReturnToMenu();
    dir.Release();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    ExpectNotice(dialogs.shown[0], file + " を保存できません(元のファイルはそのままです)");
    EXPECT_EQ(dir.Read(file), kOldHolidays);
    EXPECT_EQ(dir.Names(), QStringList({file}));
    EXPECT_EQ(returns, 0);
    EXPECT_TRUE(editor.isVisible());

    editor.ReturnToMenu();
    EXPECT_EQ(dir.Read(file), Recs({"20241 1 ", "20245 3 "}));
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(dialogs.shown.size(), 1u);
  }
}

struct ToolRun {
  int exitCode = -1;
  QProcess::ExitStatus status = QProcess::CrashExit;
  QByteArray out, err;
};

ToolRun RunSaizitsuTool(const QString& dir) {
  QProcess tool;
  tool.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_IGN); });
  tool.start(QStringLiteral(TEKARIMO_SAIZITSU_TOOL), {QStringLiteral("--quiet"), dir});
  tool.waitForFinished(60000);
  return {tool.exitCode(), tool.exitStatus(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

TEST(DiskFull, MaintenanceToolFailsLoudlyAndKeepsTheFile) {
  for (bool tmpfs : Ways()) {
    for (qint64 room : {qint64(0), qint64(4096)}) {  // 4096: the 4568-byte table is cut short
      CrampedDir dir(tmpfs);
      if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
      if (tmpfs && dir.way() != CrampedDir::Way::FullFileSystem) continue;
      SCOPED_TRACE(dir.how().toStdString() + ", room " + std::to_string(room));
      dir.Write("Saizitsu.dat", kOldHolidays);
      dir.Squeeze(room);
      const ToolRun failed = RunSaizitsuTool(dir.path());
      dir.Release();
      EXPECT_EQ(failed.status, QProcess::NormalExit);
      EXPECT_EQ(failed.exitCode, 1);
      EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
      EXPECT_TRUE(QString::fromUtf8(failed.err).startsWith(
          "tekarimo-saizitsu: Saizitsu.dat を保存できません(元のファイルはそのままです)"))
          << failed.err.toStdString();
      EXPECT_EQ(dir.Read("Saizitsu.dat"), kOldHolidays);
      EXPECT_EQ(dir.Names(), QStringList({"Saizitsu.dat"}));

      const ToolRun done = RunSaizitsuTool(dir.path());
      EXPECT_EQ(done.exitCode, 0);
      EXPECT_EQ(done.out, "571\n");
      EXPECT_EQ(dir.Read("Saizitsu.dat").size(), 571 * 8);
    }
  }
}

// A file its user may not write is never written, by any of the program's writers, and
// stays as it was. The superuser passes the system's checks, so for it the mode alone
// decides: a file with no write bit is refused too.
TEST(ReadOnlyFiles, EveryWriterRefusesThemAndKeepsThem) {
  test::WorkDir dir;
  for (const char* f : {"Formdata.dat", "GUIDE.bmp", "Saizitsu.dat"}) dir.CopyData(f);
  const QByteArray specials = Recs({"20245 3 ", "        ", "20241 1 "});  // something to compact
  dir.Write("Kyuzitsu.dat", specials);
  const QByteArray settings = dir.Read("Formdata.dat"), nationals = dir.Read("Saizitsu.dat");
  for (const char* f : {"Formdata.dat", "Saizitsu.dat", "Kyuzitsu.dat"})
    ASSERT_TRUE(QFile::setPermissions(dir.file(f), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  auto names = [&] {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  };
  const QStringList before = names();

  EXPECT_FALSE(MayReplace(dir.file("Formdata.dat")));
  EXPECT_TRUE(MayReplace(dir.file("GUIDE.bmp")));
  EXPECT_TRUE(MayReplace(dir.file("NoSuchFile.dat")));
  QString why;
  EXPECT_FALSE(ReplaceFileContents(dir.file("Formdata.dat"), "x", &why));
  EXPECT_FALSE(why.isEmpty());

  {  // The print window's "MENU" after a setting changed.
    test::Session p;
    p.Print("2024", "3");
    p.f5().OptionClick(PrintSettings::FrameNone);
    p.f5().Command8Click();
    ASSERT_EQ(p.dialogs.shown.size(), 1u);
    ExpectNotice(p.dialogs.shown[0], "Formdata.dat を保存できません(元のファイルはそのままです)");
  }
  {  // The special-holiday editor: add, delete and "MENU" all refuse.
    ShownEditor shown(HolidayListKind::Special);
    HolidayEditor& editor = shown.editor;
    const ScriptedDialogs& dialogs = shown.dialogs;
    editor.FillHolidayList();
    editor.yearBox()->setText("2024");
    editor.monthBox()->setText("3");
    editor.dayBox()->setText("20");
    editor.ConfirmEntry();
    editor.list()->setCurrentRow(0);
    editor.DeleteHighlighted();
    editor.ReturnToMenu();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    for (int i : {0, 1}) EXPECT_EQ(dialogs.shown[i].text, "エラーです(原因=不正な休日設定など)");
    ExpectNotice(dialogs.shown[2], "Kyuzitsu.dat を保存できません(元のファイルはそのままです)");
    EXPECT_EQ(shown.returns, 0);
  }
  const ToolRun tool = RunSaizitsuTool(dir.path());
  EXPECT_EQ(tool.exitCode, 1);
  EXPECT_TRUE(tool.out.isEmpty());
  EXPECT_TRUE(QString::fromUtf8(tool.err).startsWith(
      "tekarimo-saizitsu: Saizitsu.dat を保存できません(元のファイルはそのままです)"))
      << tool.err.toStdString();

  EXPECT_EQ(dir.Read("Formdata.dat"), settings);
  EXPECT_EQ(dir.Read("Kyuzitsu.dat"), specials);
  EXPECT_EQ(dir.Read("Saizitsu.dat"), nationals);
  EXPECT_EQ(names(), before);  // nothing new, nothing left behind
}

// "MENU" of a holiday editor whose file is already compact and sorted writes nothing,
// so neither a full disk nor a read-only file keeps the user in the editor.
TEST(DiskFull, HolidayEditorMenuWithNothingToCompactLeavesTheEditor) {
  const QByteArray sorted = Recs({"20241 1 ", "20245 3 "});
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only file" : "full disk");
    CrampedDir dir;
    if (!readOnly && !dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
    dir.Write("Kyuzitsu.dat", sorted);
    if (readOnly) {
      ASSERT_TRUE(QFile::setPermissions(dir.file("Kyuzitsu.dat"), QFile::ReadOwner));
    }
    ShownEditor shown(HolidayListKind::Special);
    if (!readOnly) dir.Squeeze();
    shown.editor.ReturnToMenu();
    if (!readOnly) dir.Release();
    EXPECT_TRUE(shown.dialogs.shown.empty());
    EXPECT_EQ(shown.returns, 1);
    EXPECT_FALSE(shown.editor.isVisible());
    EXPECT_EQ(dir.Read("Kyuzitsu.dat"), sorted);
    EXPECT_EQ(dir.Names(), QStringList({"Kyuzitsu.dat"}));
    EXPECT_EQ(shown.tables.specialHolidayDays[2], "3 ");  // the tables are refilled all the same
  }
}

// Starts a replacement in a child process and kills it while it writes; returns the
// name of the temporary file it left, or nothing.
QString KillAReplacement(const test::WorkDir& dir, const QString& file) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QByteArray bytes(qsizetype(64) << (20 + attempt), 'k');
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ReplaceFileContents(dir.file(file), bytes);
      ::_exit(0);
    }
    QString left;
    for (int spins = 0; spins < 200000 && left.isEmpty(); ++spins) {
      for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        if (!before.contains(name) && name.startsWith(u'.' + file + u'.')) left = name;
      int status = 0;
      if (left.isEmpty() && ::waitpid(pid, &status, WNOHANG) == pid) break;  // done before it was seen
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    if (!left.isEmpty() && QFile::exists(dir.file(left))) return left;
    QFile::remove(dir.file(left));
  }
  return QString();
}

TEST(StrayTempFiles, WhatAKilledRewriteLeftIsRemovedAtTheNextStart) {
  test::WorkDir dir;
  for (const char* f : {"Formdata.dat", "Saizitsu.dat", "Kyuzitsu.dat"}) dir.CopyData(f);
  const QByteArray settings = dir.Read("Formdata.dat");
  const QString leftover = KillAReplacement(dir, "Formdata.dat");
  ASSERT_FALSE(leftover.isEmpty());
  EXPECT_TRUE(IsTempFileOf(leftover, "Formdata.dat")) << leftover.toStdString();
  EXPECT_EQ(dir.Read("Formdata.dat"), settings);  // the killed rewrite changed nothing

  // Other leftovers of the program's files, and the user's own copies, whatever they
  // look like, and names that only look like ours.
  const QStringList ours = {".Saizitsu.dat.tekarimo-aB3dE9", ".Kyuzitsu.dat.tekarimo-XyZ123",
                            ".Formdata.dat.tekarimo-QWERTY"};
  const QStringList theirs = {
      "Formdata.dat.BACKUP", "Kyuzitsu.dat.Copy01", "Saizitsu.dat.Backup", "Formdata.dat.2024v1",
      "Formdata.dat.bak", "Saizitsu.dat.aB3dE9", "Formdata.dat.QWERTY", "Formdata.bak",
      "Formdata.dat.tekarimo-Ab3xYz", ".Formdata.dat.tekarimo-Ab3xYz7", ".Formdata.dat.tekarimo-Ab-xYz",
      ".Formdata.dat.tekarimo-Ab3xY", ".Notes.dat.tekarimo-Ab3xYz", ".formdata.dat.tekarimo-Ab3xYz",
      ".Formdata.dat.Ab3xYz"};
  for (const QString& name : ours + theirs) dir.Write(name, "x");
  ASSERT_TRUE(QDir(dir.path()).mkdir(".Kyuzitsu.dat.tekarimo-Q1w2E3"));
  ASSERT_TRUE(QFile::link(dir.file("Formdata.bak"), dir.file(".Saizitsu.dat.tekarimo-Zz9Zz9")));
  QStringList kept = dir.Entries();
  for (const QString& name : ours + QStringList{leftover}) kept.removeAll(name);
  for (const QString& name : theirs) ASSERT_TRUE(kept.contains(name)) << name.toStdString();

  test::Session p;  // the program starts
  EXPECT_EQ(dir.Entries(), kept);
  EXPECT_EQ(dir.Read("Formdata.dat"), settings);
}

TEST(StrayTempFiles, TheMaintenanceToolRemovesItsOwnOnly) {
  test::WorkDir dir;
  dir.Write(".Saizitsu.dat.tekarimo-Qw1Er2", "x");
  dir.Write(".Formdata.dat.tekarimo-Qw1Er2", "x");
  dir.Write("Saizitsu.dat.Backup", "x");
  const ToolRun run = RunSaizitsuTool(dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(dir.Exists(".Saizitsu.dat.tekarimo-Qw1Er2"));
  EXPECT_TRUE(dir.Exists(".Formdata.dat.tekarimo-Qw1Er2"));
  EXPECT_TRUE(dir.Exists("Saizitsu.dat.Backup"));
}

TEST(StrayTempFiles, ReplacementsNameTheirTemporaryFilesAsTheCleanerKnowsThem) {
  for (int i = 0; i < 5000; ++i) {
    const QString path = TempFileName(QStringLiteral("dir/Kyuzitsu.dat"));
    ASSERT_TRUE(path.startsWith("dir/.Kyuzitsu.dat.tekarimo-")) << path.toStdString();
    ASSERT_TRUE(IsTempFileOf(QFileInfo(path).fileName(), "Kyuzitsu.dat")) << path.toStdString();
  }
  EXPECT_TRUE(TempFileName("Formdata.dat").startsWith(".Formdata.dat.tekarimo-"));
  EXPECT_TRUE(IsTempFileOf(".Formdata.dat.tekarimo-abcdef", "Formdata.dat"));
  EXPECT_TRUE(IsTempFileOf(".Formdata.dat.tekarimo-123456", "Formdata.dat"));
  EXPECT_FALSE(IsTempFileOf("Formdata.dat.a1B2c3", "Formdata.dat"));  // a name a person may give
  EXPECT_FALSE(IsTempFileOf(".Formdata.dat.tekarimo-a1B2c", "Formdata.dat"));
  EXPECT_FALSE(IsTempFileOf(".Formdata.dat.tekarimo-a1B2c3", "Saizitsu.dat"));
}

// ---- owners ----------------------------------------------------------------

struct Owner {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  bool operator==(const Owner&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Owner& o) {
  return os << o.uid << ':' << o.gid << " mode " << std::oct << o.mode << std::dec;
}

Owner OwnerOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

void GiveTo(const QString& path, const Owner& o) {
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::chown(name.constData(), o.uid, o.gid), 0);
  ASSERT_EQ(::chmod(name.constData(), o.mode), 0);
}

// The superuser (as CI runs) saves a file of another user, as through sudo in that
// user's folder: every writer leaves it that user's, with its group and mode.
TEST(Ownership, EveryWriterKeepsTheOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
  const Owner user{4242, 4343, 0640};
  struct Writer {
    const char* how;
    QString file;
    std::function<void(const test::WorkDir&)> save;
    QByteArray expected;
  };
  const QByteArray table = test::DataFile("Saizitsu.dat");
  ASSERT_EQ(table.size(), 571 * 8);
  const std::vector<Writer> writers = {
      {"ReplaceFileContents", "Formdata.dat",
       [](const test::WorkDir& dir) { EXPECT_TRUE(ReplaceFileContents(dir.file("Formdata.dat"), "new bytes")); },
       "new bytes"},
      {"tekarimo-saizitsu", "Saizitsu.dat",
       [](const test::WorkDir& dir) { EXPECT_EQ(RunSaizitsuTool(dir.path()).exitCode, 0); }, table},
      {"special-holiday editor MENU", "Kyuzitsu.dat",
       [](const test::WorkDir&) {
         ShownEditor shown(HolidayListKind::Special);
         shown.editor.ReturnToMenu();
         EXPECT_EQ(shown.returns, 1);
         EXPECT_TRUE(shown.dialogs.shown.empty());
       },
       Recs({"20241 1 ", "20245 3 "})},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.how);
    test::WorkDir dir;
    dir.Write(w.file, kOldHolidays);
    GiveTo(dir.file(w.file), user);
    w.save(dir);
    EXPECT_EQ(dir.Read(w.file), w.expected);
    EXPECT_EQ(OwnerOf(dir.file(w.file)), user);
    EXPECT_EQ(dir.Entries(),
              QStringList({w.file}));
  }
}

// A writer who is not the owner keeps what the system lets it keep: the group where
// it is a member, the mode always; the file becomes the writer's.
TEST(Ownership, AWriterWhoIsNotTheOwnerKeepsWhatItMay) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  const uid_t writer = 4444;
  const gid_t writersGroup = 5555;
  struct Case {
    const char* how;
    Owner before;
    bool member;  // whether the writer belongs to the file's group
    Owner after;
  };
  const Case cases[] = {
      {"writes through the group", {4242, 4343, 0664}, true, {writer, 4343, 0664}},
      {"writes as anyone may", {4242, 4343, 0646}, false, {writer, writersGroup, 0646}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    dir.Write("Formdata.dat", "old");
    GiveTo(dir.file("Formdata.dat"), c.before);
    const QString path = dir.file("Formdata.dat");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const gid_t groups[] = {c.before.gid};
      if (::setgroups(c.member ? 1 : 0, groups) != 0 || ::setgid(writersGroup) != 0 || ::setuid(writer) != 0)
        ::_exit(2);
      ::_exit(ReplaceFileContents(path, "new") ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(dir.Read("Formdata.dat"), "new");
    EXPECT_EQ(OwnerOf(path), c.after);
    EXPECT_EQ(dir.Entries(),
              QStringList({"Formdata.dat"}));
  }
}

// ---- saves in progress -------------------------------------------------------

// A temporary file locked by another open file (as a save holds it) is no leftover.
TEST(StrayTempFiles, ALockedTemporaryFileIsKept) {
  test::WorkDir dir;
  const QString locked = ".Formdata.dat.tekarimo-Lock01", left = ".Formdata.dat.tekarimo-Left01";
  dir.Write(locked, "being written");
  dir.Write(left, "left by a crash");
  const int fd = ::open(QFile::encodeName(dir.file(locked)).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(RemoveStrayTempFiles(dir.path(), {"Formdata.dat"}), 1);
  EXPECT_TRUE(dir.Exists(locked));
  EXPECT_FALSE(dir.Exists(left));
  {
    test::Session p;  // a start while the save goes on
    EXPECT_TRUE(dir.Exists(locked));
  }
  ::close(fd);  // the save ended without its rename
  EXPECT_EQ(RemoveStrayTempFiles(dir.path(), {"Formdata.dat"}), 1);
  EXPECT_FALSE(dir.Exists(locked));
}

// Another instance cleaning up again and again while a large save is written never
// takes that save's temporary file away.
TEST(StrayTempFiles, ACleanUpDuringASaveLeavesTheSave) {
  test::WorkDir dir;
  dir.Write("Formdata.dat", "old");
  const QByteArray bytes(qsizetype(48) << 20, 's');
  bool seen = false;
  for (int attempt = 0; attempt < 3 && !seen; ++attempt) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(ReplaceFileContents(dir.file("Formdata.dat"), bytes) ? 0 : 1);
    int removed = 0, status = -1;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        seen = seen || IsTempFileOf(name, "Formdata.dat");
      removed += RemoveStrayTempFiles(dir.path(), {"Formdata.dat"});
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(QFileInfo(dir.file("Formdata.dat")).size(), bytes.size());
    EXPECT_EQ(dir.Entries(),
              QStringList({"Formdata.dat"}));
  }
  EXPECT_TRUE(seen) << "the save never showed its temporary file";
}

// ---- links -------------------------------------------------------------------

// Every entry under root, links with what they say: "name -> target".
QStringList Tree(const QString& root) {
  QStringList out;
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QString entry = QDir(root).relativeFilePath(path);
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
    if (n >= 0) entry += " -> " + QString::fromUtf8(target, n);
    out << entry;
  }
  out.sort();
  return out;
}

// A save through a link writes the file the link leads to, made there when it is not
// there yet, and the link stays; a link that leads nowhere usable is a failure that
// makes nothing.
TEST(Links, ASaveWritesWhereTheLinkLeads) {
  struct Case {
    const char* how;
    std::vector<std::pair<QString, QString>> links;  // name, what it says
    QString target;                                  // the file written, empty for a failure
    bool targetExists = false;
  };
  const std::vector<Case> cases = {
      {"a dangling relative link", {{"Saizitsu.dat", "store/national.dat"}}, "store/national.dat"},
      {"a chain of two, relative to each link's folder",
       {{"Saizitsu.dat", "hop/next.dat"}, {"hop/next.dat", "../store/national.dat"}},
       "store/national.dat"},
      {"a chain to a file that is there", {{"Saizitsu.dat", "hop/next.dat"}, {"hop/next.dat", "../store/national.dat"}},
       "store/national.dat", true},
      {"a loop", {{"Saizitsu.dat", "loop.dat"}, {"loop.dat", "Saizitsu.dat"}}, ""},
      {"a missing folder", {{"Saizitsu.dat", "gone/national.dat"}}, ""},
  };
  const QByteArray table = test::DataFile("Saizitsu.dat");
  for (const Case& c : cases) {
    for (bool tool : {false, true}) {
      SCOPED_TRACE(std::string(c.how) + (tool ? ", tekarimo-saizitsu" : ", ReplaceFileContents"));
      test::WorkDir dir;
      for (const char* folder : {"hop", "store"}) ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
      for (const auto& [name, says] : c.links)
        ASSERT_EQ(::symlink(QFile::encodeName(says).constData(), QFile::encodeName(dir.file(name)).constData()), 0);
      if (c.targetExists) dir.Write(c.target, kOldHolidays);
      const QStringList before = Tree(dir.path());

      EXPECT_EQ(MayReplace(dir.file("Saizitsu.dat")), !c.target.isEmpty());
      bool saved = false;
      if (tool) {
        const ToolRun run = RunSaizitsuTool(dir.path());
        saved = run.exitCode == 0;
        if (!saved) {
          EXPECT_TRUE(QString::fromUtf8(run.err).startsWith(
              "tekarimo-saizitsu: Saizitsu.dat を保存できません(元のファイルはそのままです)"))
              << run.err.toStdString();
        }
      } else {
        QString why;
        saved = ReplaceFileContents(dir.file("Saizitsu.dat"), table, &why);
        EXPECT_EQ(why.isEmpty(), saved);
      }
      EXPECT_EQ(saved, !c.target.isEmpty());
      QStringList after = before;
      if (saved) {
        EXPECT_EQ(dir.Read(c.target), table);
        if (!c.targetExists) after << c.target;
        after.sort();
      }
      EXPECT_EQ(Tree(dir.path()), after);  // the links as they were, no temporary file
    }
  }
}

// A start removes a killed save's leftover beside the file a link leads to, and only
// that file's.
TEST(Links, TheStartCleansBesideTheLinkedFile) {
  test::WorkDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("store"));
  ASSERT_TRUE(QFile::link("store/settings.dat", dir.file("Formdata.dat")));
  dir.Write("store/settings.dat", "settings");
  dir.Write("store/.settings.dat.tekarimo-Ab12Cd", "left");
  dir.Write("store/.notes.dat.tekarimo-Ab12Cd", "another program's");
  EXPECT_EQ(RemoveStrayTempFiles(dir.path(), {"Formdata.dat"}), 1);
  EXPECT_EQ(Tree(dir.path()), QStringList({"Formdata.dat -> store/settings.dat", "store",
                                           "store/.notes.dat.tekarimo-Ab12Cd", "store/settings.dat"}));
}

}  // namespace
}  // namespace tk
