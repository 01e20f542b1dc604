// The files the program reads, as they may be found: far too large, claiming another
// size than they hold, a FIFO, a device, a socket or a folder under their name, in a
// folder whose name is not UTF-8. Each is refused at once, with the message an
// unreadable file gets, without waiting and without reading past its bound; the
// steps that could hang run in a child process with a deadline.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <string>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "almanac/almanac_lookup.h"
#include "app/cp932.h"
#include "files/file_replace.h"
#include "files/input_file.h"
#include "files/seams.h"
#include "holidays/holiday_editor.h"
#include "holidays/holiday_tables.h"
#include "preview/canvas_file.h"
#include "printwindow/print_settings.h"
#include "printwindow/print_window.h"
#include "program_session.h"
#include "render/common/renderer.h"
#include "render/landscape/landscape_page.h"
#include "test_support.h"

namespace tk {
namespace {

constexpr qint64 kMiB = 1024 * 1024;

// ---------------------------------------------------------------------------------
// A step run in a child process, watched by the parent.

// A number from a /proc file: the first "key: value" line with key; -1 when none.
qint64 ProcNumber(const char* file, const char* key) {
  const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buffer[16384];
  qsizetype got = 0;
  for (ssize_t n; got < qsizetype(sizeof buffer) - 1 && (n = ::read(fd, buffer + got, sizeof buffer - 1 - got)) > 0;)
    got += n;
  ::close(fd);
  buffer[got] = 0;
  const std::string text(buffer);
  const std::string wanted = std::string(key) + ":";
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    if (text.compare(at, wanted.size(), wanted) == 0) return std::atoll(text.c_str() + at + wanted.size());
    at = end + 1;
  }
  return -1;
}

// What a measured step cost the child: the bytes its reads returned, and how far its
// resident memory rose above where it stood before the step.
class Probe {
 public:
  void Begin() {
    readBefore_ = ProcNumber("/proc/self/io", "rchar");
    // Writing 5 starts the peak resident size afresh at the present size.
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    peakReset_ = fd >= 0 && ::write(fd, "5", 1) == 1;
    if (fd >= 0) ::close(fd);
    residentBefore_ = ProcNumber("/proc/self/status", "VmRSS");
  }
  void End() {
    const qint64 readAfter = ProcNumber("/proc/self/io", "rchar");
    if (readBefore_ >= 0 && readAfter >= 0) bytesRead = readAfter - readBefore_;
    const qint64 peak = ProcNumber("/proc/self/status", "VmHWM");
    if (peakReset_ && peak >= 0 && residentBefore_ >= 0) growthKiB = peak - residentBefore_;
  }
  qint64 bytesRead = -1;  // -1: this system does not tell
  qint64 growthKiB = -1;

 private:
  qint64 readBefore_ = -1, residentBefore_ = -1;
  bool peakReset_ = false;
};

struct ChildOutcome {
  bool finished = false;  // ran to its end by itself
  QString ending;         // otherwise, how it ended
  QString problems;       // what the step found wrong
  qint64 bytesRead = -1;
  qint64 growthKiB = -1;
};

// Runs step in a forked child (objects made before are there too). The child ends
// itself after `seconds` (alarm); the parent kills it too when it runs over or when
// its memory passes 2 GiB, so a regression fails instead of hanging or exhausting the
// machine. step returns what it found wrong, empty when nothing.
ChildOutcome RunWatched(const std::function<QString(Probe&)>& step, int seconds = 30) {
  ChildOutcome out;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    out.ending = QStringLiteral("no pipe");
    return out;
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    out.ending = QStringLiteral("no fork");
    ::close(fds[0]);
    ::close(fds[1]);
    return out;
  }
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(unsigned(seconds));
    Probe probe;
    QString problems;
    try {
      problems = step(probe);
    } catch (const std::exception& e) {
      problems = QStringLiteral("threw: ") + QString::fromUtf8(e.what());
    } catch (...) {
      problems = QStringLiteral("threw something");
    }
    const std::string report = std::to_string(probe.bytesRead) + " " + std::to_string(probe.growthKiB) + "\n" +
                               problems.left(4000).toStdString();
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = ::write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 10);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    const qint64 residentKiB = ProcNumber(QByteArray("/proc/" + QByteArray::number(pid) + "/status").constData(), "VmRSS");
    const bool late = std::chrono::steady_clock::now() > deadline;
    if (late || residentKiB > 2 * 1024 * 1024) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      out.ending = late ? QStringLiteral("still running after %1 s").arg(seconds + 10)
                        : QStringLiteral("killed at %1 MiB resident").arg(residentKiB / 1024);
      ::close(fds[0]);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(n));
  ::close(fds[0]);
  if (WIFSIGNALED(status)) {
    out.ending = WTERMSIG(status) == SIGALRM ? QStringLiteral("did not finish within %1 s").arg(seconds)
                                             : QStringLiteral("died of signal %1").arg(WTERMSIG(status));
    return out;
  }
  const size_t line = report.find('\n');
  if (line == std::string::npos) {
    out.ending = QStringLiteral("no report");
    return out;
  }
  out.finished = true;
  std::sscanf(report.c_str(), "%lld %lld", reinterpret_cast<long long*>(&out.bytesRead),
              reinterpret_cast<long long*>(&out.growthKiB));
  out.problems = QString::fromStdString(report.substr(line + 1));
  return out;
}

// Problems found by a step, one a line.
struct Problems {
  QString text;
  void Expect(bool ok, const QString& what) {
    if (!ok) text += what + u'\n';
  }
  template <typename T>
  void ExpectEq(const T& got, const T& want, const QString& what) {
    if (!(got == want)) text += what + QStringLiteral(": got ") + Show(got) + QStringLiteral(", want ") + Show(want) + u'\n';
  }

 private:
  static QString Show(const QString& s) { return u'"' + s + u'"'; }
  static QString Show(qsizetype n) { return QString::number(n); }
  static QString Show(int n) { return QString::number(n); }
  static QString Show(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
};

// ---------------------------------------------------------------------------------
// What may lie under a file's name.

QByteArray Name(const char* file) { return QByteArray(file); }

bool MakeSized(const char* file, qint64 size) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::ftruncate(fd, off_t(size)) == 0;
  return ::close(fd) == 0 && ok;
}

bool MakeSocket(const char* file) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, file, sizeof address.sun_path - 1);
  const bool ok = ::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return ok;
}

enum class Thing { SparseAbove, DevZeroLink, Fifo, Folder, Socket };

const char* ThingName(Thing t) {
  switch (t) {
    case Thing::SparseAbove: return "a sparse file one byte above the bound";
    case Thing::DevZeroLink: return "a link to /dev/zero";
    case Thing::Fifo: return "a FIFO";
    case Thing::Folder: return "a folder";
    case Thing::Socket: return "a socket";
  }
  return "";
}

qint64 BoundOf(const QByteArray& file) {
  if (file == kAlmanacFile) return kAlmanacFileLimit;
  if (file == kSettingsFile) return kSettingsFileReadLimit;
  if (file == kGuidePictureFile) return kGuidePictureLimit;
  return kHolidayFileLimit;
}

// Puts the thing under the name in the current folder.
bool Place(Thing t, const char* file, qint64 size = -1) {
  ::unlink(file);
  switch (t) {
    case Thing::SparseAbove: return MakeSized(file, size >= 0 ? size : BoundOf(file) + 1);
    case Thing::DevZeroLink: return ::symlink("/dev/zero", file) == 0;
    case Thing::Fifo: return ::mkfifo(file, 0600) == 0;
    case Thing::Folder: return ::mkdir(file, 0700) == 0;
    case Thing::Socket: return MakeSocket(file);
  }
  return false;
}

// ---------------------------------------------------------------------------------
// The program's steps that read (or write) the files, each with what it must report.

enum class Step {
  LoadTables,      // LoadHolidayTables: HolidayFileError naming the file
  EditorList,      // a holiday editor opened: its error box, an empty list
  EditorAdd,       // a date confirmed in a holiday editor: its error box
  WriteRecord,     // WriteHolidayRecord: HolidayFileError naming the file
  MainWindow,      // the main window's print command: its error box
  HolidayPage,     // a month page: stops, "<file> を読めません"
  AlmanacPage,     // a month page with the almanac texts: stops, "YMDSEKROK.txt を読めません"
  AlmanacLookUp,   // FindAlmanacTexts: RenderStop, "YMDSEKROK.txt を読めません"
  LoadSettings,    // LoadFormData: not loaded, told unreadable; a save then refused
  PrintWindowLoad, // the print window's first showing: one load error box
};

const char* StepName(Step s) {
  switch (s) {
    case Step::LoadTables: return "LoadHolidayTables";
    case Step::EditorList: return "the editor's list";
    case Step::EditorAdd: return "the editor's add";
    case Step::WriteRecord: return "WriteHolidayRecord";
    case Step::MainWindow: return "the main window's print command";
    case Step::HolidayPage: return "a month page";
    case Step::AlmanacPage: return "a month page with almanac texts";
    case Step::AlmanacLookUp: return "FindAlmanacTexts";
    case Step::LoadSettings: return "LoadFormData";
    case Step::PrintWindowLoad: return "the print window's load";
  }
  return "";
}

HolidayListKind ListOf(const QByteArray& file) {
  return file == kNationalHolidayFile ? HolidayListKind::National : HolidayListKind::Special;
}

void ExpectHolidayFileError(Problems& p, const std::function<void()>& f, const QByteArray& file) {
  try {
    f();
    p.Expect(false, QStringLiteral("not refused"));
  } catch (const HolidayFileError& e) {
    p.ExpectEq(e.fileName, QString::fromLatin1(file), QStringLiteral("file named"));
  }
}

void ExpectEditorErrorBox(Problems& p, const ScriptedDialogs& dialogs) {
  p.ExpectEq(int(dialogs.shown.size()), 1, QStringLiteral("boxes shown"));
  if (dialogs.shown.size() != 1) return;
  p.ExpectEq(dialogs.shown[0].title, QString::fromUtf8(kHolidayEditorErrorTitle), QStringLiteral("box title"));
  p.ExpectEq(dialogs.shown[0].text, QString::fromUtf8(kHolidayEditorErrorText), QStringLiteral("box text"));
}

// A landscape month page of March 2024 printed; answers pick what it shows.
QString PrintedPageNotice(const std::vector<MsgResult>& answers, bool& printed) {
  test::Rig rig;
  test::PrintMonth(rig.state, 2024, 3, QStringLiteral("ＭＳ Ｐゴシック"), true);
  rig.dialogs.answers.assign(answers.begin(), answers.end());
  printed = RunPrinterJob(rig.c(), {PrintLandscapeSatRed}) || rig.printer->pagesPrinted() > 0 ||
            rig.printer->HasPendingPage();
  return test::NoticeText(rig.dialogs);
}

// Runs one step in the current folder, the probe around the reading itself; returns
// what was wrong.
QString RunStep(Step step, const QByteArray& file, Probe& probe) {
  Problems p;
  constexpr MsgResult Y = MsgResult::Yes, N = MsgResult::No;
  switch (step) {
    case Step::LoadTables: {
      HolidayTables t;
      probe.Begin();
      ExpectHolidayFileError(p, [&] { LoadHolidayTables(t); }, file);
      probe.End();
      break;
    }
    case Step::EditorList: {
      HolidayTables t;
      ScriptedDialogs dialogs;
      HolidayEditor editor(ListOf(file), t, dialogs);
      editor.list()->addItem(QStringLiteral("left over"));
      probe.Begin();
      editor.OpenFromMainWindow();
      probe.End();
      ExpectEditorErrorBox(p, dialogs);
      p.ExpectEq(int(editor.list()->count()), 0, QStringLiteral("lines listed"));
      break;
    }
    case Step::EditorAdd: {
      HolidayTables t;
      ScriptedDialogs dialogs;
      HolidayEditor editor(ListOf(file), t, dialogs);
      editor.yearBox()->setText(QStringLiteral("2024"));
      editor.monthBox()->setText(QStringLiteral("3"));
      editor.dayBox()->setText(QStringLiteral("20"));
      probe.Begin();
      editor.ConfirmEntry();
      probe.End();
      ExpectEditorErrorBox(p, dialogs);
      p.ExpectEq(int(editor.list()->count()), 0, QStringLiteral("lines listed"));
      break;
    }
    case Step::WriteRecord:
      probe.Begin();
      ExpectHolidayFileError(
          p, [&] { WriteHolidayRecord(QString::fromLatin1(file), 1, HolidayRecord::FromNumbers(2024, 3, 20)); },
          file);
      probe.End();
      break;
    case Step::MainWindow: {
      test::Session s;
      probe.Begin();
      s.Print(QStringLiteral("2024"), QStringLiteral("3"));
      probe.End();
      p.ExpectEq(int(s.dialogs.shown.size()), 1, QStringLiteral("boxes shown"));
      if (s.dialogs.shown.size() == 1)
        p.ExpectEq(s.dialogs.shown[0].text, QStringLiteral("エラーです"), QStringLiteral("box text"));
      break;
    }
    case Step::HolidayPage:
    case Step::AlmanacPage: {
      bool printed = true;
      probe.Begin();
      // Everything hidden needs no almanac; the second answer shows its texts.
      const QString notice = PrintedPageNotice(step == Step::HolidayPage ? std::vector<MsgResult>{Y, Y, Y, Y, Y}
                                                                         : std::vector<MsgResult>{Y, N, N, N, Y},
                                               printed);
      probe.End();
      p.ExpectEq(notice, PrintStoppedText(FileReason(QString::fromLatin1(file))), QStringLiteral("notice"));
      p.Expect(!printed, QStringLiteral("a page was printed"));
      break;
    }
    case Step::AlmanacLookUp:
      probe.Begin();
      try {
        FindAlmanacTexts(QStringLiteral("2024年3月"), QStringLiteral("20"));
        p.Expect(false, QStringLiteral("no stop"));
      } catch (const RenderStop& stop) {
        p.ExpectEq(stop.reason, QStringLiteral("YMDSEKROK.txt を読めません"), QStringLiteral("reason"));
      }
      probe.End();
      break;
    case Step::LoadSettings: {
      PrintSettings s;
      probe.Begin();
      p.Expect(!LoadFormData(s), QStringLiteral("loaded"));
      probe.End();
      p.Expect(s.stored.unreadable, QStringLiteral("not told unreadable"));
      s.Set(PrintSettings::FrameNone, SettingValue::Num(1));
      p.Expect(!SaveFormData(s), QStringLiteral("saved over a file it could not read"));
      break;
    }
    case Step::PrintWindowLoad: {
      test::Session s;
      probe.Begin();
      s.Print(QStringLiteral("2024"), QStringLiteral("3"));
      probe.End();
      p.ExpectEq(int(s.dialogs.shown.size()), 1, QStringLiteral("boxes shown"));
      if (s.dialogs.shown.size() == 1) {
        p.ExpectEq(s.dialogs.shown[0].title, kLoadErrorTitle, QStringLiteral("box title"));
        p.ExpectEq(s.dialogs.shown[0].text, LoadErrorText(), QStringLiteral("box text"));
      }
      p.Expect(s.f5().image1()->pixmap().isNull(), QStringLiteral("a guide picture shown"));
      break;
    }
  }
  return p.text;
}

// The program's files, all there and sound, in a fresh working folder.
struct SoundFolder : test::WorkDir {
  SoundFolder() {
    for (const char* f : {"Saizitsu.dat", "Kyuzitsu.dat", "Formdata.dat", "GUIDE.bmp", "YMDSEKROK.txt"}) CopyData(f);
    ForgetAlmanacFile();
  }
};

struct Refusal {
  const char* file;
  Thing thing;
  Step step;
};

// Runs each case in its own sound folder with the thing in place of the file, and
// checks that the step was refused as for an unreadable file, at once, having read
// at most `mostRead` bytes and grown by little memory.
void ExpectRefused(const std::vector<Refusal>& cases, const std::function<qint64(const Refusal&)>& mostRead) {
  for (const Refusal& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 as %2, through %3").arg(c.file, ThingName(c.thing), StepName(c.step)).toStdString());
    SoundFolder dir;
    ASSERT_TRUE(Place(c.thing, c.file)) << std::strerror(errno);
    const ChildOutcome out = RunWatched([&](Probe& probe) { return RunStep(c.step, Name(c.file), probe); });
    EXPECT_TRUE(out.finished) << out.ending.toStdString();
    EXPECT_TRUE(out.problems.isEmpty()) << out.problems.toStdString();
    if (out.bytesRead >= 0) {
      EXPECT_LE(out.bytesRead, mostRead(c));
    }
    if (out.growthKiB >= 0) {
      EXPECT_LT(out.growthKiB, 200 * 1024);
    }
    // The thing is still what it was: nothing was written through or over it.
    struct stat st {};
    ASSERT_EQ(::lstat(c.file, &st), 0);
    switch (c.thing) {
      case Thing::SparseAbove: EXPECT_EQ(st.st_size, BoundOf(Name(c.file)) + 1); break;
      case Thing::DevZeroLink: EXPECT_TRUE(S_ISLNK(st.st_mode)); break;
      case Thing::Fifo: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
      case Thing::Folder: EXPECT_TRUE(S_ISDIR(st.st_mode)); break;
      case Thing::Socket: EXPECT_TRUE(S_ISSOCK(st.st_mode)); break;
    }
  }
}

// Pages and windows draw with fonts they may read first; the bound on what a step
// reads leaves them room but stays far below the refused file's bound.
constexpr qint64 kOtherReads = 2 * kMiB;

TEST(BoundedInput, FilesAboveTheirBoundOrEndlessAreRefusedAtOnce) {
  std::vector<Refusal> cases;
  for (Thing t : {Thing::SparseAbove, Thing::DevZeroLink}) {
    for (const char* f : {kNationalHolidayFile, kSpecialHolidayFile})
      for (Step s : {Step::LoadTables, Step::EditorList, Step::EditorAdd, Step::MainWindow})
        cases.push_back({f, t, s});
    cases.push_back({kNationalHolidayFile, t, Step::HolidayPage});
    cases.push_back({kSpecialHolidayFile, t, Step::HolidayPage});
    cases.push_back({kAlmanacFile, t, Step::AlmanacLookUp});
    cases.push_back({kAlmanacFile, t, Step::AlmanacPage});
    cases.push_back({kSettingsFile, t, Step::LoadSettings});
    cases.push_back({kGuidePictureFile, t, Step::PrintWindowLoad});
  }
  ExpectRefused(cases, [](const Refusal& c) {
    // The settings file is read up to its bound, as its first fields may be whole.
    if (Name(c.file) == kSettingsFile && c.thing == Thing::SparseAbove) return kSettingsFileReadLimit + 1 + kOtherReads;
    return kOtherReads;
  });
}

TEST(BoundedInput, AFourGibibyteAlmanacIsRefusedUnread) {
  for (Step s : {Step::AlmanacLookUp, Step::AlmanacPage}) {
    SCOPED_TRACE(StepName(s));
    SoundFolder dir;
    ASSERT_TRUE(Place(Thing::SparseAbove, kAlmanacFile, 4 * 1024 * kMiB));
    const ChildOutcome out = RunWatched([&](Probe& probe) { return RunStep(s, Name(kAlmanacFile), probe); });
    EXPECT_TRUE(out.finished) << out.ending.toStdString();
    EXPECT_TRUE(out.problems.isEmpty()) << out.problems.toStdString();
    if (out.bytesRead >= 0) {
      EXPECT_LE(out.bytesRead, kOtherReads);
    }
    if (out.growthKiB >= 0) {
      EXPECT_LT(out.growthKiB, 200 * 1024);
    }
  }
}

TEST(BoundedInput, NoFileIsWaitedOnOrTakenWhenItIsNoRegularFile) {
  std::vector<Refusal> cases;
  for (Thing t : {Thing::Fifo, Thing::Folder, Thing::Socket}) {
    for (const char* f : {kNationalHolidayFile, kSpecialHolidayFile})
      for (Step s : {Step::LoadTables, Step::EditorList, Step::EditorAdd, Step::WriteRecord, Step::MainWindow,
                     Step::HolidayPage})
        cases.push_back({f, t, s});
    cases.push_back({kAlmanacFile, t, Step::AlmanacLookUp});
    cases.push_back({kAlmanacFile, t, Step::AlmanacPage});
    cases.push_back({kSettingsFile, t, Step::LoadSettings});
    cases.push_back({kGuidePictureFile, t, Step::PrintWindowLoad});
  }
  ExpectRefused(cases, [](const Refusal&) { return kOtherReads; });
}

// ---------------------------------------------------------------------------------
// Regular files at and around their bounds.

// Bytes written to a file in the current folder with plain system calls.
bool WriteRaw(const char* file, const QByteArray& bytes) {
  const int fd = ::open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n <= 0) break;
    done += n;
  }
  return ::close(fd) == 0 && done == bytes.size();
}

// Blank (deleted) records up to size bytes, then 4045-12-31 as the last whole record
// and the odd bytes after it.
QByteArray HolidayFileOfSize(qint64 size) {
  QByteArray bytes(size, ' ');
  const qint64 last = (size / 8 - 1) * 8;
  bytes.replace(last, 8, "40451231");
  return bytes;
}

// Blank lines up to size bytes, then the record of 20 March 2024.
QByteArray AlmanacOfSize(qint64 size) {
  const QByteArray record = EncodeCp932(QStringLiteral("2024年3月,20,水,x,,,春分,2月11日,先勝\r\n"));
  QByteArray bytes(size - record.size(), '\n');
  return bytes + record;
}

TEST(BoundedInput, FilesUpToTheirBoundAreReadAndOneByteMoreIsNot) {
  struct Case {
    const char* file;
    qint64 size;
    bool read;
  };
  const Case cases[] = {
      {kNationalHolidayFile, kHolidayFileLimit, true},
      {kNationalHolidayFile, kHolidayFileLimit + 1, false},
      {kSpecialHolidayFile, kHolidayFileLimit, true},
      {kSpecialHolidayFile, kHolidayFileLimit + 1, false},
      {kAlmanacFile, kAlmanacFileLimit, true},
      {kAlmanacFile, kAlmanacFileLimit + 1, false},
      {kGuidePictureFile, kGuidePictureLimit, true},
      {kGuidePictureFile, kGuidePictureLimit + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 of %2 bytes").arg(c.file).arg(c.size).toStdString());
    const QByteArray file(c.file);
    if (file == kGuidePictureFile) {
      test::Program p;
      // The shipped picture with zeros after it, which a picture reader leaves unread.
      QByteArray picture = test::DataFile(QStringLiteral("GUIDE.bmp"));
      ASSERT_FALSE(picture.isEmpty());
      picture.append(QByteArray(c.size - picture.size(), '\0'));
      ASSERT_TRUE(WriteRaw(c.file, picture));
      p.Print(QStringLiteral("2024"), QStringLiteral("3"));
      EXPECT_EQ(p.dialogs.shown.size(), c.read ? 0u : 1u);
      EXPECT_EQ(p.f5().image1()->pixmap().isNull(), !c.read);
      continue;
    }
    test::WorkDir dir;
    if (file == kAlmanacFile) {
      ForgetAlmanacFile();
      ASSERT_TRUE(WriteRaw(c.file, AlmanacOfSize(c.size)));
      try {
        const std::optional<AlmanacTexts> texts = FindAlmanacTexts(QStringLiteral("2024年3月"), QStringLiteral("20"));
        EXPECT_TRUE(c.read);
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->sekki, QStringLiteral("春分"));
      } catch (const RenderStop& stop) {
        EXPECT_FALSE(c.read);
        EXPECT_EQ(stop.reason, QStringLiteral("YMDSEKROK.txt を読めません"));
      }
      continue;
    }
    ASSERT_TRUE(WriteRaw(c.file, HolidayFileOfSize(c.size)));
    HolidayTables t;
    try {
      LoadHolidayTables(t);
      EXPECT_TRUE(c.read);
      const int records = int(kHolidayFileLimit / 8);
      const bool national = file == kNationalHolidayFile;
      ASSERT_EQ(national ? t.nationalCount : t.specialCount, records + 1);
      const std::vector<QString>& years = national ? t.nationalHolidayYears : t.specialHolidayYears;
      ASSERT_GT(years.size(), size_t(records));
      EXPECT_EQ(years[records], QStringLiteral("4045"));
      EXPECT_EQ(FindHoliday(t, 4045, 12, 31), national ? HolidayKind::National : HolidayKind::Special);
    } catch (const HolidayFileError& e) {
      EXPECT_FALSE(c.read);
      EXPECT_EQ(e.fileName, QString::fromLatin1(c.file));
    }
  }
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

TEST(BoundedInput, EveryDateOf1583To4045OnceLoads) {
  test::WorkDir dir;
  QByteArray bytes;
  bytes.reserve(7'300'000);
  qint64 dates = 0;
  for (int y = 1583; y <= 4045; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= DaysIn(y, m); ++d, ++dates) bytes += HolidayRecord::FromNumbers(y, m, d).bytes;
  EXPECT_EQ(dates, 2463 * 365 + 598);  // 598 leap years
  ASSERT_EQ(bytes.size(), dates * 8);
  ASSERT_LE(bytes.size(), kHolidayFileLimit);
  ASSERT_TRUE(WriteRaw(kNationalHolidayFile, bytes));

  HolidayTables t;
  ASSERT_NO_THROW(LoadHolidayTables(t));
  EXPECT_EQ(t.nationalCount, dates + 1);
  EXPECT_EQ(t.specialCount, 1);
  struct Probe {
    int y, m, d;
    HolidayKind kind;
  };
  const Probe probes[] = {
      {1583, 1, 1, HolidayKind::National},
      {2024, 2, 29, HolidayKind::National},
      {2024, 3, 20, HolidayKind::National},
  };
  for (const Probe& p : probes) EXPECT_EQ(FindHoliday(t, p.y, p.m, p.d), p.kind) << p.y << "-" << p.m << "-" << p.d;
  EXPECT_EQ(t.nationalHolidayYears[dates], QStringLiteral("4045"));
  EXPECT_EQ(t.nationalHolidayMonths[dates], QStringLiteral("12"));
  EXPECT_EQ(t.nationalHolidayDays[dates], QStringLiteral("31"));
}

// A file that is not what fstat said at the open: never more than the bound and one
// byte is read, and a file above the bound is never taken.
TEST(BoundedInput, ReadsStayWithinTheBoundWhateverSizeTheFileClaims) {
  enum class Change { None, Grow, Shrink };
  struct Case {
    const char* what;
    qint64 atOpen;  // bytes when opened
    Change change;  // done to the file after the open
    qint64 after;   // bytes then
    qint64 limit;
    FileFailure whole;   // ReadWhole
    qint64 wholeBytes;   // its bytes
    qint64 wholeOffset;  // where its reading stopped
  };
  const Case cases[] = {
      {"at the bound", 1000, Change::None, 1000, 1000, FileFailure::None, 1000, 1000},
      {"empty", 0, Change::None, 0, 1000, FileFailure::None, 0, 0},
      {"one byte above", 1001, Change::None, 1001, 1000, FileFailure::TooLarge, 0, 0},
      {"grown within the bound", 10, Change::Grow, 900, 1000, FileFailure::None, 900, 900},
      {"grown past the bound", 10, Change::Grow, 300'000, 100'000, FileFailure::TooLarge, 0, 100'001},
      {"empty, grown past the bound", 0, Change::Grow, 300'000, 100'000, FileFailure::TooLarge, 0, 100'001},
      {"shrunk", 800, Change::Shrink, 300, 1000, FileFailure::None, 300, 300},
      // The size at the open decides: no read at all.
      {"shrunk into the bound", 5000, Change::Shrink, 300, 1000, FileFailure::TooLarge, 0, 0},
  };
  test::WorkDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray content(std::max(c.atOpen, c.after), '\0');
    for (qint64 i = 0; i < content.size(); ++i) content[i] = char('a' + i % 26);
    ASSERT_TRUE(WriteRaw("f", content.left(c.atOpen)));
    CheckedFile f(QStringLiteral("f"), O_RDONLY);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.status().st_size, c.atOpen);
    if (c.change != Change::None) {
      // Changed in place, as another program would: the open file sees it.
      const int w = ::open("f", O_WRONLY | O_CLOEXEC);
      ASSERT_GE(w, 0);
      if (c.change == Change::Grow) {
        ASSERT_EQ(::pwrite(w, content.constData(), size_t(c.after), 0), ssize_t(c.after));
      } else {
        ASSERT_EQ(::ftruncate(w, off_t(c.after)), 0);
      }
      ::close(w);
    }
    QByteArray bytes("left over");
    EXPECT_EQ(f.ReadWhole(c.limit, bytes), c.whole);
    EXPECT_EQ(bytes, content.left(c.wholeBytes));
    EXPECT_EQ(::lseek(f.fd(), 0, SEEK_CUR), off_t(c.wholeOffset));
  }
}

TEST(BoundedInput, MissingFilesAreToldApartFromUnreadableOnes) {
  test::WorkDir dir;
  ASSERT_TRUE(WriteRaw("plain", "x"));
  ASSERT_EQ(::symlink("nowhere", "dangling"), 0);
  ASSERT_EQ(::symlink("loop", "loop"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  ASSERT_EQ(::mkdir("folder", 0700), 0);
  ASSERT_TRUE(MakeSocket("socket"));
  ASSERT_TRUE(WriteRaw("locked", "x"));
  ASSERT_EQ(::chmod("locked", 0), 0);
  // Only the superuser reads a file with no permissions at all; nobody writes it.
  const FileFailure locked = ::geteuid() == 0 ? FileFailure::None : FileFailure::Error;
  struct Case {
    const char* name;
    FileFailure read;   // ReadInputFile
    FileFailure write;  // opened for writing, made when missing (after the read)
  };
  const Case cases[] = {
      {"plain", FileFailure::None, FileFailure::None},
      {"absent", FileFailure::Missing, FileFailure::None},
      {"dangling", FileFailure::Missing, FileFailure::None},
      {"plain/below", FileFailure::Missing, FileFailure::Missing},
      {"", FileFailure::Missing, FileFailure::Missing},
      {"loop", FileFailure::Error, FileFailure::Error},
      {"fifo", FileFailure::NotRegular, FileFailure::NotRegular},
      {"folder", FileFailure::NotRegular, FileFailure::NotRegular},
      {"socket", FileFailure::NotRegular, FileFailure::NotRegular},
      {"/dev/null", FileFailure::NotRegular, FileFailure::NotRegular},
      {"locked", locked, FileFailure::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    EXPECT_EQ(ReadInputFile(name, 100).failure, c.read);
    CheckedFile w(name, O_RDWR | O_CREAT, 0600);
    EXPECT_EQ(w.failure(), c.write);
    EXPECT_EQ(w.fd() >= 0, w.ok());
  }
  // What the writes made.
  EXPECT_TRUE(dir.Exists(QStringLiteral("absent")));
  EXPECT_TRUE(dir.Exists(QStringLiteral("nowhere")));
}

// Files that are no regular files, which no step may open: opening some devices does
// something of its own.
struct Special {
  const char* what;
  std::function<bool(const char*)> make;  // false where this process cannot make it
};
const Special kSpecials[] = {
    {"a FIFO", [](const char* f) { return ::mkfifo(f, 0600) == 0; }},
    {"a device like /dev/null", [](const char* f) { return ::mknod(f, S_IFCHR | 0600, makedev(1, 3)) == 0; }},
};

// A FIFO or a device under a file's name is refused on what the name leads to, never
// opened. An inotify watch on it sees every open.
TEST(BoundedInput, NoFileThatIsNoRegularFileIsOpenedAtAll) {
  const QString name = QString::fromLatin1(kSpecialHolidayFile);
  struct Read {
    const char* what;
    std::function<bool()> refused;
  };
  const Read reads[] = {
      {"ReadInputFile", [&] { return ReadInputFile(name, kHolidayFileLimit).failure == FileFailure::NotRegular; }},
      {"CheckedFile for reading", [&] { return CheckedFile(name, O_RDONLY).failure() == FileFailure::NotRegular; }},
      {"CheckedFile for writing", [&] { return !CheckedFile(name, O_WRONLY | O_CREAT, 0600).ok(); }},
      {"ReadHolidayFile",
       [&] {
         try {
           ReadHolidayFile(name);
           return false;
         } catch (const HolidayFileError&) {
           return true;
         }
       }},
  };
  for (const Special& k : kSpecials) {
    SCOPED_TRACE(k.what);
    test::WorkDir dir;
    if (!k.make(kSpecialHolidayFile)) {
      ASSERT_NE(std::strcmp(k.what, "a FIFO"), 0) << std::strerror(errno);
      continue;  // only the superuser makes devices
    }
    const ChildOutcome out = RunWatched(
        [&](Probe&) {
          Problems p;
          const test::OpenWatch opens(QString::fromLatin1(kSpecialHolidayFile));
          p.Expect(opens.ok(), QStringLiteral("no inotify watch"));
          for (const Read& r : reads) {
            p.Expect(r.refused(), QStringLiteral("%1: not refused").arg(r.what));
            p.Expect(!opens.Opened(), QStringLiteral("%1: opened").arg(r.what));
          }
          return p.text;
        },
        10);
    EXPECT_TRUE(out.finished) << out.ending.toStdString();
    EXPECT_TRUE(out.problems.isEmpty()) << out.problems.toStdString();
  }
}

// The file checked is replaced before it is opened: by a FIFO that nobody writes,
// where an open that waits would wait for ever, or by another file. Neither is taken,
// and the step ends at once. Each step runs in a child with a deadline.
TEST(BoundedInput, WhatTakesTheCheckedFilesPlaceBeforeTheOpenIsNotTaken) {
  enum class Swap { Fifo, OtherFile };
  enum class Reader { Input, Holidays, ForWriting, Almanac };
  struct Case {
    const char* file;
    Reader reader;
    const char* through;
  };
  const Case cases[] = {
      {kSpecialHolidayFile, Reader::Input, "ReadInputFile"},
      {kSpecialHolidayFile, Reader::Holidays, "ReadHolidayFile"},
      {kSpecialHolidayFile, Reader::ForWriting, "CheckedFile for writing"},
      {kAlmanacFile, Reader::Almanac, "FindAlmanacTexts"},
  };
  // What the reader took from the file; empty when it was refused.
  auto taken = [](Reader reader, const char* file) -> QString {
    const QString name = QString::fromLatin1(file);
    switch (reader) {
      case Reader::Input: {
        const InputBytes in = ReadInputFile(name, BoundOf(file));
        return in.failure == FileFailure::None ? QStringLiteral("read: ") + QString::fromLatin1(in.bytes) : QString();
      }
      case Reader::Holidays:
        try {
          return QStringLiteral("read %1 records").arg(ReadHolidayFile(name).size());
        } catch (const HolidayFileError&) {
          return QString();
        }
      case Reader::ForWriting:
        return CheckedFile(name, O_WRONLY).ok() ? QStringLiteral("opened for writing") : QString();
      case Reader::Almanac:
        ForgetAlmanacFile();
        try {
          FindAlmanacTexts(QStringLiteral("2024年3月"), QStringLiteral("20"));
          return QStringLiteral("read");
        } catch (const RenderStop&) {
          return QString();
        }
    }
    return QString();
  };
  const QByteArray other = HolidayRecord::FromNumbers(2024, 5, 3).bytes;
  for (Swap swap : {Swap::Fifo, Swap::OtherFile}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 through %2, replaced by %3")
                       .arg(c.file, c.through, swap == Swap::Fifo ? "a FIFO" : "another file")
                       .toStdString());
      SoundFolder dir;
      const ChildOutcome out = RunWatched(
          [&](Probe&) {
            Problems p;
            bool swapped = false;
            seams::afterCheck = [&] {
              if (std::exchange(swapped, true)) return;
              // Made beside it and renamed over it, so it cannot get the checked file's
              // inode number back.
              ::unlink("swap");
              p.Expect(swap == Swap::Fifo ? ::mkfifo("swap", 0600) == 0 : WriteRaw("swap", other),
                       QStringLiteral("not made"));
              p.Expect(::rename("swap", c.file) == 0, QStringLiteral("not renamed"));
            };
            const QString got = taken(c.reader, c.file);
            seams::afterCheck = nullptr;
            p.Expect(swapped, QStringLiteral("never checked"));
            p.ExpectEq(got, QString(), QStringLiteral("taken"));
            return p.text;
          },
          10);
      EXPECT_TRUE(out.finished) << out.ending.toStdString();
      EXPECT_TRUE(out.problems.isEmpty()) << out.problems.toStdString();
      struct stat st {};
      ASSERT_EQ(::lstat(c.file, &st), 0);
      if (swap == Swap::Fifo) {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      } else {
        EXPECT_EQ(dir.Read(QString::fromLatin1(c.file)), other);
      }
    }
  }
}

// A link put in the checked file's place before the open is not followed, so what it
// leads to, a FIFO or a device, is not even opened: an inotify watch on it sees every
// open. The steps run in a child with a deadline.
TEST(BoundedInput, ALinkPutInPlaceAfterTheCheckOpensNothingItLeadsTo) {
  const QString name = QString::fromLatin1(kSpecialHolidayFile);
  struct Opener {
    const char* what;
    std::function<bool()> refused;
  };
  const Opener openers[] = {
      {"CheckedFile for reading", [&] { return !CheckedFile(name, O_RDONLY).ok(); }},
      {"CheckedFile for writing", [&] { return !CheckedFile(name, O_WRONLY).ok(); }},
      {"ReplaceFileContents", [&] { return !ReplaceFileContents(name, "20240503"); }},
  };
  for (const Special& k : kSpecials) {
    SCOPED_TRACE(k.what);
    test::WorkDir dir;
    if (!k.make("target")) {
      ASSERT_NE(std::strcmp(k.what, "a FIFO"), 0) << std::strerror(errno);
      std::cout << "skipped, cannot make " << k.what << " here: " << std::strerror(errno) << "\n";
      continue;
    }
    const ChildOutcome out = RunWatched(
        [&](Probe&) {
          Problems p;
          const test::OpenWatch opens(QStringLiteral("target"));
          p.Expect(opens.ok(), QStringLiteral("no inotify watch"));
          for (const Opener& o : openers) {
            // The link the step before put there goes first, or this would write through it.
            ::unlink(kSpecialHolidayFile);
            p.Expect(WriteRaw(kSpecialHolidayFile, "20240320"), QStringLiteral("%1: no file").arg(o.what));
            bool swapped = false;
            seams::afterCheck = [&] {
              if (std::exchange(swapped, true)) return;
              ::unlink("swap");
              p.Expect(::symlink("target", "swap") == 0 && ::rename("swap", kSpecialHolidayFile) == 0,
                       QStringLiteral("%1: no link put in place").arg(o.what));
            };
            const bool refused = o.refused();
            seams::afterCheck = nullptr;
            p.Expect(swapped, QStringLiteral("%1: never checked").arg(o.what));
            p.Expect(refused, QStringLiteral("%1: not refused").arg(o.what));
            p.Expect(!opens.Opened(), QStringLiteral("%1: opened").arg(o.what));
          }
          return p.text;
        },
        10);
    EXPECT_TRUE(out.finished) << out.ending.toStdString();
    EXPECT_TRUE(out.problems.isEmpty()) << out.problems.toStdString();
  }
}

// A link put in the checked file's place before the open is told as the change it is,
// not as a loop of links, by the checked open and by a save; what it leads to is left
// as it was.
TEST(BoundedInput, ALinkPutInPlaceAfterTheCheckIsToldAsAChangedFile) {
  const QString changed = QStringLiteral("the file changed while it was opened");
  const QString name = QString::fromLatin1(kSpecialHolidayFile);
  struct Opener {
    const char* what;
    std::function<QString()> why;  // empty when not refused
  };
  const Opener openers[] = {
      {"CheckedFile for reading",
       [&] {
         const CheckedFile f(name, O_RDONLY);
         return f.ok() ? QString() : f.refusal().Text();
       }},
      {"CheckedFile for writing",
       [&] {
         const CheckedFile f(name, O_WRONLY);
         return f.ok() ? QString() : f.refusal().Text();
       }},
      {"ReplaceFileContents",
       [&] {
         QString why;
         return ReplaceFileContents(name, "20240503", &why) ? QString() : why;
       }},
  };
  for (const char* target : {"notes.txt", "absent.txt"}) {
    for (const Opener& o : openers) {
      SCOPED_TRACE(QStringLiteral("%1, a link to %2").arg(o.what, target).toStdString());
      test::WorkDir dir;
      dir.Write(QStringLiteral("notes.txt"), "the user's notes");
      ASSERT_TRUE(WriteRaw(kSpecialHolidayFile, "20240320"));
      bool swapped = false;
      seams::afterCheck = [&] {
        if (std::exchange(swapped, true)) return;
        EXPECT_EQ(::symlink(target, "swap"), 0);
        EXPECT_EQ(::rename("swap", kSpecialHolidayFile), 0);
      };
      const QString why = o.why();
      seams::afterCheck = nullptr;
      EXPECT_TRUE(swapped);
      const QString told = std::strcmp(o.what, "ReplaceFileContents") == 0 ? "open: " + changed : changed;
      EXPECT_EQ(why.toStdString(), told.toStdString());
      EXPECT_EQ(dir.Read(QStringLiteral("notes.txt")), "the user's notes");
      EXPECT_FALSE(dir.Exists(QStringLiteral("absent.txt")));
    }
  }
}

// Every read of a checked file is made through a descriptor that is still non-blocking,
// so that not even a file the system calls regular can make a read wait.
TEST(BoundedInput, EveryReadIsMadeThroughADescriptorStillNonBlocking) {
  struct Reader {
    const char* what;
    std::function<bool()> read;  // true when it read the file
  };
  const Reader readers[] = {
      {"ReadInputFile",
       [] {
         const InputBytes in = ReadInputFile(QString::fromLatin1(kGuidePictureFile), kGuidePictureLimit);
         return in.failure == FileFailure::None && !in.bytes.isEmpty();
       }},
      {"ReadHolidayFile", [] { return !ReadHolidayFile(QString::fromLatin1(kNationalHolidayFile)).empty(); }},
      {"FindAlmanacTexts",
       [] {
         ForgetAlmanacFile();
         return FindAlmanacTexts(QStringLiteral("2024年3月"), QStringLiteral("20")).has_value();
       }},
      {"LoadFormData",
       [] {
         PrintSettings s;
         return LoadFormData(s);
       }},
      {"LoadBitmap", [] { return !LoadBitmap(QString::fromLatin1(kGuidePictureFile)).isNull(); }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.what);
    SoundFolder dir;
    bool reads = false, blocking = false;
    seams::atRead = [&](int fd) {
      reads = true;
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags < 0 || (flags & O_NONBLOCK) == 0) blocking = true;
    };
    bool read = false;
    try {
      read = r.read();
    } catch (...) {
    }
    seams::atRead = nullptr;
    EXPECT_TRUE(read);
    EXPECT_TRUE(reads) << "no read seen";
    EXPECT_FALSE(blocking) << "a read through a descriptor that blocks";
  }
}

// ---------------------------------------------------------------------------------
// The in-place write of the holiday editors.

TEST(BoundedInput, TheInPlaceWriteMakesAMissingFileAsTheUmaskSays) {
  struct Case {
    mode_t umask, mode;
  };
  const Case cases[] = {{027, 0640}, {002, 0664}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "umask 0" << std::oct << c.umask);
    test::WorkDir dir;
    const mode_t old = ::umask(c.umask);
    WriteHolidayRecord(QString::fromLatin1(kSpecialHolidayFile), 2, HolidayRecord::FromNumbers(2024, 3, 20));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(kSpecialHolidayFile, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(dir.Read(kSpecialHolidayFile), QByteArray(8, '\0') + "20243 20");
  }
  test::WorkDir dir;
  struct stat st {};
  // And through a link, the file it names.
  ASSERT_EQ(::mkdir("elsewhere", 0700), 0);
  ASSERT_EQ(::symlink("elsewhere/Saizitsu.dat", kNationalHolidayFile), 0);
  WriteHolidayRecord(QString::fromLatin1(kNationalHolidayFile), 1, HolidayRecord::FromNumbers(2024, 3, 20));
  EXPECT_EQ(dir.Read(QStringLiteral("elsewhere/Saizitsu.dat")), QByteArray("20243 20"));
  ASSERT_EQ(::lstat(kNationalHolidayFile, &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// A missing file is made by the in-place write only where it was missing: a file that
// takes the name meanwhile, another name of a file of the user's elsewhere, is refused
// and not written.
TEST(BoundedInput, TheInPlaceWriteTakesNoFileThatAppearsAfterTheCheck) {
  const QString name = QString::fromLatin1(kSpecialHolidayFile);
  struct Writer {
    const char* what;
    std::function<bool()> refused;
  };
  const Writer writers[] = {
      {"WriteHolidayRecord",
       [&] {
         try {
           WriteHolidayRecord(name, 1, HolidayRecord::FromNumbers(2024, 3, 20));
           return false;
         } catch (const HolidayFileError&) {
           return true;
         }
       }},
      {"CheckedFile for writing", [&] { return !CheckedFile(name, O_WRONLY | O_CREAT, 0600).ok(); }},
  };
  const QByteArray notes = HolidayRecord::FromNumbers(2024, 5, 3).bytes;
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.what);
    test::WorkDir dir;
    ASSERT_EQ(::mkdir("elsewhere", 0700), 0);
    ASSERT_TRUE(WriteRaw("elsewhere/Kyuzitsu.dat", notes));
    bool linked = false;
    seams::afterCheck = [&] {
      if (std::exchange(linked, true)) return;
      EXPECT_EQ(::link("elsewhere/Kyuzitsu.dat", kSpecialHolidayFile), 0) << std::strerror(errno);
    };
    const bool refused = w.refused();
    seams::afterCheck = nullptr;
    EXPECT_TRUE(linked);
    EXPECT_TRUE(refused);
    EXPECT_EQ(dir.Read(QStringLiteral("elsewhere/Kyuzitsu.dat")), notes);
  }
}

// ---------------------------------------------------------------------------------
// The almanac wherever the working folder is.

// A folder made and entered by its raw name, left and removed again at the end.
class RawFolder {
 public:
  explicit RawFolder(const char* name) : name_(name) {
    made_ = ::mkdir(name, 0700) == 0 && ::chdir(name) == 0;
  }
  ~RawFolder() {
    for (const char* f : {kAlmanacFile, kNationalHolidayFile}) ::unlink(f);
    if (::chdir("..") == 0) ::rmdir(name_);
  }
  bool made() const { return made_; }

 private:
  const char* name_;
  bool made_ = false;
};

TEST(BoundedInput, TheAlmanacIsReadInAFolderWhoseNameIsNotUtf8) {
  test::WorkDir dir;
  RawFolder folder("\xff\xfe");
  ASSERT_TRUE(folder.made()) << std::strerror(errno);
  ASSERT_TRUE(WriteRaw(kAlmanacFile, test::DataFile(QStringLiteral("YMDSEKROK.txt"))));
  ASSERT_TRUE(WriteRaw(kNationalHolidayFile, HolidayRecord::FromNumbers(2024, 3, 20).bytes));
  ForgetAlmanacFile();
  std::optional<AlmanacTexts> texts;
  ASSERT_NO_THROW(texts = FindAlmanacTexts(QStringLiteral("2024年3月"), QStringLiteral("20")));
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ(texts->sekki, QStringLiteral("春分"));
  // The holiday files there too.
  HolidayTables t;
  ASSERT_NO_THROW(LoadHolidayTables(t));
  EXPECT_EQ(FindHoliday(t, 2024, 3, 20), HolidayKind::National);
}

// The bytes this process has read so far.
qint64 BytesReadSoFar() { return ProcNumber("/proc/self/io", "rchar"); }

TEST(BoundedInput, TheKeptAlmanacIsTheFileItself) {
  test::WorkDir dir;
  // Two almanacs of the same size and times, one rokuyō apart, each in its own folder,
  // with centuries of other dates first so that a read shows.
  QByteArray filler;
  for (int y = 3000; filler.size() < 1'000'000; ++y)
    for (int m = 1; m <= 12; ++m)
      filler += EncodeCp932(QStringLiteral("%1年%2月,1,月,x,,,,1月1日,先勝\r\n").arg(y).arg(m));
  const timespec when[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
  for (const char* rokuyo : {"a", "b"}) {
    ASSERT_EQ(::mkdir(rokuyo, 0700), 0);
    const QString text = QString::fromUtf8(std::strcmp(rokuyo, "a") == 0 ? "先負" : "大安");
    ASSERT_TRUE(WriteRaw(QByteArray(rokuyo) + "/YMDSEKROK.txt",
                         filler + EncodeCp932(QStringLiteral("2024年3月,20,水,x,,,春分,2月11日,") + text + "\r\n")));
    ASSERT_EQ(::utimensat(AT_FDCWD, QByteArray(rokuyo) + "/YMDSEKROK.txt", when, 0), 0);
  }
  // The same file under other names: a hard link and a symbolic link to a's.
  ASSERT_EQ(::mkdir("hard", 0700), 0);
  ASSERT_EQ(::link("a/YMDSEKROK.txt", "hard/YMDSEKROK.txt"), 0);
  ASSERT_EQ(::mkdir("soft", 0700), 0);
  ASSERT_EQ(::symlink("../a/YMDSEKROK.txt", "soft/YMDSEKROK.txt"), 0);

  ForgetAlmanacFile();
  struct Step {
    const char* folder;
    const char* rokuyo;
    bool readAgain;
  };
  const Step steps[] = {
      {"a", "先負", true},     {"b", "大安", true},  {"a", "先負", true},  {"a", "先負", false},
      {"hard", "先負", false}, {"b", "大安", true},  {"soft", "先負", true}, {"a", "先負", false},
      {"b", "大安", true},     {"b", "大安", false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.folder);
    ASSERT_EQ(::chdir(s.folder), 0);
    const qint64 before = BytesReadSoFar();
    std::optional<AlmanacTexts> texts;
    ASSERT_NO_THROW(texts = FindAlmanacTexts(QStringLiteral("2024年3月"), QStringLiteral("20")));
    const qint64 read = BytesReadSoFar() - before;
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->rokuyo, QString::fromUtf8(s.rokuyo));
    if (before >= 0) {
      EXPECT_EQ(read >= 1'000'000, s.readAgain) << read << " bytes read";
    }
  }
}

}  // namespace
}  // namespace tk
