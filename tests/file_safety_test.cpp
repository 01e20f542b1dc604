// Whole-file rewrites on a disk that is really full, of files owned by others or named
// through links, and the temporary files that an interrupted rewrite leaves behind.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <acl/libacl.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <grp.h>
#include <pwd.h>
#include <iostream>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/file_replace.h"
#include "files/input_file.h"
#include "files/seams.h"
#include "holidays/holiday_tables.h"
#include "holidays/holiday_editor.h"
#include "printwindow/print_settings.h"
#include "preview/canvas_file.h"
#include "printwindow/print_window.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "cramped_dir.h"
#include "program_session.h"
#include "syscall_faults.h"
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

// Whether the holiday editors' in-place write put record as the first of path; false where it
// was refused.
bool WroteInPlace(const QString& path, const HolidayRecord& record) {
  try {
    WriteHolidayRecord(path, 1, record);
    return true;
  } catch (const HolidayFileError&) {
    return false;
  }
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

constexpr uid_t kIntruder = 4242;     // another local user, who plants links and files
constexpr uid_t kFolderOwner = 4343;  // owns the shared folder
constexpr uid_t kWriter = 4444;       // a user who saves, other than the superuser
constexpr gid_t kWritersGroup = 5555;

// Runs body in a forked child; its exit status, or -1 when it did not exit.
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Takes on a user's ids for good (a forked child): its uid, kWritersGroup as its group
// and these other groups. The superuser's ids are kept for uid 0.
bool BecomeUser(uid_t uid, std::vector<gid_t> groups = {}) {
  if (uid == 0) return true;
  return ::setgroups(groups.size(), groups.data()) == 0 && ::setgid(kWritersGroup) == 0 && ::setuid(uid) == 0;
}

// The program, copied where any user may run it: the build may lie below folders that
// only their owner may enter (a clone in root's home). The copies go in a folder of this
// test's own, made at the first call and removed when the test ends.
QString ReachableCopy(const QString& program) {
  static QTemporaryDir tools(QDir(QDir::tempPath()).filePath(QStringLiteral("tools-XXXXXX")));
  const QString copy = QDir(tools.path()).filePath(QFileInfo(program).fileName());
  if (!QFileInfo::exists(copy)) {
    EXPECT_EQ(::chmod(QFile::encodeName(tools.path()).constData(), 0755), 0);
    EXPECT_TRUE(QFile::copy(program, copy)) << copy.toStdString();
    EXPECT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
  }
  return copy;
}

// Runs one of the program's tools as a user (0: as the tests run), ignoring SIGXFSZ as a
// cramped run must. Another user's run has a runtime folder of its own in the working
// folder, and runs a copy of the tool that it can reach.
ToolRun RunToolAs(const QString& program, const QStringList& args, uid_t uid) {
  QProcess tool;
  std::optional<test::RuntimeFolder> runtime;
  if (uid != 0) {
    runtime.emplace(uid);
    EXPECT_TRUE(runtime->ok());
    tool.setProcessEnvironment(runtime->Environment());
  }
  tool.setChildProcessModifier([uid] {
    std::signal(SIGXFSZ, SIG_IGN);
    if (!BecomeUser(uid)) ::_exit(3);
  });
  tool.start(uid != 0 ? ReachableCopy(program) : program, args);
  tool.waitForFinished(60000);
  return {tool.exitCode(), tool.exitStatus(), tool.readAllStandardOutput(), tool.readAllStandardError()};
}

// The maintenance tool writing into dir (its default, the current folder, when empty),
// run as a user (0: as the tests run).
ToolRun RunSaizitsuTool(const QString& dir, uid_t uid = 0) {
  QStringList args{QStringLiteral("--quiet")};
  if (!dir.isEmpty()) args << dir;
  return RunToolAs(QStringLiteral(TEKARIMO_SAIZITSU_TOOL), args, uid);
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
                            ".Formdata.dat.tekarimo-QWERTY", ".Form7Pic.jpg.tekarimo-Pic123"};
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

// Formdata.dat holding "old", given to o, in dir made writable by anyone: only the
// saves' own rules, not the folder, decide who may replace it. Its path.
QString OldSettingsFileOf(const test::WorkDir& dir, const Owner& o) {
  EXPECT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  dir.Write("Formdata.dat", "old");
  GiveTo(dir.file("Formdata.dat"), o);
  return dir.file("Formdata.dat");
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

// A user the system names, with its own group as its only group (daemon on Debian):
// the owner of a file that a writer shares with it.
std::optional<Owner> NamedUser() {
  const struct passwd* pw = ::getpwnam("daemon");
  if (!pw || pw->pw_uid == 0) return std::nullopt;
  return Owner{pw->pw_uid, pw->pw_gid, 0};
}

// A writer who is not the owner keeps the group only where it is a member, and the file
// then becomes the writer's; so it saves only where that changes nobody's access: the
// owner's bits are the group's, in every bit, and the owner is a member of the group
// (the usual shared file of a team). Otherwise it is refused before anything is written
// and the file is kept as it was: the owner would lose access it had, or the writer gain
// some. The editors' in-place write keeps the file, its owner, group and mode, so only
// the system's own check stops it.
TEST(Ownership, AWriterWhoIsNotTheOwnerSavesOnlyWhereNobodysAccessChanges) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  const std::optional<Owner> named = NamedUser();
  if (!named) GTEST_SKIP() << "no user daemon here to own the files";
  const uid_t owner = named->uid;
  const gid_t ownGroup = named->gid;  // the owner's group
  const gid_t otherGroup = 4343;      // one the owner is not in
  const QString changesAccess = "a save by another user would change who may read or write the file";
  const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
  struct Case {
    const char* how;
    Owner before;
    bool member;   // whether the writer belongs to the file's group
    QString told;  // why a save is refused; empty: saved
    bool inPlace;  // whether the in-place write writes it
  };
  const Case cases[] = {
      {"0664, the owner in the group", {owner, ownGroup, 0664}, true, "", true},
      {"0660, the owner in the group", {owner, ownGroup, 0660}, true, "", true},
      {"0620: the writer could read it after", {owner, ownGroup, 0620}, true, changesAccess, true},
      {"0760: the owner would lose execute", {owner, ownGroup, 0760}, true, changesAccess, true},
      {"0460: the owner would gain write", {owner, ownGroup, 0460}, true, changesAccess, true},
      {"0660, the owner outside the group", {owner, otherGroup, 0660}, true, changesAccess, true},
      {"0660, an owner the system cannot name", {4242, otherGroup, 0660}, true, changesAccess, true},
      {"writes as anyone may", {owner, otherGroup, 0646}, false,
       "the file's group is not one of this user's, so a save could not keep it", true},
      // A member of the group the system does not let write it, in a folder anyone may
      // write: only the system's own check refuses it.
      {"may not write it at all", {owner, ownGroup, 0444}, true, denied, false},
  };
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const std::vector<gid_t> groups = c.member ? std::vector<gid_t>{c.before.gid} : std::vector<gid_t>{};
    {
      SCOPED_TRACE("a save");
      test::WorkDir dir;
      const QString path = OldSettingsFileOf(dir, c.before);
      const bool saved = c.told.isEmpty();
      const int status = InChild([&] {
        if (!BecomeUser(kWriter, groups)) return 2;
        QString before;
        if (MayReplace(path, &before) != saved || before != c.told) return 3;
        QString why;
        if (ReplaceFileContents(path, "new", &why)) return 0;
        return why == "open: " + c.told ? 1 : 4;
      });
      EXPECT_EQ(status, saved ? 0 : 1);
      EXPECT_EQ(dir.Read("Formdata.dat"), saved ? "new" : "old");
      EXPECT_EQ(OwnerOf(path), (saved ? Owner{kWriter, c.before.gid, c.before.mode} : c.before));
      EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
    }
    {
      SCOPED_TRACE("the in-place write");
      test::WorkDir dir;
      const QString path = OldSettingsFileOf(dir, c.before);
      struct stat before {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
      const int status = InChild([&] {
        if (!BecomeUser(kWriter, groups)) return 2;
        CheckedFile open(path, O_WRONLY);
        if (open.ok() != c.inPlace || (!open.ok() && open.refusal().Text() != denied)) return 3;
        return WroteInPlace(path, record) ? 0 : 1;
      });
      EXPECT_EQ(status, c.inPlace ? 0 : 1);
      EXPECT_EQ(dir.Read("Formdata.dat"), c.inPlace ? record.bytes : "old");
      struct stat after {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(OwnerOf(path), c.before);
      EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
    }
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

// Whether a temporary file of file stands in dir, locked by the save writing it.
bool LockedTempFileIn(const test::WorkDir& dir, const QString& file) {
  for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!IsTempFileOf(name, file)) continue;
    const int fd = ::open(QFile::encodeName(dir.file(name)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    if (locked) return true;
  }
  return false;
}

// Another instance cleaning up again and again while a large save is written never
// takes that save's temporary file away: from the moment it is locked to the rename, it
// stays. (The moment between its making and its locking is the next test's.)
TEST(StrayTempFiles, ACleanUpDuringASaveLeavesTheSave) {
  test::WorkDir dir;
  dir.Write("Formdata.dat", "old");
  const QByteArray bytes(qsizetype(48) << 20, 's');
  bool keptThroughACleanUp = false;
  for (int attempt = 0; attempt < 4 && !keptThroughACleanUp; ++attempt) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(ReplaceFileContents(dir.file("Formdata.dat"), bytes) ? 0 : 1);
    int removed = 0, status = -1;
    bool locked = false;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (!locked) {
        locked = LockedTempFileIn(dir, "Formdata.dat");
        continue;
      }
      removed += RemoveStrayTempFiles(dir.path(), {"Formdata.dat"});
      keptThroughACleanUp = keptThroughACleanUp || LockedTempFileIn(dir, "Formdata.dat");
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(QFileInfo(dir.file("Formdata.dat")).size(), bytes.size());
    EXPECT_EQ(dir.Entries(),
              QStringList({"Formdata.dat"}));
  }
  EXPECT_TRUE(keptThroughACleanUp) << "no clean-up ran while the save held its temporary file";
}

// A clean-up of another instance that runs between a temporary file's making and its
// locking removes it (nobody holds it yet); the save makes another and goes on.
TEST(StrayTempFiles, ASaveWhoseTemporaryFileACleanUpTookMakesAnother) {
  test::WorkDir dir;
  dir.Write("Formdata.dat", "old");
  int made = 0, removed = 0;
  {
    const struct Reset {
      ~Reset() { seams::afterTempMade = nullptr; }
    } reset;
    seams::afterTempMade = [&] {
      if (made++ == 0) removed = RemoveStrayTempFiles(dir.path(), {"Formdata.dat"});
    };
    QString why;
    EXPECT_TRUE(ReplaceFileContents(dir.file("Formdata.dat"), "new", &why)) << why.toStdString();
  }
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(dir.Read("Formdata.dat"), "new");
  EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
}

// The copy of an existing file is nobody else's to read until it has that file's
// access, whatever the umask would give a new file.
TEST(StrayTempFiles, TheCopyOfAFileIsPrivateUntilWritten) {
  test::WorkDir dir;
  dir.Write("Formdata.dat", "old");
  ASSERT_EQ(::chmod(QFile::encodeName(dir.file("Formdata.dat")).constData(), 0600), 0);
  const mode_t mask = ::umask(022);
  std::vector<mode_t> modes;
  {
    const struct Reset {
      ~Reset() { seams::afterTempMade = nullptr; }
    } reset;
    seams::afterTempMade = [&] {
      for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden)) {
        struct stat st {};
        if (IsTempFileOf(name, "Formdata.dat") && ::stat(QFile::encodeName(dir.file(name)).constData(), &st) == 0)
          modes.push_back(st.st_mode & 07777);
      }
    };
    EXPECT_TRUE(ReplaceFileContents(dir.file("Formdata.dat"), "new"));
  }
  ::umask(mask);
  EXPECT_EQ(modes, std::vector<mode_t>({0600}));
  EXPECT_EQ(OwnerOf(dir.file("Formdata.dat")).mode, 0600u);
}

// ---- temporary files someone else holds ------------------------------------------

// The saves that make a new file through a temporary one: a replacement (of a file that
// is there or not), a print to a new PDF file and the preview picture under a free name.
enum class NewFileSave { Replace, ReplaceExisting, Print, Picture };
struct NewFileSaveWay {
  const char* how;
  NewFileSave save;
  QString file;
};
const NewFileSaveWay kNewFileSaves[] = {
    {"a replacement of a new file", NewFileSave::Replace, "Formdata.dat"},
    {"a replacement of a file there", NewFileSave::ReplaceExisting, "Formdata.dat"},
    {"a print to a new file", NewFileSave::Print, "calendar.pdf"},
    {"the preview picture", NewFileSave::Picture, "Form7Pic.jpg"},
};

// Saves the way given into dir; what the user is told when it fails.
std::optional<QString> SaveNew(const NewFileSaveWay& way, const test::WorkDir& dir) {
  const QString path = dir.file(way.file);
  switch (way.save) {
    case NewFileSave::Replace:
    case NewFileSave::ReplaceExisting: {
      QString why;
      if (ReplaceFileContents(path, "new", &why)) return std::nullopt;
      return why;
    }
    case NewFileSave::Print: {
      test::Rig rig(path);
      test::ThreeMonthState(rig.state);
      if (RunPrinterJob(rig.c(), {test::PageAfterGrids})) return std::nullopt;
      return test::NoticeText(rig.dialogs);
    }
    case NewFileSave::Picture: {
      QImage image(40, 30, QImage::Format_RGB32);
      image.fill(Qt::white);
      if (SaveBitmap(image, path)) return std::nullopt;
      return QStringLiteral("not saved");
    }
  }
  return QStringLiteral("no way");
}

// The temporary files of file in dir, by name.
QStringList TempFilesIn(const test::WorkDir& dir, const QString& file) {
  QStringList out;
  for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (IsTempFileOf(name, file)) out << name;
  return out;
}

// Another process that opens a save's temporary file the moment it is made and holds a
// shared lock on it (made to happen there through the file layer's seam) never makes
// the save wait: the file is left and another made, and when every one is held the save
// is refused and told, with the old file kept and nothing left.
TEST(HeldTempFiles, ASaveNeverWaitsForAnotherProcesssLock) {
  const QString held = "another process held every temporary file the save made";
  for (const NewFileSaveWay& way : kNewFileSaves) {
    for (bool every : {false, true}) {
      SCOPED_TRACE(std::string(way.how) + (every ? ", every temporary file held" : ", the first one held"));
      test::WorkDir dir;
      if (way.save == NewFileSave::ReplaceExisting) dir.Write(way.file, "old");
      const QStringList before = dir.Entries();
      std::vector<int> holds;
      std::optional<QString> told;
      {
        const struct Reset {
          ~Reset() { seams::afterTempMade = nullptr; }
        } reset;
        seams::afterTempMade = [&] {
          if (!every && !holds.empty()) return;
          for (const QString& name : TempFilesIn(dir, way.file)) {
            const int fd = ::open(QFile::encodeName(dir.file(name)).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) holds.push_back(fd);
          }
        };
        const test::Watchdog watchdog(30, "a save waited for a lock");
        told = SaveNew(way, dir);
      }
      for (int fd : holds) ::close(fd);
      EXPECT_EQ(told.has_value(), every);
      if (every) {
        EXPECT_GE(holds.size(), 2u);
        switch (way.save) {
          case NewFileSave::Replace:
          case NewFileSave::ReplaceExisting: EXPECT_EQ(*told, "flock: " + held); break;
          case NewFileSave::Print:
            EXPECT_EQ(*told, PrintStoppedText(WriteReason(dir.file(way.file), "flock: " + held)));
            break;
          case NewFileSave::Picture: break;
        }
        EXPECT_EQ(dir.Entries(), before);  // nothing left, the old file as it was
        if (way.save == NewFileSave::ReplaceExisting) {
          EXPECT_EQ(dir.Read(way.file), "old");
        }
      } else {
        EXPECT_EQ(holds.size(), 1u);
        EXPECT_EQ(dir.Entries(), QStringList({way.file}));
      }
    }
  }
}

// The temporary file of a new file is nobody else's to open until it is written, where
// that changes nothing for the finished file: another user watching the folder (inotify)
// cannot open it, let alone lock it, and the file ends with the mode any new file gets.
TEST(HeldTempFiles, AnotherUserCannotOpenANewFilesTemporaryFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a watcher as another user";
  const mode_t mask = ::umask(022);
  for (const NewFileSaveWay& way : kNewFileSaves) {
    if (way.save == NewFileSave::ReplaceExisting) continue;  // its copy is private anyway
    SCOPED_TRACE(way.how);
    test::WorkDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    int ready[2], results[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(results, O_CLOEXEC), 0);
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray prefix = "." + QFile::encodeName(way.file) + ".tekarimo-";
    const pid_t watcher = ::fork();
    if (watcher == 0) {
      // Opens each temporary file as it appears and locks it; tells 'o' when it could,
      // 'd' when it could not.
      if (!BecomeUser(kIntruder)) ::_exit(2);
      const int watch = ::inotify_init1(IN_CLOEXEC);
      if (watch < 0 || ::inotify_add_watch(watch, folder.constData(), IN_CREATE) < 0) ::_exit(3);
      if (::write(ready[1], "r", 1) != 1) ::_exit(4);
      alignas(inotify_event) char buffer[4096];
      for (;;) {
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        if (n <= 0) ::_exit(5);
        for (ssize_t at = 0; at < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
          at += ssize_t(sizeof(inotify_event) + e->len);
          if (e->len == 0 || std::strncmp(e->name, prefix.constData(), size_t(prefix.size())) != 0) continue;
          const std::string made = folder.toStdString() + "/" + e->name;
          const int fd = ::open(made.c_str(), O_RDONLY | O_CLOEXEC);
          const bool locked = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0;
          if (::write(results[1], locked ? "o" : "d", 1) != 1) ::_exit(6);
        }
      }
    }
    ::close(ready[1]);
    ::close(results[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::string seen;
    std::optional<QString> told;
    {
      const struct Reset {
        ~Reset() { seams::afterTempMade = nullptr; }
      } reset;
      // The save goes on only once the watcher has tried the file just made.
      seams::afterTempMade = [&] {
        char result = 0;
        pollfd p{results[0], POLLIN, 0};
        if (::poll(&p, 1, 10000) == 1 && ::read(results[0], &result, 1) == 1) seen += result;
      };
      const test::Watchdog watchdog(30, "a save waited for a lock");
      told = SaveNew(way, dir);
    }
    ::kill(watcher, SIGKILL);
    ::waitpid(watcher, nullptr, 0);
    ::close(ready[0]);
    ::close(results[0]);
    EXPECT_EQ(seen, "d");
    EXPECT_FALSE(told.has_value()) << told->toStdString();
    EXPECT_EQ(OwnerOf(dir.file(way.file)).mode, 0644u);
    EXPECT_EQ(dir.Entries(), QStringList({way.file}));
  }
  ::umask(mask);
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
// A chain of links is followed as far as the system follows one, 40 links, and no
// further: a save through 41 fails and makes nothing.
TEST(Links, AChainOfFortyIsFollowedAndFortyOneIsNot) {
  for (int length : {40, 41}) {
    SCOPED_TRACE(std::to_string(length) + " links");
    test::WorkDir dir;
    dir.Write("file.dat", "old");
    for (int i = 1; i <= length; ++i)
      ASSERT_TRUE(QFile::link(i == length ? "file.dat" : QStringLiteral("l%1").arg(i + 1), dir.file(QStringLiteral("l%1").arg(i))));
    const QStringList before = Tree(dir.path());
    // What the system itself does with the chain.
    const int fd = ::open(QFile::encodeName(dir.file("l1")).constData(), O_RDONLY | O_CLOEXEC);
    const bool systemFollows = fd >= 0;
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(systemFollows, length == 40);

    QString why;
    EXPECT_EQ(ReplaceFileContents(dir.file("l1"), "new", &why), length == 40) << why.toStdString();
    EXPECT_EQ(dir.Read("file.dat"), length == 40 ? "new" : "old");
    EXPECT_EQ(Tree(dir.path()), before);
  }
}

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

namespace tk {
namespace {

// ---- shared folders, access lists, names, folders that move --------------------


// Runs what follows as another user, for the file system (the superuser's effective
// ids, given back at the end). uid 0 changes nothing.
class AsUser {
 public:
  explicit AsUser(uid_t uid) : uid_(uid) {
    if (uid_ == 0) return;
    groups_.resize(size_t(std::max(0, ::getgroups(0, nullptr))));
    groups_.resize(size_t(std::max(0, ::getgroups(int(groups_.size()), groups_.data()))));
    ok_ = ::setgroups(0, nullptr) == 0 && ::setegid(kWritersGroup) == 0 && ::seteuid(uid_) == 0;
    ::prctl(PR_SET_DUMPABLE, 1);  // /proc/self stays readable to the process itself
  }
  ~AsUser() {
    if (uid_ == 0) return;
    [[maybe_unused]] const int u = ::seteuid(0), g = ::setegid(0);
    ::setgroups(groups_.size(), groups_.data());
    ::prctl(PR_SET_DUMPABLE, 1);
  }
  bool ok() const { return uid_ == 0 || ok_; }

 private:
  uid_t uid_;
  bool ok_ = false;
  std::vector<gid_t> groups_;
};

// Makes folder the current folder for the life of this (entered as the superuser, whose
// ids the tests run with), and the one before it current again after.
class InFolder {
 public:
  explicit InFolder(const QString& folder) : old_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::chdir(QFile::encodeName(folder).constData()), 0) << folder.toStdString();
  }
  ~InFolder() {
    EXPECT_EQ(::fchdir(old_), 0);
    ::close(old_);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  int old_;
};

// The file layer's moment between a check and the open, acted on for the life of this.
struct AtTheCheck {
  explicit AtTheCheck(std::function<void()> act) { seams::afterCheck = std::move(act); }
  ~AtTheCheck() { seams::afterCheck = nullptr; }
  AtTheCheck(const AtTheCheck&) = delete;
  AtTheCheck& operator=(const AtTheCheck&) = delete;
};

// Does act with the superuser's effective ids, whatever user runs now.
void AsSuperuser(const std::function<void()>& act) {
  const uid_t uid = ::geteuid();
  [[maybe_unused]] int r = ::seteuid(0);
  act();
  r = ::seteuid(uid);
}

// Gives path (a link itself) to uid, with the group the writers run in for any uid
// but the superuser's, as a user's own files have their own group.
void Own(const QString& path, uid_t uid, mode_t mode = 0) {
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::lchown(name.constData(), uid, uid == 0 ? gid_t(-1) : kWritersGroup), 0) << name.constData();
  if (mode) {
    ASSERT_EQ(::chmod(name.constData(), mode), 0);
  }
}

// A working folder anyone may enter, with shared/ in it, by default a folder like /tmp:
// sticky, anyone may write, owned by kFolderOwner; and home/, the writer's own.
struct SharedFolders {
  test::WorkDir dir;
  explicit SharedFolders(uid_t writer, mode_t sharedMode = 01777, uid_t sharedOwner = kFolderOwner) {
    EXPECT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    for (const char* folder : {"shared", "home"}) EXPECT_TRUE(QDir(dir.path()).mkdir(folder));
    Own(dir.file("shared"), sharedOwner, sharedMode);
    Own(dir.file("home"), writer, 0755);
  }
};

// The folders a link or file may stand in: those others than their owner may write
// (the group has kWritersGroup, which every user here runs in), and the writer's own.
struct Folder {
  const char* how;
  mode_t mode;
  uid_t owner;  // kWriter here stands for the writer, whoever it is
  bool othersMayWrite;
};
const Folder kFolders[] = {
    {"a sticky folder anyone may write", 01777, kFolderOwner, true},
    {"a sticky folder anyone may write, the intruder's", 01777, kIntruder, true},
    {"a folder anyone may write, not sticky", 0777, kFolderOwner, true},
    {"a folder its group may write", 0770, kFolderOwner, true},
    {"a set-group-id folder its group may write", 02775, kFolderOwner, true},
    {"the writer's own folder", 0755, kWriter, false},
    {"the writer's own private folder", 0700, kWriter, false},
};

// How a save is made: by ReplaceFileContents, by the maintenance tool (which writes
// Saizitsu.dat), or by a print to a file.
enum class Saver { Replace, Tool, Print };
const char* SaverName(Saver s) {
  return s == Saver::Replace ? "ReplaceFileContents" : s == Saver::Tool ? "tekarimo-saizitsu" : "print to a file";
}
QString FileNameFor(Saver s) { return s == Saver::Print ? "calendar.pdf" : "Saizitsu.dat"; }

struct SaveResult {
  bool saved = false;
  bool mayReplace = false;
  QString told;  // what the user was told when it was not saved
};

// The folder a tool is given for file: none (its default, the current folder) for a bare
// name.
QString ToolFolderOf(const QString& file) { return file.contains('/') ? QFileInfo(file).path() : QString(); }

// Saves into file as the user, the way given; the tool writes a bare name in its default
// folder.
SaveResult SaveAs(uid_t uid, Saver saver, const QString& file) {
  SaveResult r;
  if (saver == Saver::Tool) {
    const ToolRun run = RunSaizitsuTool(ToolFolderOf(file), uid);
    r.saved = run.exitCode == 0;
    r.told = QString::fromUtf8(run.err);
    AsUser as(uid);
    r.mayReplace = MayReplace(file);
    return r;
  }
  // Read first: the user may not reach data/.
  const QByteArray table = test::DataFile("Saizitsu.dat");
  AsUser as(uid);
  EXPECT_TRUE(as.ok());
  r.mayReplace = MayReplace(file);
  if (saver == Saver::Replace) {
    r.saved = ReplaceFileContents(file, table, &r.told);
  } else {
    test::Rig rig(file);
    test::ThreeMonthState(rig.state);
    r.saved = RunPrinterJob(rig.c(), {test::PageAfterGrids});
    r.told = test::NoticeText(rig.dialogs);
  }
  return r;
}

// What a save refused for reason tells, each way.
void ExpectToldNotSaved(Saver saver, const SaveResult& r, const QString& file, const QString& reason) {
  switch (saver) {
    case Saver::Replace: EXPECT_EQ(r.told, "open: " + reason); break;
    case Saver::Tool:
      EXPECT_EQ(r.told, "tekarimo-saizitsu: Saizitsu.dat を保存できません(元のファイルはそのままです) (open: " + reason + ")\n");
      break;
    case Saver::Print: EXPECT_EQ(r.told, PrintStoppedText(WriteReason(file, reason))); break;
  }
}

// The new contents, each way.
void ExpectSaved(Saver saver, const QByteArray& bytes) {
  if (saver == Saver::Print) EXPECT_TRUE(PdfWrittenWhole(bytes));
  else EXPECT_EQ(bytes, test::DataFile("Saizitsu.dat"));
}

std::vector<uid_t> Writers() { return {0, kWriter}; }

// Every way to a file through a link: the saves, the editors' in-place write, a read,
// the preview picture and the guide tool.
enum class Through { Replace, Tool, Print, InPlace, Read, Picture, GuideTool };
const char* ThroughName(Through t) {
  switch (t) {
    case Through::Replace: return "ReplaceFileContents";
    case Through::Tool: return "tekarimo-saizitsu";
    case Through::Print: return "print to a file";
    case Through::InPlace: return "in-place write";
    case Through::Read: return "read";
    case Through::Picture: return "preview picture";
    case Through::GuideTool: return "tekarimo-guide";
  }
  return "";
}

// As tests name their parameter.
void PrintTo(Through t, std::ostream* os) { *os << ThroughName(t); }

// The save a way to a file makes, for the three that save.
Saver SaverOf(Through way) {
  return way == Through::Replace ? Saver::Replace : way == Through::Tool ? Saver::Tool : Saver::Print;
}

// In a folder that others than its owner may write (sticky or not, through the group or
// for anyone), a link is followed only when it is the writer's or the superuser's: one
// another user planted there, even the folder's owner, never leads a save, a print, the
// in-place write or a read to the writer's files, nor makes a file where that user
// chose. In a folder only its owner may write, every link there is followed.
TEST(SharedFolders, ALinkAnotherUserPlantedIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    const char* how;
    uid_t linkOwner;  // kWriter here: the writer; kFolderOwner: the folder's owner
    bool toNewFile;   // the link names a file that is not there yet
    bool trusted;     // followed wherever it is
  };
  const Case cases[] = {
      {"another user's link to the writer's file", kIntruder, false, false},
      {"another user's dangling link", kIntruder, true, false},
      {"the folder owner's link", kFolderOwner, false, false},
      {"the writer's own link", kWriter, false, true},
      {"the writer's own dangling link", kWriter, true, true},
      {"the superuser's link", 0, false, true},
  };
  const QString reason = "a link of another user in a folder others may write";
  const QByteArray notes = "the writer's notes";
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  for (uid_t writer : Writers()) {
    for (const Folder& folder : kFolders) {
      const uid_t folderOwner = folder.owner == kWriter ? writer : folder.owner;
      for (Through way : {Through::Replace, Through::Tool, Through::Print, Through::InPlace, Through::Read}) {
        for (const Case& c : cases) {
          if (c.linkOwner == kFolderOwner && folder.owner != kFolderOwner) continue;
          const uid_t linkOwner = c.linkOwner == kWriter ? writer : c.linkOwner;
          const bool followed = c.trusted || !folder.othersMayWrite;
          SCOPED_TRACE(std::string(c.how) + " in " + folder.how + ", " + ThroughName(way) + ", writer " +
                       std::to_string(writer));
          SharedFolders f(writer, folder.mode, folderOwner);
          const QString target = c.toNewFile ? "home/new.dat" : "home/notes.txt";
          if (!c.toNewFile) {
            f.dir.Write(target, notes);
            Own(f.dir.file(target), writer, 0644);
          }
          const QString link =
              "shared/" + QString(way == Through::Print ? "calendar.pdf" : way == Through::Tool ? "Saizitsu.dat"
                                                                                                : "Kyuzitsu.dat");
          ASSERT_TRUE(QFile::link(f.dir.file(target), f.dir.file(link)));
          Own(f.dir.file(link), linkOwner);
          const QStringList before = Tree(f.dir.path());

          bool done = false;
          QByteArray read;
          if (way == Through::InPlace || way == Through::Read) {
            AsUser as(writer);
            ASSERT_TRUE(as.ok());
            if (way == Through::Read) {
              const InputBytes in = ReadInputFile(f.dir.file(link), 1000);
              EXPECT_EQ(in.failure, !followed ? FileFailure::Error
                                              : c.toNewFile ? FileFailure::Missing : FileFailure::None);
              done = in.failure == FileFailure::None;
              read = in.bytes;
              CheckedFile open(f.dir.file(link), O_RDONLY);
              if (!followed) {
                EXPECT_EQ(open.refusal().Text(), reason);
              }
            } else {
              done = WroteInPlace(f.dir.file(link), record);
            }
          } else {
            const Saver saver = SaverOf(way);
            const SaveResult r = SaveAs(writer, saver, f.dir.file(link));
            EXPECT_EQ(r.mayReplace, followed);
            done = r.saved;
            if (followed) {
              ExpectSaved(saver, f.dir.Read(target));
            } else {
              ExpectToldNotSaved(saver, r, f.dir.file(link), reason);
            }
          }
          EXPECT_EQ(done, followed && !(way == Through::Read && c.toNewFile));
          QStringList after = before;
          if (followed && way != Through::Read) {
            if (way == Through::InPlace) {
              EXPECT_EQ(f.dir.Read(target), c.toNewFile ? record.bytes : record.bytes + notes.mid(8));
            }
            if (c.toNewFile) after << target;
            after.sort();
          } else if (!c.toNewFile) {
            EXPECT_EQ(f.dir.Read(target), notes);
          }
          if (way == Through::Read) {
            EXPECT_EQ(read, done ? notes : QByteArray());
          }
          EXPECT_EQ(Tree(f.dir.path()), after);  // the link stays; nothing else is made
          EXPECT_TRUE(QFileInfo(f.dir.file(link)).isSymLink());
        }
      }
    }
  }
}

// Where others may write the folder, another user may have made another name there
// for a file of the writer's elsewhere (where the system lets anyone link any file):
// the in-place write refuses a file with more than one name there, and writes it in
// the writer's own folder. So too in a folder of another user found in such a folder,
// and where the other name appears between the check and the open: what counts is the
// file opened. A save replaces the name alone, its other names keeping the old bytes.
TEST(SharedFolders, TheInPlaceWriteRefusesAFileWithAnotherNameThere) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const QByteArray notes = "the writer's notes";
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  const QString refused = "a file with more than one name in a folder others may write";
  for (uid_t writer : Writers()) {
    for (const Folder& folder : kFolders) {
      // The name in the folder itself, in a folder of another user's in it, and in the
      // folder itself with the other name made at the check.
      for (const char* where : {"there", "below", "at the check"}) {
        const bool below = where == std::string("below"), atCheck = where == std::string("at the check");
        SCOPED_TRACE(std::string(folder.how) + ", " + where + ", writer " + std::to_string(writer));
        SharedFolders f(writer, folder.mode, folder.owner == kWriter ? writer : folder.owner);
        f.dir.Write("home/notes.txt", notes);
        Own(f.dir.file("home/notes.txt"), writer, 0644);
        QString in = "shared";
        if (below) {
          ASSERT_TRUE(QDir(f.dir.path()).mkdir("shared/v"));
          Own(f.dir.file("shared/v"), kIntruder, 0755);
          in = "shared/v";
        }
        const QString name = f.dir.file(in + "/Kyuzitsu.dat");
        auto linkName = [&](const QString& to) {
          return ::link(QFile::encodeName(to).constData(), QFile::encodeName(name).constData()) == 0;
        };
        QString planted;
        if (atCheck) {
          f.dir.Write(in + "/Kyuzitsu.dat", notes);
          Own(name, writer, 0644);
          planted = f.dir.file("home/other.txt");
        } else {
          ASSERT_TRUE(linkName(f.dir.file("home/notes.txt")));
        }
        const bool othersMayWrite = folder.othersMayWrite;
        bool written = true;
        QString told;
        {
          AtTheCheck at([&] {
            if (atCheck && !QFile::exists(planted))
              AsSuperuser([&] {
                EXPECT_EQ(::link(QFile::encodeName(name).constData(), QFile::encodeName(planted).constData()), 0);
              });
          });
          AsUser as(writer);
          ASSERT_TRUE(as.ok());
          CheckedFile open(name, O_WRONLY);
          told = open.ok() ? QString() : open.refusal().Text();
          written = WroteInPlace(name, record);
        }
        EXPECT_EQ(written, !othersMayWrite);
        EXPECT_EQ(told, othersMayWrite ? refused : "");
        EXPECT_EQ(f.dir.Read(atCheck ? in + "/Kyuzitsu.dat" : "home/notes.txt"),
                  written ? record.bytes + notes.mid(8) : notes);
      }
    }
  }
}

// In a sticky folder that others than its owner may write, anyone or its group alone,
// a file is replaced, or written in place, only when it is the writer's or the folder
// owner's: another user's file made beforehand is refused, even to the superuser.
TEST(SharedFolders, AnotherUsersFileThereIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    mode_t folderMode;
    uid_t writer;
    uid_t fileOwner;
    bool replaced;
  };
  const Case cases[] = {
      {01777, 0, kIntruder, false},
      {01777, 0, 0, true},
      {01777, 0, kFolderOwner, true},
      {01777, kWriter, kIntruder, false},  // a file anyone may write: only the rule refuses it
      {01777, kWriter, kWriter, true},
      {01770, 0, kIntruder, false},
      {01770, 0, kFolderOwner, true},
      {01770, kWriter, kIntruder, false},
      {01770, kWriter, kWriter, true},
  };
  const QString reason = "a file of another user in a shared folder";
  const QByteArray made = "made beforehand";
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  // Each save, and none: the in-place write.
  for (std::optional<Saver> saver : {std::optional(Saver::Replace), std::optional(Saver::Tool),
                                     std::optional(Saver::Print), std::optional<Saver>()}) {
    for (const Case& c : cases) {
      const char* way = saver ? SaverName(*saver) : ThroughName(Through::InPlace);
      SCOPED_TRACE(std::string(way) + ", folder mode " + std::to_string(c.folderMode) + " (octal " +
                   QString::number(c.folderMode, 8).toStdString() + "), writer " + std::to_string(c.writer) +
                   ", file of " + std::to_string(c.fileOwner));
      SharedFolders f(c.writer, c.folderMode);
      const QString file = "shared/" + (saver ? FileNameFor(*saver) : "Kyuzitsu.dat");
      f.dir.Write(file, made);
      Own(f.dir.file(file), c.fileOwner, 0666);
      const QStringList before = Tree(f.dir.path());

      if (!saver) {
        AsUser as(c.writer);
        ASSERT_TRUE(as.ok());
        CheckedFile open(f.dir.file(file), O_WRONLY);
        EXPECT_EQ(open.ok() ? QString() : open.refusal().Text(), c.replaced ? QString() : reason);
        EXPECT_EQ(WroteInPlace(f.dir.file(file), record), c.replaced);
        EXPECT_EQ(f.dir.Read(file), c.replaced ? record.bytes + made.mid(8) : made);
      } else {
        const SaveResult r = SaveAs(c.writer, *saver, f.dir.file(file));
        EXPECT_EQ(r.mayReplace, c.replaced);
        EXPECT_EQ(r.saved, c.replaced);
        if (c.replaced) {
          ExpectSaved(*saver, f.dir.Read(file));
        } else {
          ExpectToldNotSaved(*saver, r, f.dir.file(file), reason);
          EXPECT_EQ(f.dir.Read(file), made);
        }
      }
      EXPECT_EQ(OwnerOf(f.dir.file(file)).uid, c.fileOwner);
      EXPECT_EQ(Tree(f.dir.path()), before);
    }
  }
}

// The start's clean-up does not follow another user's link out of a shared folder.
TEST(SharedFolders, TheCleanUpDoesNotFollowAnotherUsersLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  for (uid_t linkOwner : {kIntruder, uid_t(0)}) {
    SCOPED_TRACE("link of " + std::to_string(linkOwner));
    SharedFolders f(0);
    f.dir.Write("home/notes.txt", "notes");
    f.dir.Write("home/.notes.txt.tekarimo-Ab12Cd", "the user's own leftover");
    ASSERT_TRUE(QFile::link(f.dir.file("home/notes.txt"), f.dir.file("shared/Formdata.dat")));
    Own(f.dir.file("shared/Formdata.dat"), linkOwner);
    EXPECT_EQ(RemoveStrayTempFiles(f.dir.file("shared"), {"Formdata.dat"}), linkOwner == 0 ? 1 : 0);
    EXPECT_EQ(f.dir.Exists("home/.notes.txt.tekarimo-Ab12Cd"), linkOwner != 0);
  }
}

// The guide tool writing path, run as a user (0: as the tests run).
ToolRun RunGuideTool(const QString& path, uid_t uid) {
  return RunToolAs(QStringLiteral(TEKARIMO_GUIDE_TOOL), {path}, uid);
}

// A folder another user put in place of the writer's own, in a folder others may write
// (a teammate's `mv v v.old; mkdir v; ln -s ~user/notes.txt v/...` in a team folder, or
// a predictable name taken first in /tmp), is only its owner's to write: yet the links
// its owner made in it are no more followed than in the shared folder itself, nor those
// in any folder below it, the writer's own included, nor those past an absolute link
// from it, by any way to a file. Names relative to a current folder that is another
// user's (`cd team/v`) are judged so whatever its real path: it may be the teammate's
// own folder in its home, reached by the teammate's link put in place of the writer's
// folder, or moved there after the writer entered it; and so for the superuser in a
// user's folder. The writer's own folder there, whatever links it holds, another user's
// folder reached by its absolute name only through folders nobody but their owners may
// write (as /home/bob/shared), and one reached by the writer's own absolute link, are
// walked as before; so are the writer's own links in another user's folder. Each way to
// a file is a test of its own, so that they run side by side.
class SwappedInFolder : public testing::TestWithParam<Through> {};

TEST_P(SwappedInFolder, SteersNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  // Where the links to the writer's files stand: in team/v, in team/v/w, in another
  // user's private folder locked/p reached by an absolute link team/v/x of the writer's,
  // or in locked/p where team/v itself is the writer's absolute link to it; in the
  // intruder's folder theirs/x where team/v is the intruder's link to it; or in team/v,
  // which the intruder moves into its own folder theirs once the writer has entered it
  // (by relative names alone: its absolute name then leads nowhere).
  enum class Shape { InV, InW, PastLinkInV, VIsLink, VIsTheirLink, MovedAway };
  struct Case {
    const char* how;
    mode_t teamMode;   // the folder that holds v, owned by kFolderOwner
    uid_t v, w;        // owners of v and, for InW, of v/w; kWriter: the writer
    uid_t linkOwner;   // of the links to the writer's files
    Shape shape;
    bool followed;          // by absolute names
    bool followedRelative;  // by names relative to team/v, entered
  };
  const Case cases[] = {
      {"another user's folder swapped into a team folder", 02775, kIntruder, 0, kIntruder, Shape::InV, false, false},
      {"another user's folder taken first in a sticky folder anyone may write", 01777, kIntruder, 0, kIntruder,
       Shape::InV, false, false},
      {"a folder below another user's folder in a team folder", 02775, kIntruder, kIntruder, kIntruder, Shape::InW,
       false, false},
      {"the writer's own folder below another user's folder in a team folder", 02775, kIntruder, kWriter, kIntruder,
       Shape::InW, false, false},
      {"another user's private folder past the writer's absolute link in a swapped-in folder", 02775, kIntruder, 0,
       kIntruder, Shape::PastLinkInV, false, false},
      {"another user's link to its own folder in its home, put in place of the writer's folder", 02775, 0, 0,
       kIntruder, Shape::VIsTheirLink, false, false},
      {"another user's folder swapped in, moved into its home after the writer entered it", 02775, kIntruder, 0,
       kIntruder, Shape::MovedAway, false, false},
      {"the writer's own folder in a team folder", 02775, kWriter, 0, kWriter, Shape::InV, true, true},
      {"the writer's own folder in a team folder, holding another user's link", 02775, kWriter, 0, kIntruder,
       Shape::InV, true, true},
      {"the writer's own folder below its own in a team folder", 02775, kWriter, kWriter, kWriter, Shape::InW, true,
       true},
      {"another user's folder in a team folder, holding the writer's own link", 02775, kIntruder, 0, kWriter,
       Shape::InV, true, true},
      {"another user's folder reached through folders only their owners may write", 0755, kIntruder, 0, kIntruder,
       Shape::InV, true, false},
      {"the writer's own folder below another user's reached through folders only their owners may write", 0755,
       kIntruder, kWriter, kIntruder, Shape::InW, true, false},
      {"another user's private folder reached by the writer's own absolute link in a team folder", 02775, kWriter, 0,
       kIntruder, Shape::VIsLink, true, false},
  };
  const QString reason = "a link of another user in a folder others may write";
  const QByteArray notes = "the writer's notes";
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  const Through way = GetParam();
  for (uid_t writer : Writers()) {
    for (const Case& c : cases) {
      for (bool relative : {false, true}) {
        if (!relative && c.shape == Shape::MovedAway) continue;
        const bool followed = relative ? c.followedRelative : c.followed;
        SCOPED_TRACE(std::string(c.how) + ", " + ThroughName(way) + (relative ? " by a name relative to team/v" : "") +
                     ", writer " + std::to_string(writer));
        auto as = [writer](uid_t owner) { return owner == kWriter ? writer : owner; };
        test::WorkDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        for (const char* folder : {"team", "home", "theirs"}) ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        Own(dir.file("team"), kFolderOwner, c.teamMode);
        Own(dir.file("home"), writer, 0755);
        Own(dir.file("theirs"), kIntruder, 0755);
        QString in = "team/v";
        if (c.shape == Shape::PastLinkInV || c.shape == Shape::VIsLink) {
          ASSERT_TRUE(QDir(dir.path()).mkpath("locked/p"));
          Own(dir.file("locked"), 0, 0755);
          Own(dir.file("locked/p"), kIntruder, 0755);
        }
        if (c.shape == Shape::VIsLink) {
          ASSERT_TRUE(QFile::link(dir.file("locked/p"), dir.file("team/v")));
          Own(dir.file("team/v"), writer);
        } else if (c.shape == Shape::VIsTheirLink) {
          ASSERT_TRUE(QDir(dir.path()).mkdir("theirs/x"));
          Own(dir.file("theirs/x"), kIntruder, 0711);
          ASSERT_TRUE(QFile::link(dir.file("theirs/x"), dir.file("team/v")));
          Own(dir.file("team/v"), kIntruder);
        } else {
          ASSERT_TRUE(QDir(dir.path()).mkdir("team/v"));
          Own(dir.file("team/v"), as(c.v), 0755);
        }
        if (c.shape == Shape::InW) {
          ASSERT_TRUE(QDir(dir.path()).mkdir("team/v/w"));
          Own(dir.file("team/v/w"), as(c.w), 0755);
          in = "team/v/w";
        } else if (c.shape == Shape::PastLinkInV) {
          ASSERT_TRUE(QFile::link(dir.file("locked/p"), dir.file("team/v/x")));
          Own(dir.file("team/v/x"), writer);
          in = "team/v/x";
        }
        dir.Write("home/notes.txt", notes);
        Own(dir.file("home/notes.txt"), writer, 0644);
        // The picture's own name is never followed: the link leads its folder away.
        const QString name = way == Through::Print       ? "calendar.pdf"
                             : way == Through::Tool      ? "Saizitsu.dat"
                             : way == Through::Picture   ? "d"
                             : way == Through::GuideTool ? "GUIDE.bmp"
                                                         : "Kyuzitsu.dat";
        const QString link = in + '/' + name;
        const QString target = way == Through::Picture ? "home" : "home/notes.txt";
        ASSERT_TRUE(QFile::link(dir.file(target), dir.file(link)));
        Own(dir.file(link), as(c.linkOwner));
        // What a killed save of the writer's left beside its file: the tool's clean-up
        // removes it only where it may follow the link.
        const QString leftover = "home/.notes.txt.tekarimo-Ab12Cd";
        if (way == Through::Tool) {
          dir.Write(leftover, "the writer's own leftover");
          Own(dir.file(leftover), writer, 0600);
        }
        // The name the writer gives: absolute, or relative to team/v entered (a bare
        // name there stands for the tools' default folder).
        std::optional<InFolder> entered;
        QString named = dir.file(link);
        if (relative) {
          entered.emplace(dir.file("team/v"));
          named = link.mid(QStringLiteral("team/v/").size());
        }
        if (c.shape == Shape::MovedAway) {
          ASSERT_EQ(::rename(QFile::encodeName(dir.file("team/v")).constData(),
                             QFile::encodeName(dir.file("theirs/v")).constData()),
                    0);
        }
        const QStringList before = Tree(dir.path());
        if (way == Through::Tool) {
          // The start's clean-up on its own: the save's clean-up beside the file it
          // writes would hide it.
          AsUser user(writer);
          ASSERT_TRUE(user.ok());
          EXPECT_EQ(RemoveStrayTempFiles(ToolFolderOf(named), {name}),
                    followed ? 1 : 0);
          EXPECT_EQ(QFileInfo::exists(dir.file(leftover)), !followed);
        }
        bool done = false;
        QString told;
        QByteArray read;
        switch (way) {
          case Through::Replace:
          case Through::Tool:
          case Through::Print: {
            const Saver saver = SaverOf(way);
            const SaveResult r = SaveAs(writer, saver, named);
            EXPECT_EQ(r.mayReplace, followed);
            done = r.saved;
            if (followed) {
              ExpectSaved(saver, dir.Read(target));
            } else {
              ExpectToldNotSaved(saver, r, named, reason);
            }
            break;
          }
          case Through::GuideTool: {
            const ToolRun run = RunGuideTool(named, writer);
            done = run.exitCode == 0;
            told = QString::fromUtf8(run.err);
            if (!followed) {
              EXPECT_TRUE(told.contains(reason)) << told.toStdString();
            }
            break;
          }
          case Through::InPlace:
          case Through::Read:
          case Through::Picture: {
            AsUser user(writer);
            ASSERT_TRUE(user.ok());
            if (way == Through::Read) {
              CheckedFile open(named, O_RDONLY);
              done = open.ok();
              if (!done) told = open.refusal().Text();
              read = ReadInputFile(named, 1000).bytes;
            } else if (way == Through::InPlace) {
              CheckedFile open(named, O_WRONLY);
              if (!open.ok()) told = open.refusal().Text();
              done = WroteInPlace(named, record);
            } else {
              QImage page(8, 4, QImage::Format_RGB32);
              page.fill(Qt::white);
              done = SaveBitmap(page, named + "/Form7Pic.jpg");
            }
            if (!followed && way != Through::Picture) {
              EXPECT_EQ(told, reason);
            }
            break;
          }
        }
        entered.reset();
        EXPECT_EQ(done, followed);
        QStringList after = before;
        if (followed && way == Through::Picture) {
          after << "home/Form7Pic.jpg";
          after.sort();
        }
        if (followed && way == Through::Tool) after.removeOne(leftover);
        if (!followed || way == Through::Read || way == Through::Picture) {
          EXPECT_EQ(dir.Read("home/notes.txt"), notes);
        } else if (way == Through::InPlace) {
          EXPECT_EQ(dir.Read("home/notes.txt"), record.bytes + notes.mid(8));
        }
        if (way == Through::Read) {
          EXPECT_EQ(read, followed ? notes : QByteArray());
        }
        EXPECT_EQ(Tree(dir.path()), after);  // the link stays; nothing else is made
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SharedFolders, SwappedInFolder,
                         testing::Values(Through::Replace, Through::Tool, Through::Print, Through::InPlace,
                                         Through::Read, Through::Picture, Through::GuideTool),
                         [](const testing::TestParamInfo<Through>& info) {
                           switch (info.param) {
                             case Through::Replace: return "Replace";
                             case Through::Tool: return "Tool";
                             case Through::Print: return "Print";
                             case Through::InPlace: return "InPlace";
                             case Through::Read: return "Read";
                             case Through::Picture: return "Picture";
                             case Through::GuideTool: return "GuideTool";
                           }
                           return "";
                         });

// A current folder that cannot be named by a path walked from the root (here: below a
// folder its user may no longer enter) counts as a folder others may write: another
// user's link in it is not followed by a relative name, though the same folder reached
// by its path would follow it. It is not one reached through others: a folder of the
// writer's own below it is the writer's alone again, and another user's link there is
// followed, as in any folder only the writer may write.
TEST(SharedFolders, ACurrentFolderThatCannotBeNamedCountsAsOneOthersMayWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const QByteArray notes = "the writer's notes";
  for (bool reachable : {true, false}) {
    for (const char* in : {"", "r/"}) {
      const bool below = *in != '\0';
      SCOPED_TRACE(std::string(reachable ? "the path to the current folder can be walked" : "it cannot") +
                   (below ? ", the link in the writer's own folder below it" : ""));
      test::WorkDir dir;
      ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
      ASSERT_TRUE(QDir(dir.path()).mkpath("p/q/r"));
      ASSERT_TRUE(QDir(dir.path()).mkdir("home"));
      Own(dir.file("p"), kFolderOwner, 0755);
      Own(dir.file("p/q"), kWriter, 0755);
      Own(dir.file("p/q/r"), kWriter, 0755);
      Own(dir.file("home"), kWriter, 0755);
      dir.Write("home/notes.txt", notes);
      Own(dir.file("home/notes.txt"), kWriter, 0644);
      const QString name = QString::fromLatin1(in) + "Kyuzitsu.dat";
      ASSERT_TRUE(QFile::link(dir.file("home/notes.txt"), dir.file("p/q/" + name)));
      Own(dir.file("p/q/" + name), kIntruder);

      InFolder entered(dir.file("p/q"));
      if (!reachable) Own(dir.file("p"), kFolderOwner, 0700);
      AsUser user(kWriter);
      ASSERT_TRUE(user.ok());
      const bool followed = reachable || below;
      const InputBytes read = ReadInputFile(name, 1000);
      EXPECT_EQ(read.failure, followed ? FileFailure::None : FileFailure::Error);
      EXPECT_EQ(read.bytes, followed ? notes : QByteArray());
      CheckedFile open(name, O_RDONLY);
      EXPECT_EQ(open.ok() ? QString() : open.refusal().Text(),
                followed ? QString() : "a link of another user in a folder others may write");
    }
  }
}

// A current folder whose path now leads elsewhere (a folder mounted over one above it,
// in a child's own mount namespace): a relative read and save reach the current
// folder's own file, never the one its path now names.
TEST(SharedFolders, ACurrentFolderWhosePathLeadsElsewhereKeepsItsOwnFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can mount a folder";
  test::WorkDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("a/b"));
  dir.Write("a/b/Kyuzitsu.dat", "the current folder's own");
  const QByteArray above = QFile::encodeName(dir.file("a")), here = QFile::encodeName(dir.file("a/b"));
  const int status = InChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::chdir(here.constData()) != 0 || ::mount("tmpfs", above.constData(), "tmpfs", 0, "size=64k") != 0)
      return 20;
    // The same path, now in the folder mounted over the one above.
    QDir(dir.path()).mkpath("a/b");
    QFile decoy(QFile::decodeName(here) + "/Kyuzitsu.dat");
    if (!decoy.open(QIODevice::WriteOnly) || decoy.write("elsewhere") != 9) return 21;
    decoy.close();
    const InputBytes read = ReadInputFile("Kyuzitsu.dat", 1000);
    if (read.bytes != "the current folder's own") return 1;
    if (!ReplaceFileContents("Kyuzitsu.dat", "saved")) return 2;
    if (!decoy.open(QIODevice::ReadOnly) || decoy.readAll() != "elsewhere") return 3;
    return 0;
  });
  if (status >= 20) GTEST_SKIP() << "no mount namespace here (" << status << ")";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("a/b/Kyuzitsu.dat"), "saved");
}

// A current folder others may write, reached through no folder of another user's (a
// folder of root's like /tmp, where the writer works), starts a relative walk as any
// other folder others may write, and no more: the writer's absolute link from it into
// another user's folder, and that user's link there (a folder only its owner may
// write), are followed by a relative read and by the start's clean-up.
TEST(SharedFolders, ASharedCurrentFolderReachedThroughNoOtherUsersFolderTaintsNothing) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const QByteArray notes = "the writer's notes";
  test::WorkDir dir;
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  for (const char* folder : {"tmp", "bob", "home"}) ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
  Own(dir.file("tmp"), 0, 01777);
  Own(dir.file("bob"), kIntruder, 0755);
  Own(dir.file("home"), kWriter, 0755);
  dir.Write("home/notes.txt", notes);
  Own(dir.file("home/notes.txt"), kWriter, 0644);
  dir.Write("home/.notes.txt.tekarimo-Ab12Cd", "the writer's own leftover");
  Own(dir.file("home/.notes.txt.tekarimo-Ab12Cd"), kWriter, 0600);
  ASSERT_TRUE(QFile::link(dir.file("bob"), dir.file("tmp/l")));
  Own(dir.file("tmp/l"), kWriter);
  ASSERT_TRUE(QFile::link(dir.file("home/notes.txt"), dir.file("bob/Kyuzitsu.dat")));
  Own(dir.file("bob/Kyuzitsu.dat"), kIntruder);

  InFolder entered(dir.file("tmp"));
  AsUser user(kWriter);
  ASSERT_TRUE(user.ok());
  const InputBytes read = ReadInputFile("l/Kyuzitsu.dat", 1000);
  EXPECT_EQ(read.failure, FileFailure::None);
  EXPECT_EQ(read.bytes, notes);
  EXPECT_EQ(RemoveStrayTempFiles("l", {"Kyuzitsu.dat"}), 1);
  EXPECT_FALSE(QFileInfo::exists(dir.file("home/.notes.txt.tekarimo-Ab12Cd")));
}

// A folder anyone may write holding the writer's link Kyuzitsu.dat to home/mine.txt and
// another user's link theirs to home/notes.txt, both files the writer's.
struct TwoLinks {
  static constexpr const char* kNotes = "the writer's notes";
  static constexpr const char* kMine = "the writer's calendar";
  SharedFolders f;
  bool swapped = false;
  explicit TwoLinks(uid_t writer) : f(writer, 0777) {
    f.dir.Write("home/notes.txt", kNotes);
    f.dir.Write("home/mine.txt", kMine);
    for (const char* file : {"home/notes.txt", "home/mine.txt"}) Own(f.dir.file(file), writer, 0644);
    EXPECT_TRUE(QFile::link(f.dir.file("home/mine.txt"), f.dir.file("shared/Kyuzitsu.dat")));
    Own(f.dir.file("shared/Kyuzitsu.dat"), writer);
    EXPECT_TRUE(QFile::link(f.dir.file("home/notes.txt"), f.dir.file("shared/theirs")));
    Own(f.dir.file("shared/theirs"), kIntruder);
  }
  // The first time only, as the superuser: exchanges Kyuzitsu.dat with theirs, or renames
  // the entry from over it.
  void Swap(const char* from = nullptr) {
    if (swapped) return;
    AsSuperuser([&] {
      const int at = ::open(QFile::encodeName(f.dir.file("shared")).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      swapped = from ? ::renameat(at, from, at, "Kyuzitsu.dat") == 0
                     : ::renameat2(at, "Kyuzitsu.dat", at, "theirs", RENAME_EXCHANGE) == 0;
      ::close(at);
    });
  }
};

// The link the walk judges is the link it follows: another user who exchanges its own
// link with the writer's in a folder others may write, between the judging of the
// writer's link and the reading of its text, leads no save, in-place write or read to
// its own choice of the writer's files.
TEST(Links, TheLinkJudgedIsTheLinkFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const QByteArray notes = TwoLinks::kNotes, mine = TwoLinks::kMine;
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  for (uid_t writer : Writers()) {
    for (Through way : {Through::Replace, Through::InPlace, Through::Read}) {
      SCOPED_TRACE(std::string(ThroughName(way)) + ", writer " + std::to_string(writer));
      TwoLinks links(writer);
      const SharedFolders& f = links.f;
      seams::afterLinkJudged = [&] { links.Swap(); };
      bool done = false;
      QByteArray read;
      {
        AsUser user(writer);
        ASSERT_TRUE(user.ok());
        const QString name = f.dir.file("shared/Kyuzitsu.dat");
        if (way == Through::Replace) {
          done = ReplaceFileContents(name, "saved");
        } else if (way == Through::InPlace) {
          done = WroteInPlace(name, record);
        } else {
          const InputBytes in = ReadInputFile(name, 1000);
          done = in.failure == FileFailure::None;
          read = in.bytes;
        }
      }
      seams::afterLinkJudged = nullptr;
      EXPECT_TRUE(links.swapped);
      EXPECT_TRUE(done);
      EXPECT_EQ(f.dir.Read("home/notes.txt"), notes);
      EXPECT_EQ(f.dir.Read("home/mine.txt"), way == Through::Replace   ? QByteArray("saved")
                                             : way == Through::InPlace ? record.bytes + mine.mid(8)
                                                                       : mine);
      if (way == Through::Read) {
        EXPECT_EQ(read, mine);
      }
    }
  }
}

// What a walk judges of a link comes from the link it opened, not from its look-up of the
// name: where another user exchanges its own link for the writer's between the two, a
// save, the in-place write's open and a read refuse the link they opened, and where the
// writer's own file is put there, they tell that the file changed; the writer's files
// stay as they were.
TEST(Links, TheLinkOpenedIsTheLinkJudged) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const QByteArray notes = TwoLinks::kNotes, mine = TwoLinks::kMine, plain = "a plain file";
  for (uid_t writer : Writers()) {
    for (bool exchange : {true, false}) {
      for (Through way : {Through::Replace, Through::InPlace, Through::Read}) {
        SCOPED_TRACE(std::string(ThroughName(way)) + (exchange ? ", the links exchanged" : ", a file put there") +
                     ", writer " + std::to_string(writer));
        TwoLinks links(writer);
        const SharedFolders& f = links.f;
        f.dir.Write("shared/plain", plain);
        Own(f.dir.file("shared/plain"), writer, 0644);
        seams::afterLinkLookedUp = [&] { links.Swap(exchange ? nullptr : "plain"); };
        QString told;
        {
          AsUser user(writer);
          ASSERT_TRUE(user.ok());
          const QString name = f.dir.file("shared/Kyuzitsu.dat");
          if (way == Through::Replace) {
            if (!ReplaceFileContents(name, "saved", &told)) told.remove(0, int(strlen("open: ")));
          } else {
            CheckedFile open(name, way == Through::Read ? O_RDONLY : O_WRONLY);
            if (!open.ok()) told = open.refusal().Text();
          }
        }
        seams::afterLinkLookedUp = nullptr;
        EXPECT_TRUE(links.swapped);
        EXPECT_EQ(told, exchange ? "a link of another user in a folder others may write"
                                 : "the file changed while it was opened");
        EXPECT_EQ(f.dir.Read("home/notes.txt"), notes);
        EXPECT_EQ(f.dir.Read("home/mine.txt"), mine);
        if (!exchange) {
          EXPECT_EQ(f.dir.Read("shared/Kyuzitsu.dat"), plain);
        }
      }
    }
  }
}

// ---- access lists and attributes ----

QString Getfacl(const QString& path) {
  return QString::fromUtf8(test::RunTool("getfacl", {"--omit-header", "--numeric", path}));
}

// Sets an access list given as text; false with errno set where the file system has none.
bool SetAcl(const QString& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  acl_t acl = ::acl_from_text(text);
  if (!acl) return false;
  const int r = ::acl_set_file(QFile::encodeName(path).constData(), type, acl);
  const int error = errno;
  ::acl_free(acl);
  errno = error;
  return r == 0;
}

QByteArray Attribute(const QString& path, const char* name) {
  char value[256];
  const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
  return n < 0 ? QByteArray() : QByteArray(value, n);
}

// A file with an entry for another user in its access list and an attribute of its
// own keeps both, with its owner, group and mode, through a save by its owner and by
// the superuser; the group gains nothing from the list's mask.
TEST(AccessLists, ASaveKeepsTheAccessListAndAttributes) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can save as the file's owner and as root";
  struct Case {
    const char* how;
    uid_t writer;
    mode_t mode;
  };
  const Case cases[] = {
      {"its owner", kWriter, 0640},
      {"the superuser", 0, 0640},
      {"the superuser, a set-group-id file", 0, 02750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString file = dir.file("Formdata.dat");
    dir.Write("Formdata.dat", "old");
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), kWriter, kWritersGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
    if (!SetAcl(file, "u::rw-,u:4242:rw-,g::r--,m::rw-,o::---"))
      GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
    if (::setxattr(QFile::encodeName(file).constData(), "user.tekarimo.note", "kept", 4, 0) != 0)
      GTEST_SKIP() << "no user attributes on this file system: " << std::strerror(errno);
    const QString acl = Getfacl(file);
    ASSERT_TRUE(acl.contains("user:4242:rw-")) << acl.toStdString();
    const Owner owner = OwnerOf(file);

    {
      AsUser as(c.writer);
      ASSERT_TRUE(as.ok());
      QString why;
      EXPECT_TRUE(ReplaceFileContents(file, "new", &why)) << why.toStdString();
    }
    EXPECT_EQ(dir.Read("Formdata.dat"), "new");
    EXPECT_EQ(Getfacl(file), acl);
    EXPECT_EQ(OwnerOf(file), owner);
    EXPECT_EQ(Attribute(file, "user.tekarimo.note"), "kept");
    EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
  }
}

// A new file gets what the system gives any new file in its folder: the folder's
// default access list, with the mask a plain create gives, or the umask.
TEST(AccessLists, ANewFileGetsWhatTheFolderGivesAnyNewFile) {
  for (bool defaultAcl : {true, false}) {
    SCOPED_TRACE(defaultAcl ? "a folder with a default access list" : "the umask");
    test::WorkDir dir;
    if (defaultAcl && !SetAcl(dir.path(), "u::rwx,u:4242:rw-,g::r-x,m::rwx,o::---", ACL_TYPE_DEFAULT))
      GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
    const mode_t mask = ::umask(027);
    const int fd = ::open(QFile::encodeName(dir.file("plain.dat")).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const bool saved = ReplaceFileContents(dir.file("Formdata.dat"), "new");
    ::umask(mask);
    ASSERT_TRUE(saved);
    EXPECT_EQ(Getfacl(dir.file("Formdata.dat")), Getfacl(dir.file("plain.dat")));
    EXPECT_EQ(OwnerOf(dir.file("Formdata.dat")), OwnerOf(dir.file("plain.dat")));
    if (defaultAcl) {
      EXPECT_TRUE(Getfacl(dir.file("Formdata.dat")).contains("user:4242:rw-"));
    }
  }
}

// ---- names -------------------------------------------------------------------

// Names near the system's limit of 255 bytes are saved like any other: the temporary
// name is cut to fit, before a character, and is known to the clean-up.
TEST(LongNames, AreReplacedAndMadeWithNothingLeftBeside) {
  const QString kanji80 = QString(80, QChar(u'暦')) + ".pdf";  // 244 bytes
  ASSERT_EQ(QFile::encodeName(kanji80).size(), 244);
  const QString ascii250 = QString(250, u'n');
  // Cut where a 4-byte character has three bytes before the cut: "abc" and 62 of them.
  QString emoji62 = "abc";
  for (int i = 0; i < 62; ++i) emoji62 += QString::fromUtf8("\xf0\x9f\x93\x85");
  ASSERT_EQ(QFile::encodeName(emoji62).size(), 251);
  for (const QString& name : {ascii250, kanji80, emoji62}) {
    for (bool exists : {true, false}) {
      SCOPED_TRACE(std::to_string(QFile::encodeName(name).size()) + " bytes, " + (exists ? "replaced" : "made"));
      test::WorkDir dir;
      if (exists) dir.Write(name, "old");
      QString why;
      EXPECT_TRUE(ReplaceFileContents(dir.file(name), "new", &why)) << why.toStdString();
      EXPECT_EQ(dir.Read(name), "new");
      EXPECT_EQ(dir.Entries(), QStringList({name}));

      const QString temp = QFileInfo(TempFileName(dir.file(name))).fileName();
      EXPECT_LE(QFile::encodeName(temp).size(), 255);
      EXPECT_FALSE(temp.contains(QChar::ReplacementCharacter));
      EXPECT_TRUE(IsTempFileOf(temp, name));
      dir.Write(temp, "left by a crash");
      EXPECT_EQ(RemoveStrayTempFiles(dir.path(), {name}), 1);
      EXPECT_EQ(dir.Entries(), QStringList({name}));
    }
  }
}

TEST(LongNames, APrintToA244ByteNameIsMade) {
  test::WorkDir dir;
  const QString name = QString(80, QChar(u'暦')) + ".pdf";
  test::Rig rig(dir.file(name));
  test::ThreeMonthState(rig.state);
  ASSERT_TRUE(RunPrinterJob(rig.c(), {test::PageAfterGrids})) << test::NoticeText(rig.dialogs).toStdString();
  EXPECT_TRUE(PdfWrittenWhole(dir.Read(name)));
  EXPECT_EQ(dir.Entries(), QStringList({name}));
}

// ---- one folder for the whole save ---------------------------------------------

// While a large save runs in a child, its folder is moved away and another is put in
// its place: the save ends in the folder it checked, whole or failed with nothing
// left, and the folder put in its place receives nothing.
TEST(MovedFolders, ASaveEndsInTheFolderItChecked) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the save fails" : "the save succeeds");
    bool swappedMidSave = false;
    for (int attempt = 0; attempt < 4 && !swappedMidSave; ++attempt) {
      test::WorkDir dir;
      ASSERT_TRUE(QDir(dir.path()).mkdir("a"));
      dir.Write("a/Formdata.dat", "old");
      const QByteArray bytes(qsizetype(32) << (20 + attempt), 's');
      const QString path = dir.file("a/Formdata.dat");
      const pid_t pid = ::fork();
      if (pid == 0) {
        if (fails) {
          std::signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{rlim_t(bytes.size() / 2), rlim_t(bytes.size() / 2)};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::_exit(ReplaceFileContents(path, bytes) ? 0 : 1);
      }
      // Wait for the temporary file, then swap the folder.
      bool seen = false;
      int status = -1;
      while (!seen && ::waitpid(pid, &status, WNOHANG) == 0)
        for (const QString& name : QDir(dir.file("a")).entryList(QDir::Files | QDir::Hidden))
          seen = seen || IsTempFileOf(name, "Formdata.dat");
      if (seen) {
        ASSERT_TRUE(QDir(dir.path()).rename("a", "b"));
        ASSERT_TRUE(QDir(dir.path()).mkdir("a"));
        swappedMidSave = ::waitpid(pid, &status, WNOHANG) == 0;
      }
      if (::waitpid(pid, &status, 0) != pid) status = -1;
      if (!swappedMidSave) continue;
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), fails ? 1 : 0);
      EXPECT_EQ(dir.Read("b/Formdata.dat"), fails ? QByteArray("old") : bytes);
      EXPECT_EQ(QDir(dir.file("b")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList({"Formdata.dat"}));
      EXPECT_TRUE(QDir(dir.file("a")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    EXPECT_TRUE(swappedMidSave) << "the save always ended before its folder was moved";
  }
}

// The clean-up removes only regular files of this user with a temporary file's name:
// another user's is kept, and what stands under such a name otherwise (a link, a FIFO)
// is neither removed nor opened, nor is the file a link leads to.
TEST(StrayTempFiles, TheCleanUpRemovesOnlyThisUsersOwnLeftovers) {
  struct Case {
    const char* how;
    std::function<void(const test::WorkDir&, const QString& name)> make;
    QString watched;  // a file that must not be opened (empty: none)
    int removed;
  };
  const QString name = ".Formdata.dat.tekarimo-Ab12Cd";
  const Case cases[] = {
      {"this user's leftover", [](const test::WorkDir& d, const QString& n) { d.Write(n, "left"); }, "", 1},
      {"another user's leftover",
       [](const test::WorkDir& d, const QString& n) {
         d.Write(n, "theirs");
         Own(d.file(n), kIntruder, 0600);
       },
       "", 0},
      {"a link to this user's file",
       [](const test::WorkDir& d, const QString& n) {
         d.Write("notes.txt", "the user's notes");
         EXPECT_TRUE(QFile::link("notes.txt", d.file(n)));
       },
       "notes.txt", 0},
      {"a FIFO", [](const test::WorkDir& d, const QString& n) { EXPECT_EQ(::mkfifo(QFile::encodeName(d.file(n)), 0600), 0); },
       ".Formdata.dat.tekarimo-Ab12Cd", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    if (::geteuid() != 0 && c.removed == 0 && c.watched.isEmpty()) continue;  // another user's file needs root
    test::WorkDir dir;
    c.make(dir, name);
    const QStringList before = Tree(dir.path());
    std::optional<test::OpenWatch> watch;
    if (!c.watched.isEmpty()) {
      watch.emplace(dir.file(c.watched));
      ASSERT_TRUE(watch->ok());
    }
    EXPECT_EQ(RemoveStrayTempFiles(dir.path(), {"Formdata.dat"}), c.removed);
    if (watch) {
      EXPECT_FALSE(watch->Opened());
    }
    QStringList after = before;
    if (c.removed) after.removeAll(name);
    EXPECT_EQ(Tree(dir.path()), after);
  }
}

// ---- one way to every file ------------------------------------------------------

// The editors' in-place write opens the very file it checked. A link another user
// puts in its place between the check and the open (made to happen there through the
// file layer's seam) is never written through, nor is a file made where it leads; a
// link that was there at the check is followed as a save follows it: in this shared
// folder, only the writer's own.
TEST(InPlaceWrites, ALinkPutInPlaceAfterTheCheckIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    const char* how;
    bool fileAtCheck;  // the name holds the writer's own file at the check (else nothing)
    uid_t linkOwner;   // 0: the writer
    bool planted;      // the link is put there after the check (else it was there before)
    bool toNewFile;    // the link names a file that is not there
    bool written;
  };
  const Case cases[] = {
      {"another user's link put over the file", true, kIntruder, true, false, false},
      {"another user's dangling link put over the file", true, kIntruder, true, true, false},
      {"another user's link put where nothing was", false, kIntruder, true, false, false},
      {"another user's dangling link put where nothing was", false, kIntruder, true, true, false},
      {"the writer's own link put there after the check", false, 0, true, false, false},
      {"another user's link there at the check", false, kIntruder, false, false, false},
      {"the writer's own link there at the check", false, 0, false, false, true},
      {"the writer's own dangling link there at the check", false, 0, false, true, true},
      {"the folder owner's link there at the check", false, kFolderOwner, false, false, false},
  };
  const QByteArray notes = "the writer's notes";
  const HolidayRecord record = HolidayRecord::FromNumbers(2024, 5, 3);
  for (uid_t writer : Writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.how) + ", writer " + std::to_string(writer));
      SharedFolders f(writer);
      const QString target = c.toNewFile ? "home/new.dat" : "home/notes.txt";
      if (!c.toNewFile) {
        f.dir.Write(target, notes);
        Own(f.dir.file(target), writer, 0644);
      }
      const QString file = f.dir.file("shared/Kyuzitsu.dat");
      if (c.fileAtCheck) {
        f.dir.Write("shared/Kyuzitsu.dat", Recs({"20241 1 "}));
        Own(file, writer, 0644);
      }
      auto plant = [&] {
        QFile::remove(file);
        EXPECT_TRUE(QFile::link(f.dir.file(target), file));
        Own(file, c.linkOwner ? c.linkOwner : writer);
      };
      if (!c.planted) plant();
      const QStringList homeBefore = Tree(f.dir.file("home"));

      bool refused = false;
      {
        AtTheCheck at([&] {
          if (c.planted) AsSuperuser(plant);
        });
        AsUser as(writer);
        ASSERT_TRUE(as.ok());
        refused = !WroteInPlace(file, record);
      }
      EXPECT_EQ(refused, !c.written);
      EXPECT_TRUE(QFileInfo(file).isSymLink());
      QStringList homeAfter = homeBefore;
      if (c.written) {
        EXPECT_EQ(f.dir.Read(target), c.toNewFile ? record.bytes : record.bytes + notes.mid(8));
        if (c.toNewFile) homeAfter << "new.dat";
        homeAfter.sort();
      } else if (!c.toNewFile) {
        EXPECT_EQ(f.dir.Read(target), notes);
      }
      EXPECT_EQ(Tree(f.dir.file("home")), homeAfter);
    }
  }
}

// A link put in the file's place between the walk, which followed any link there, and
// the check is a change of the file, told as that, and nothing is read or written
// through it.
TEST(InPlaceWrites, ALinkPutInPlaceBetweenTheWalkAndTheCheckIsAChange) {
  const QString changed = "the file changed while it was opened";
  struct Way {
    const char* how;
    std::function<QString(const QString& path)> told;  // empty when it went through
  };
  const Way ways[] = {
      {"a read", [](const QString& path) {
         CheckedFile f(path, O_RDONLY);
         return f.ok() ? QString() : f.refusal().Text();
       }},
      {"the in-place write", [](const QString& path) {
         CheckedFile f(path, O_WRONLY | O_CREAT);
         return f.ok() ? QString() : f.refusal().Text();
       }},
      {"a save", [](const QString& path) {
         QString why;
         return ReplaceFileContents(path, "new", &why) ? QString() : why;
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    test::WorkDir dir;
    dir.Write("Kyuzitsu.dat", "old");
    dir.Write("notes.txt", "the user's notes");
    const QString file = dir.file("Kyuzitsu.dat");
    bool planted = false;
    QString told;
    {
      const struct Reset {
        ~Reset() { seams::afterWalk = nullptr; }
      } reset;
      seams::afterWalk = [&] {
        planted = QFile::remove(file) && QFile::link("notes.txt", file);
      };
      told = way.told(file);
    }
    EXPECT_TRUE(planted);
    EXPECT_EQ(told, way.how == std::string("a save") ? "open: " + changed : changed);
    EXPECT_EQ(dir.Read("notes.txt"), "the user's notes");
    EXPECT_EQ(dir.Entries(), QStringList({"Kyuzitsu.dat", "notes.txt"}));
  }
}

// Reads reach a file the same way: another user's link in a shared sticky folder, the
// folder owner's too, is not read, not even by the superuser; the reader's own link is.
// What is read is read through a descriptor that stays non-blocking.
TEST(Reads, AnotherUsersLinkInASharedFolderIsNotRead) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  struct Case {
    uid_t linkOwner;
    bool read;
  };
  const Case cases[] = {{kIntruder, false}, {0, true}, {kFolderOwner, false}};
  const QByteArray secret = Recs({"20240101", "20241231"});
  for (const Case& c : cases) {
    SCOPED_TRACE("a link of uid " + std::to_string(c.linkOwner));
    SharedFolders f(0);
    f.dir.Write("home/secret.dat", secret);
    Own(f.dir.file("home/secret.dat"), 0, 0600);
    const QString link = f.dir.file("shared/Kyuzitsu.dat");
    ASSERT_TRUE(QFile::link(f.dir.file("home/secret.dat"), link));
    Own(link, c.linkOwner);

    const InputBytes in = ReadInputFile(link, 1000);
    EXPECT_EQ(in.failure, c.read ? FileFailure::None : FileFailure::Error);
    EXPECT_EQ(in.bytes, c.read ? secret : QByteArray());
    CheckedFile open(link, O_RDONLY);
    ASSERT_EQ(open.ok(), c.read);
    if (c.read) {
      EXPECT_NE(::fcntl(open.fd(), F_GETFL) & O_NONBLOCK, 0);
    } else {
      EXPECT_EQ(open.fd(), -1);
    }

    // The special-holiday editor in that folder lists the file's lines or none.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(f.dir.file("shared")));
    ShownEditor shown(HolidayListKind::Special);
    shown.editor.OpenFromMainWindow();
    EXPECT_EQ(shown.editor.list()->count(), c.read ? 2 : 0);
    EXPECT_EQ(shown.dialogs.shown.size(), c.read ? 0u : 1u);
    ASSERT_TRUE(QDir::setCurrent(cwd));
  }
}

// The tool's start-up clean-up reaches its folder the same way: when the folder named
// is another user's link in a shared folder, nothing is removed where it leads.
TEST(SharedFolders, TheToolsCleanUpDoesNotGoThroughAnotherUsersFolderLink) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can make files of other users";
  const QString leftover = "home/.Saizitsu.dat.tekarimo-Ab12Cd";
  for (uid_t linkOwner : {kIntruder, uid_t(0)}) {
    for (bool tool : {false, true}) {
      SCOPED_TRACE(std::string(tool ? "tekarimo-saizitsu" : "RemoveStrayTempFiles") + ", link of uid " +
                   std::to_string(linkOwner));
      SharedFolders f(0);
      f.dir.Write(leftover, "the user's own leftover");
      ASSERT_TRUE(QFile::link(f.dir.file("home"), f.dir.file("shared/work")));
      Own(f.dir.file("shared/work"), linkOwner);
      const bool followed = linkOwner == 0;
      if (tool) {
        const ToolRun run = RunSaizitsuTool(f.dir.file("shared/work"));
        EXPECT_EQ(run.exitCode, followed ? 0 : 1) << run.err.toStdString();
        EXPECT_EQ(f.dir.Exists("home/Saizitsu.dat"), followed);
      } else {
        EXPECT_EQ(RemoveStrayTempFiles(f.dir.file("shared/work"), {"Saizitsu.dat"}), followed ? 1 : 0);
      }
      EXPECT_EQ(f.dir.Exists(leftover), !followed);
    }
  }
}

// A save keeps the file's group and owner or does not happen: an owner who is not a
// member of the file's group is refused (before anything is drawn, too), and so is the
// superuser where the system does not let it give the file back to its owner (a
// network folder that maps it to nobody) or says it did and did not (a file system that
// ignores owners). The file stays as it was.
TEST(Ownership, ASaveThatCannotKeepTheGroupOrOwnerIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  struct Case {
    const char* how;
    uid_t writer;
    std::optional<int> chownError;  // what fchown fails with; 0: it does nothing yet reports success
    bool knownBefore;               // MayReplace refuses it already
  };
  const Case cases[] = {
      {"an owner outside the file's group", kWriter, std::nullopt, true},
      {"the superuser whose fchown fails", 0, EPERM, false},
      {"the superuser on a file system that ignores owners", 0, 0, false},
  };
  const Owner before{kWriter, 4343, 0640};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    const QString path = OldSettingsFileOf(dir, before);
    const int status = InChild([&] {
      if (!BecomeUser(c.writer)) return 10;
      if (c.chownError &&
          !test::FailSystemCalls({{__NR_fchown, *c.chownError}, {__NR_fchownat, *c.chownError}}))
        return 11;
      if (MayReplace(path) == c.knownBefore) return 12;
      QString why;
      if (ReplaceFileContents(path, "new", &why)) return 0;
      return why.startsWith(c.knownBefore ? "open: " : "fchown: ") ? 1 : 13;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dir.Read("Formdata.dat"), "old");
    EXPECT_EQ(OwnerOf(path), before);
    EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
  }
}

// A writer who is not the owner of a file with an extended access list saves it only
// where, judged on the list, nobody's access changes: the writer becomes the owner and
// gets the owner's entry, the list carried whole, so the old owner must get through the
// list (its own entry, else the group entries it belongs to, under the mask) what its
// owner bits gave it, and the writer must have had that already, no less and no more.
// As the system checks a request, one group entry must grant it whole (entries are not
// pooled), and the others' entry is not under the mask. The mode bits alone would
// mislead: with a list, the group's bits are the mask. A file without an extended list
// is judged by its mode (the owner in the file's group), and a list that cannot be read
// refuses the save.
TEST(AccessLists, ANonOwnersSaveKeepsTheOwnersAccessUnderTheList) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  const std::optional<Owner> named = NamedUser();
  if (!named) GTEST_SKIP() << "no user daemon here to own the files";
  const QString changesAccess = "a save by another user would change who may read or write the file";
  const QByteArray writerEntry = "u:" + QByteArray::number(kWriter);
  const QByteArray ownerEntry = "u:" + QByteArray::number(named->uid);
  const QByteArray ownersGroup = "g:" + QByteArray::number(named->gid);
  // The writer's: kWritersGroup, the owner's group and this one, which the owner is not in.
  const gid_t writersThird = 4545;
  const QByteArray writersThirdEntry = "g:" + QByteArray::number(writersThird);
  const QByteArray keptThroughTheGroup = "u::rw-," + writerEntry + ":rw-,g::rw-,m::rw-,o::---";
  struct Case {
    const char* how;
    gid_t group;  // the file's
    QByteArray acl;
    bool saved;
    int readFails = 0;  // what reading the list fails with
  };
  const Case cases[] = {
      {"the list gives the writer write, the owner's group reads only", named->gid,
       "u::rw-," + writerEntry + ":rw-,g::r--,m::rw-,o::---", false},
      {"the owner keeps its access through the file's group", named->gid, keptThroughTheGroup, true},
      {"the owner keeps its access through a named group", kWritersGroup,
       "u::rw-,g::rw-," + ownersGroup + ":rw-,m::rw-,o::---", true},
      {"the owner's own entry gives it less", named->gid, "u::rw-," + ownerEntry + ":r--,g::rw-,m::rw-,o::---", false},
      {"the writer would gain execute", named->gid, "u::rwx," + writerEntry + ":rw-,g::rwx,m::rwx,o::---", false},
      {"the owner's own entry, beyond the mask, cut to its bits", named->gid,
       "u::rw-," + ownerEntry + ":rwx," + writerEntry + ":rw-,g::r--,m::rw-,o::---", true},
      {"the file's group entry, beyond the mask, cut to the owner's bits", named->gid,
       "u::rw-," + writerEntry + ":rw-,g::rwx,m::rw-,o::---", true},
      {"a named group's entry, beyond the mask, cut to the owner's bits", kWritersGroup,
       "u::rw-,g::rw-," + ownersGroup + ":rwx,m::rw-,o::---", true},
      {"the owner falls to the others' entry, which the mask does not cut", kWritersGroup,
       "u::rw-,u:4242:r--,g::rw-,m::rw-,o::rwx", false},
      {"the writer in two group entries, the first read-only", kWritersGroup,
       "u::rw-,g::r--," + ownersGroup + ":rw-,m::rw-,o::---", true},
      {"owner and writer both rwx", named->gid, "u::rwx," + writerEntry + ":rwx,g::rwx,m::rwx,o::---", true},
      {"the writer's group entries each give two of rwx, none all three", kWritersGroup,
       "u::rwx," + ownerEntry + ":rwx,g::rw-," + ownersGroup + ":r-x," + writersThirdEntry + ":-wx,m::rwx,o::---",
       false},
      {"the writer's entry gives more than the owner's bits", named->gid,
       "u::r--," + writerEntry + ":rw-,g::r--,m::rw-,o::---", false},
      // A list of three entries is the mode itself.
      {"no extended list: 0666, the owner outside the file's group", kWritersGroup, "u::rw-,g::rw-,o::rw-", false},
      {"a list that cannot be read", named->gid, keptThroughTheGroup, false, EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    const QString path = OldSettingsFileOf(dir, {named->uid, c.group, 0600});
    if (!SetAcl(path, c.acl.constData()))
      GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
    const QString acl = Getfacl(path);
    const QString told = c.readFails ? QString::fromLocal8Bit(std::strerror(c.readFails)) : changesAccess;
    const int status = InChild([&] {
      if (!BecomeUser(kWriter, {named->gid, writersThird})) return 2;
      if (c.readFails && !test::FailSystemCalls({{__NR_getxattr, c.readFails}})) return 5;
      QString before;
      if (MayReplace(path, &before) != c.saved || before != (c.saved ? QString() : told)) return 3;
      QString why;
      if (ReplaceFileContents(path, "new", &why)) return 0;
      return why == "open: " + told ? 1 : 4;
    });
    EXPECT_EQ(status, c.saved ? 0 : 1);
    EXPECT_EQ(dir.Read("Formdata.dat"), c.saved ? "new" : "old");
    EXPECT_EQ(OwnerOf(path).uid, c.saved ? kWriter : named->uid);
    EXPECT_EQ(OwnerOf(path).gid, c.group);
    EXPECT_EQ(Getfacl(path), acl);  // carried whole: other users' entries stay
    EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
  }
}

// The list judged is the list of the file checked: a file put in its place between the
// check and the list's read, whose list would let the save through, is not judged for
// it. The save is refused and nothing is written, even where the file checked is back
// in place by the time the save opens it.
TEST(AccessLists, TheListJudgedIsTheCheckedFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  const std::optional<Owner> named = NamedUser();
  if (!named) GTEST_SKIP() << "no user daemon here to own the files";
  const QByteArray writerEntry = "u:" + QByteArray::number(kWriter);
  const QByteArray ownerEntry = "u:" + QByteArray::number(named->uid);
  test::WorkDir dir;
  // The owner, outside the file's group, would fall to the others' entry; in the other
  // file its own entry keeps its access.
  const QString path = OldSettingsFileOf(dir, {named->uid, kWritersGroup, 0600});
  const QByteArray refusing = "u::rw-," + writerEntry + ":rw-,g::rw-,m::rw-,o::---";
  if (!SetAcl(path, refusing.constData()))
    GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
  const QString other = dir.file("other.dat");
  dir.Write("other.dat", "other");
  GiveTo(other, {named->uid, kWritersGroup, 0600});
  const QByteArray letThrough = "u::rw-," + ownerEntry + ":rw-," + writerEntry + ":rw-,g::rw-,m::rw-,o::---";
  ASSERT_TRUE(SetAcl(other, letThrough.constData()));
  const QString acl = Getfacl(path), otherAcl = Getfacl(other);
  const QString changed = Refusal::Changed().Text();
  const int status = InChild([&] {
    if (!BecomeUser(kWriter)) return 2;
    // Anyone may write the folder, so the writer itself may swap the two names.
    bool swapped = false;
    auto swap = [&] {
      if (::renameat2(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(other).constData(),
                      RENAME_EXCHANGE) == 0)
        swapped = !swapped;
    };
    seams::beforeAccessList = swap;
    QString why;
    const bool may = MayReplace(path, &why);
    if (swapped) swap();
    if (may || why != changed) return 3;
    seams::afterCheck = swap;  // back before the save opens the file
    const bool saved = ReplaceFileContents(path, "new", &why);
    if (swapped) swap();
    if (saved) return 0;
    return why == "open: " + changed ? 1 : 4;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(dir.Read("Formdata.dat"), "old");
  EXPECT_EQ(dir.Read("other.dat"), "other");
  EXPECT_EQ(OwnerOf(path).uid, named->uid);
  EXPECT_EQ(Getfacl(path), acl);
  EXPECT_EQ(Getfacl(other), otherAcl);
  EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat", "other.dat"}));
}

// Runs body in a forked child that sees this user and group database instead of the
// machine's (its own mount namespace); -2 where no namespace can be made here.
int WithUserDatabase(const test::WorkDir& dir, const QByteArray& passwd, const QByteArray& group,
                     const std::function<int()>& body) {
  dir.Write("passwd", passwd);
  dir.Write("group", group);
  dir.Write("nsswitch.conf", "passwd: files\ngroup: files\n");
  return InChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 254;
    for (const char* name : {"passwd", "group", "nsswitch.conf"}) {
      const QByteArray from = QFile::encodeName(dir.file(name)), to = QByteArray("/etc/") + name;
      if (::mount(from.constData(), to.constData(), nullptr, MS_BIND, nullptr) != 0) return 254;
    }
    return body();
  });
}

// The owner of a team's file is most often in the team's group as a supplementary
// member, listed in the group database: that counts as membership, for the owner's
// bits as for the group entries of an access list. An owner in two groups of the list
// keeps a request only where one of their entries grants it whole, as the system
// checks it: two entries that each grant half are not pooled.
TEST(Ownership, AnOwnerInTheGroupOnlyAsASupplementaryMemberIsInIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  constexpr uid_t kTeamOwner = 4646;
  constexpr gid_t kTeam = 5656;
  const QByteArray passwd = "root:x:0:0:root:/root:/bin/sh\n"
                            "teamowner:x:4646:4646::/nonexistent:/bin/sh\n"
                            "writer:x:4444:5555::/nonexistent:/bin/sh\n";
  struct Case {
    const char* how;
    gid_t group;  // the file's
    const char* acl;  // none: the mode alone
    bool listed;  // the owner listed as a member of the team
    bool saved;
    bool inWriters = false;  // the owner listed as a member of the writers' group too
  };
  const Case cases[] = {
      {"0660 in the team's group", kTeam, nullptr, true, true},
      {"0660 in the team's group, the owner not a member", kTeam, nullptr, false, false},
      {"a list giving the team write", kWritersGroup, "u::rw-,g::rw-,g:5656:rw-,m::rw-,o::---", true, true},
      {"a list giving the team write, the owner not a member", kWritersGroup,
       "u::rw-,g::rw-,g:5656:rw-,m::rw-,o::---", false, false},
      {"a list giving the owner's two groups read and write apart", kWritersGroup,
       "u::rw-,u:4444:rw-,g::r--,g:5656:-w-,m::rw-,o::---", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    const QString path = OldSettingsFileOf(dir, {kTeamOwner, c.group, 0660});
    if (c.acl && !SetAcl(path, c.acl)) GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
    const QString acl = Getfacl(path);
    const QByteArray group = "root:x:0:\nteamowner:x:4646:\nwriters:x:5555:" +
                             QByteArray(c.inWriters ? "teamowner" : "") + "\nteam:x:5656:" +
                             QByteArray(c.listed ? "teamowner,writer" : "writer") + "\n";
    const int status = WithUserDatabase(dir, passwd, group, [&] {
      if (!BecomeUser(kWriter, {kTeam})) return 2;
      QString why;
      return ReplaceFileContents(path, "new", &why) ? 0 : 1;
    });
    if (status == 254) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, c.saved ? 0 : 1);
    EXPECT_EQ(dir.Read("Formdata.dat"), c.saved ? "new" : "old");
    EXPECT_EQ(OwnerOf(path).uid, c.saved ? kWriter : kTeamOwner);
    EXPECT_EQ(Getfacl(path), acl);
  }
}

// An attribute that cannot be carried over fails the save, with the old file kept: a
// write of it that fails, or a group writer of a write-only file, who may not read the
// file's user attributes. Such a writer saves a file without them.
TEST(AccessLists, AnAttributeThatCannotBeCarriedFailsTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a save as another user";
  const std::optional<Owner> named = NamedUser();
  if (!named) GTEST_SKIP() << "no user daemon here to own the files";
  const Owner daemon = *named;
  struct Case {
    const char* how;
    uid_t writer;
    std::vector<gid_t> groups;  // the writer's other groups
    Owner before;
    bool attribute;    // the file has a user attribute
    bool writeFails;   // writing an attribute fails (EIO)
    bool saved;
    Owner after;
  };
  const Case cases[] = {
      {"its owner, the attribute's write failing", kWriter, {}, {kWriter, kWritersGroup, 0640}, true, true, false,
       {kWriter, kWritersGroup, 0640}},
      {"the superuser, the attribute's write failing", 0, {}, {kWriter, kWritersGroup, 0640}, true, true, false,
       {kWriter, kWritersGroup, 0640}},
      {"a group writer of a write-only file with an attribute", kWriter, {daemon.gid}, {daemon.uid, daemon.gid, 0220},
       true, false, false, {daemon.uid, daemon.gid, 0220}},
      {"a group writer of a write-only file without one", kWriter, {daemon.gid}, {daemon.uid, daemon.gid, 0220},
       false, false, true, {kWriter, daemon.gid, 0220}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    const QString path = OldSettingsFileOf(dir, c.before);
    if (c.attribute && ::setxattr(QFile::encodeName(path).constData(), "user.tekarimo.note", "kept", 4, 0) != 0)
      GTEST_SKIP() << "no user attributes on this file system: " << std::strerror(errno);
    const int status = InChild([&] {
      if (!BecomeUser(c.writer, c.groups)) return 10;
      if (c.writeFails && !test::FailSystemCalls({{__NR_fsetxattr, EIO}})) return 11;
      QString why;
      if (ReplaceFileContents(path, "new", &why)) return 0;
      return why.startsWith("xattr: ") ? 1 : 12;
    });
    EXPECT_EQ(status, c.saved ? 0 : 1);
    EXPECT_EQ(dir.Read("Formdata.dat"), c.saved ? "new" : "old");
    EXPECT_EQ(OwnerOf(path), c.after);
    if (c.attribute) {
      EXPECT_EQ(Attribute(path, "user.tekarimo.note"), "kept");
    }
    EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
  }
}

// Where the system has no locks to give, a save goes on without one; any other failure
// of the lock refuses it. The clean-up removes nothing it could not lock: without
// locks, a leftover-looking file may be another instance's save still being written.
TEST(NoLocks, ASaveGoesOnWithoutThemAndTheCleanUpRemovesNothing) {
  const QString leftover = ".Formdata.dat.tekarimo-Left01";
  for (int error : {ENOLCK, EOPNOTSUPP, EIO}) {
    const bool goesOn = error != EIO;
    for (bool exists : {true, false}) {
      SCOPED_TRACE(std::string(std::strerror(error)) + (exists ? ", replaced" : ", made"));
      test::WorkDir dir;
      if (exists) dir.Write("Formdata.dat", "old");
      dir.Write(leftover, "maybe another instance's save");
      const QString path = dir.file("Formdata.dat");
      const QString expected = "flock: " + QString::fromLocal8Bit(std::strerror(error));
      const int status = InChild([&] {
        if (!test::FailSystemCalls({{__NR_flock, error}})) return 10;
        if (RemoveStrayTempFiles(dir.path(), {"Formdata.dat"}) != 0) return 11;
        QString why;
        if (ReplaceFileContents(path, "new", &why)) return 0;
        return why == expected ? 1 : 12;
      });
      EXPECT_EQ(status, goesOn ? 0 : 1);
      if (goesOn || exists) {
        EXPECT_EQ(dir.Read("Formdata.dat"), goesOn ? "new" : "old");
      }
      QStringList names{leftover};
      if (goesOn || exists) names << "Formdata.dat";
      names.sort();
      EXPECT_EQ(dir.Entries(), names);
    }
  }
}

// A step of a save that fails fails the save, with the old file, its bytes and its
// access list, kept and nothing left: the flush to the disk, the copy of the access list.
TEST(FailedSteps, EachFailsTheSaveAndKeepsTheFile) {
  struct Case {
    const char* how;
    long call;
    const char* step;
  };
  const Case cases[] = {
      {"the flush to the disk", __NR_fsync, "fsync: "},
      {"the access list's copy", __NR_fsetxattr, "acl: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    dir.Write("Formdata.dat", "old");
    const QString path = dir.file("Formdata.dat");
    // An entry for another user, and no attribute of its own: only the list's copy
    // writes an attribute.
    if (!SetAcl(path, "u::rw-,u:4242:rw-,g::r--,m::rw-,o::---"))
      GTEST_SKIP() << "no access lists on this file system: " << std::strerror(errno);
    const QString acl = Getfacl(path);
    const int status = InChild([&] {
      if (!test::FailSystemCalls({{c.call, EIO}})) return 10;
      QString why;
      if (ReplaceFileContents(path, "new", &why)) return 0;
      return why.startsWith(c.step) ? 1 : 11;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(dir.Read("Formdata.dat"), "old");
    EXPECT_EQ(Getfacl(path), acl);
    EXPECT_EQ(dir.Entries(), QStringList({"Formdata.dat"}));
  }
}

// What a killed print or guide run left beside its file goes at the next save to that
// name; a save still being written (its temporary file locked) is left alone.
TEST(StrayTempFiles, ASaveClearsWhatAKilledSaveOfItsFileLeft) {
  struct Way {
    const char* how;
    QString file;
    std::function<bool(const test::WorkDir&)> save;
  };
  const Way ways[] = {
      {"a print to a file", "calendar.pdf",
       [](const test::WorkDir& dir) {
         test::Rig rig(dir.file("calendar.pdf"));
         test::ThreeMonthState(rig.state);
         return RunPrinterJob(rig.c(), {test::PageAfterGrids});
       }},
      {"the guide tool", "GUIDE.bmp",
       [](const test::WorkDir& dir) {
         QProcess tool;
         tool.setWorkingDirectory(dir.path());
         tool.start(QStringLiteral(TEKARIMO_GUIDE_TOOL), {QStringLiteral("GUIDE.bmp")});
         return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    test::WorkDir dir;
    const QString left = "." + way.file + ".tekarimo-Left01", live = "." + way.file + ".tekarimo-Live01";
    const QString other = ".other.pdf.tekarimo-Left01";
    dir.Write(left, "left by a killed run");
    dir.Write(live, "being written");
    dir.Write(other, "another file's");
    const int fd = ::open(QFile::encodeName(dir.file(live)).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(way.save(dir));
    ::close(fd);
    EXPECT_FALSE(dir.Exists(left));
    QStringList expected{way.file, live, other};
    expected.sort();
    EXPECT_EQ(dir.Entries(), expected);
  }
}

// Sets or clears an inode flag (immutable, append-only) where the file system has them.
bool SetInodeFlag(const QString& path, int flag, bool on) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | flag : flags & ~flag;
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

// A refused save says what the file is: not a regular file, immutable, append-only, on
// a read-only file system; and the tool tells it too.
TEST(Refusals, TellWhatTheFileIs) {
  const QString notRegular = "open: not a regular file";
  struct Case {
    const char* how;
    std::function<bool(const test::WorkDir&)> make;  // false: not possible here
    int flag;                                        // or a file with this inode flag
    QString told;
  };
  const Case cases[] = {
      {"a FIFO", [](const test::WorkDir& d) { return ::mkfifo(QFile::encodeName(d.file("Saizitsu.dat")), 0600) == 0; },
       0, notRegular},
      {"a folder", [](const test::WorkDir& d) { return QDir(d.path()).mkdir("Saizitsu.dat"); }, 0, notRegular},
      {"a link to a device", [](const test::WorkDir& d) { return QFile::link("/dev/null", d.file("Saizitsu.dat")); },
       0, notRegular},
      {"an immutable file", nullptr, FS_IMMUTABLE_FL, "open: the file is immutable"},
      {"an append-only file", nullptr, FS_APPEND_FL, "open: the file is append-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    if (c.flag) dir.Write("Saizitsu.dat", kOldHolidays);
    if (!(c.flag ? SetInodeFlag(dir.file("Saizitsu.dat"), c.flag, true) : c.make(dir))) {
      std::cout << "skipped, not possible here: " << c.how << "\n";
      continue;
    }
    const QStringList before = Tree(dir.path());
    QString why;
    EXPECT_FALSE(MayReplace(dir.file("Saizitsu.dat")));
    EXPECT_FALSE(ReplaceFileContents(dir.file("Saizitsu.dat"), "new", &why));
    EXPECT_EQ(why, c.told);
    const ToolRun run = RunSaizitsuTool(dir.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.endsWith("(" + c.told.toUtf8() + ")\n")) << run.err.toStdString();
    EXPECT_EQ(Tree(dir.path()), before);
    if (c.flag) SetInodeFlag(dir.file("Saizitsu.dat"), c.flag, false);
  }

  // A device in a folder this user may not write is told as what it is, whoever asks
  // (uid 0: as the tests run).
  for (uid_t uid : {uid_t(0), kWriter}) {
    if (uid != 0 && ::geteuid() != 0) continue;
    SCOPED_TRACE("/dev/null, uid " + std::to_string(uid));
    AsUser as(uid);
    ASSERT_TRUE(as.ok());
    QString why;
    EXPECT_FALSE(MayReplace("/dev/null", &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(ReplaceFileContents("/dev/null", "new", &why));
    EXPECT_EQ(why, notRegular);
  }

  // A read-only file system, in a mount of a child's own.
  test::WorkDir dir;
  dir.Write("Saizitsu.dat", "");
  const QString expected = "open: " + QString::fromLocal8Bit(std::strerror(EROFS));
  const QString folder = dir.file("ro");
  ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
  const int status = InChild([&] {
    const QByteArray at = QFile::encodeName(folder);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=64k") != 0)
      return 20;
    QFile made(folder + "/Saizitsu.dat");
    if (!made.open(QIODevice::WriteOnly) || made.write(kOldHolidays) != kOldHolidays.size()) return 21;
    made.close();
    if (::mount(nullptr, at.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return 22;
    QString why;
    if (ReplaceFileContents(folder + "/Saizitsu.dat", "new", &why)) return 0;
    if (why != expected) return 1;
    QFile kept(folder + "/Saizitsu.dat");
    return kept.open(QIODevice::ReadOnly) && kept.readAll() == kOldHolidays ? 2 : 3;
  });
  if (status >= 20) {
    std::cout << "skipped, no mount here (" << status << "): a read-only file system\n";
    return;
  }
  EXPECT_EQ(status, 2);
}

// A folder that is append-only or immutable lets no temporary file be renamed nor
// removed: every save into it is refused before one is made, and says so; nothing is
// left there.
TEST(Refusals, AnAppendOnlyOrImmutableFolderIsRefusedBeforeAnythingIsMade) {
  struct Flag {
    int flag;
    const char* told;
  };
  const Flag flags[] = {{FS_APPEND_FL, "the folder is append-only"}, {FS_IMMUTABLE_FL, "the folder is immutable"}};
  for (const Flag& f : flags) {
    for (const NewFileSaveWay& way : kNewFileSaves) {
      SCOPED_TRACE(std::string(f.told) + ", " + way.how);
      test::WorkDir dir;
      if (way.save == NewFileSave::ReplaceExisting) dir.Write(way.file, "old");
      const QStringList before = Tree(dir.path());
      if (!SetInodeFlag(dir.path(), f.flag, true)) {
        std::cout << "skipped, no inode flags on this file system: " << f.told << "\n";
        return;
      }
      const bool mayReplace = MayReplace(dir.file(way.file));
      const std::optional<QString> told = SaveNew(way, dir);
      std::optional<ToolRun> tool;
      if (way.save == NewFileSave::ReplaceExisting) tool = RunSaizitsuTool(dir.path());
      SetInodeFlag(dir.path(), f.flag, false);
      EXPECT_FALSE(mayReplace);
      ASSERT_TRUE(told.has_value());
      switch (way.save) {
        case NewFileSave::Replace:
        case NewFileSave::ReplaceExisting: EXPECT_EQ(*told, QStringLiteral("open: ") + f.told); break;
        case NewFileSave::Print: EXPECT_EQ(*told, PrintStoppedText(WriteReason(dir.file(way.file), f.told))); break;
        case NewFileSave::Picture: break;
      }
      if (tool) {
        EXPECT_EQ(tool->exitCode, 1);
        EXPECT_TRUE(tool->err.endsWith(QByteArray("(open: ") + f.told + ")\n")) << tool->err.toStdString();
      }
      EXPECT_EQ(Tree(dir.path()), before);
    }
  }
}

}  // namespace
}  // namespace tk
