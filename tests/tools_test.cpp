// The maintenance tools' command lines, the guide picture on a full disk, and folder
// and file names that are not valid UTF-8.

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/command_line.h"
#include "cramped_dir.h"
#include "test_support.h"

namespace tk {
namespace {

using test::CrampedDir;

const char kSaizitsu[] = TEKARIMO_SAIZITSU_TOOL;
const char kGuide[] = TEKARIMO_GUIDE_TOOL;
const char kStray[] = ".Saizitsu.dat.tekarimo-Qw1Er2";  // what an interrupted save leaves

struct ToolRun {
  bool exited = false;
  int code = -1;
  QByteArray out, err;
};

// Runs a tool with these argument bytes in folder, ignoring SIGXFSZ as a cramped run
// must; its output comes through pipes, which no file-size limit cuts. A tool that
// has not ended after a minute is killed and the test fails.
ToolRun RunTool(const char* program, const QByteArrayList& args, const QString& folder) {
  ToolRun run;
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  const QByteArray cwd = QFile::encodeName(folder);
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return run;
  if (::pipe2(err, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 || ::chdir(cwd.constData()) != 0) ::_exit(126);
    ::execv(program, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(err[0]);
    return run;
  }
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  QByteArray* sinks[2] = {&run.out, &run.err};
  int open = 2;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    const int ready = ::poll(fds, 2, 100);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, n);
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  int status = 0;
  for (int spins = 0; ::waitpid(pid, &status, WNOHANG) == 0; ++spins) {
    if (open > 0 || spins > 1000) {  // its output did not end, or it lingers after closing it
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << program << " did not end";
      return run;
    }
    ::usleep(10000);
  }
  run.exited = WIFEXITED(status);
  run.code = run.exited ? WEXITSTATUS(status) : -1;
  return run;
}

// The names in a folder as the system gives them, hidden ones too, sorted.
QByteArrayList RawNames(const QByteArray& folder) {
  QByteArrayList names;
  DIR* d = ::opendir(folder.constData());
  if (!d) return {"<cannot list>"};
  while (const dirent* e = ::readdir(d)) {
    const QByteArray name(e->d_name);
    if (name != "." && name != "..") names.append(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

QByteArray RawPath(const test::WorkDir& dir, const QByteArray& name) {
  return QFile::encodeName(dir.path()) + '/' + name;
}

// What --help prints, the usage a wrong call gets on stderr.
QByteArray Usage(const char* tool) { return RunTool(tool, {"--help"}, QDir::tempPath()).out; }

TEST(ToolCalls, HelpAndWrongCallsAnswerAndWriteNothing) {
  struct Case {
    const char* tool;
    QByteArrayList args;
    int code;
    const char* fault;  // the first line on stderr after "tool: "; null for help
  };
  const Case cases[] = {
      {kSaizitsu, {"--help"}, 0, nullptr},
      {kSaizitsu, {"-h"}, 0, nullptr},
      {kSaizitsu, {"--quiet", "--help"}, 0, nullptr},
      {kSaizitsu, {"-x"}, 2, "unknown option -x"},
      {kSaizitsu, {"--quiet", "-q"}, 2, "unknown option -q"},
      {kSaizitsu, {"--quiet=yes"}, 2, "unknown option --quiet=yes"},
      {kSaizitsu, {"-"}, 2, "unknown option -"},
      {kSaizitsu, {"-\x1b]0;title\x07"}, 2, "unknown option -\\x1b]0;title\\x07"},
      {kSaizitsu, {"a", "b"}, 2, "too many arguments"},
      {kSaizitsu, {"--", "-x", "--quiet"}, 2, "too many arguments"},  // an operand after "--"
      // An empty operand (an unset "$DIR") names no folder, not the current one.
      {kSaizitsu, {""}, 2, "empty argument"},
      {kSaizitsu, {"--quiet", "--", ""}, 2, "empty argument"},
      {kGuide, {""}, 2, "empty argument"},
      {kGuide, {}, 2, "missing argument"},
      {kGuide, {"--"}, 2, "missing argument"},
      {kGuide, {"--help"}, 0, nullptr},
      {kGuide, {"-h"}, 0, nullptr},
      {kGuide, {"GUIDE.bmp", "--help"}, 0, nullptr},
      {kGuide, {"-o", "GUIDE.bmp"}, 2, "unknown option -o"},
      {kGuide, {"GUIDE.bmp", "OTHER.bmp"}, 2, "too many arguments"},
  };
  const QByteArray saizitsuUsage = Usage(kSaizitsu), guideUsage = Usage(kGuide);
  EXPECT_TRUE(saizitsuUsage.startsWith("usage: tekarimo-saizitsu [--quiet] [DIR]\n")) << saizitsuUsage.constData();
  EXPECT_TRUE(guideUsage.startsWith("usage: tekarimo-guide OUTPUT.bmp\n")) << guideUsage.constData();
  for (const QByteArray& usage : {saizitsuUsage, guideUsage}) EXPECT_EQ(usage.count('\n'), 2) << usage.constData();

  for (const Case& c : cases) {
    const bool saizitsu = c.tool == kSaizitsu;
    SCOPED_TRACE(QString::fromLatin1(c.tool).section(u'/', -1).toStdString() + " " +
                 c.args.join(' ').toStdString());
    test::WorkDir dir;
    dir.Write(kStray, "x");  // removed only by a run that goes ahead
    const ToolRun run = RunTool(c.tool, c.args, dir.path());
    const QByteArray usage = saizitsu ? saizitsuUsage : guideUsage;
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, c.code);
    if (!c.fault) {
      EXPECT_EQ(run.out, usage);
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, (saizitsu ? "tekarimo-saizitsu: " : "tekarimo-guide: ") + QByteArray(c.fault) + '\n' + usage);
    }
    EXPECT_EQ(dir.Entries(), QStringList({kStray}));
  }
}

TEST(ToolCalls, ValidCallsDoTheirWork) {
  struct Case {
    const char* tool;
    QByteArrayList args;
    const char* folder;  // made first, or null
    const char* written;
    const char* data;  // the file of data/ it must equal
    const char* out;
  };
  const Case cases[] = {
      {kSaizitsu, {"--quiet"}, nullptr, "Saizitsu.dat", "Saizitsu.dat", "571\n"},
      {kSaizitsu, {"--quiet", "--quiet", "sub"}, "sub", "sub/Saizitsu.dat", "Saizitsu.dat", "571\n"},
      {kSaizitsu, {"--quiet", "--", "-x"}, "-x", "-x/Saizitsu.dat", "Saizitsu.dat", "571\n"},
      {kSaizitsu, {"--quiet", "--", "--help"}, "--help", "--help/Saizitsu.dat", "Saizitsu.dat", "571\n"},
      {kGuide, {"GUIDE.bmp"}, nullptr, "GUIDE.bmp", "GUIDE.bmp", ""},
      {kGuide, {"--", "-g.bmp"}, nullptr, "-g.bmp", "GUIDE.bmp", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromLatin1(c.tool).section(u'/', -1).toStdString() + " " +
                 c.args.join(' ').toStdString());
    test::WorkDir dir;
    if (c.folder) {
      ASSERT_TRUE(QDir(dir.path()).mkdir(QString::fromLatin1(c.folder)));
    }
    const ToolRun run = RunTool(c.tool, c.args, dir.path());
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.code, 0) << run.err.constData();
    EXPECT_EQ(run.out, c.out);
    EXPECT_FALSE(run.err.contains("tekarimo")) << run.err.constData();
    EXPECT_EQ(dir.Read(QString::fromLatin1(c.written)), test::DataFile(QString::fromLatin1(c.data)));
  }
}

// The guide picture is written whole or not at all: on a full disk the earlier file
// stays, and with room the picture is the one shipped in data/.
TEST(GuideTool, AFullDiskKeepsTheEarlierFile) {
  const QByteArray shipped = test::DataFile("GUIDE.bmp");
  ASSERT_EQ(shipped.size(), 8090);
  const QByteArray earlier = "BM an earlier picture";
  for (bool tmpfs : {true, false}) {
    for (qint64 room : {qint64(0), qint64(4096)}) {  // 4096: the picture would be cut short
      CrampedDir dir(tmpfs);
      if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
      if (tmpfs && dir.way() != CrampedDir::Way::FullFileSystem) continue;  // the limit comes next
      SCOPED_TRACE(dir.how().toStdString() + ", room " + std::to_string(room));
      dir.Write("GUIDE.bmp", earlier);
      dir.Squeeze(room);
      const ToolRun failed = RunTool(kGuide, {"GUIDE.bmp"}, dir.path());
      dir.Release();
      EXPECT_TRUE(failed.exited);
      EXPECT_EQ(failed.code, 1);
      EXPECT_EQ(failed.out, "");
      EXPECT_TRUE(failed.err.contains("tekarimo-guide: GUIDE.bmp: write")) << failed.err.constData();
      EXPECT_EQ(dir.Read("GUIDE.bmp"), earlier);
      EXPECT_EQ(dir.Names(), QStringList({"GUIDE.bmp"}));  // no temporary file left

      const ToolRun done = RunTool(kGuide, {"GUIDE.bmp"}, dir.path());
      EXPECT_EQ(done.code, 0) << done.err.constData();
      EXPECT_EQ(dir.Read("GUIDE.bmp"), shipped);
      EXPECT_EQ(dir.Names(), QStringList({"GUIDE.bmp"}));
    }
  }
}

// Qt decodes a name that is not valid UTF-8 to another name (U+FFFD in place of the
// bad bytes). The tools refuse it, even where a file or folder of that other name
// exists, and write nothing anywhere.
TEST(NonUtf8Names, ToolsRefuseThemAndWriteNothing) {
  struct Case {
    QByteArray raw;
    const char* shown;
  };
  const Case cases[] = {
      {"\xff", "\\xff"},
      {"a\xff" "b", "a\\xffb"},
      {"\xe6\x97\xa5\xff", "日\\xff"},
      {"\xe6\x97", "\\xe6\\x97"},          // cut short
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xc0\xaf", "\\xc0\\xaf"},          // overlong
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const QByteArray decoded = QFile::encodeName(QFile::decodeName(c.raw));
    ASSERT_NE(decoded, c.raw);
    {
      SCOPED_TRACE("tekarimo-saizitsu");
      test::WorkDir dir;
      for (const QByteArray& name : {c.raw, decoded}) ASSERT_EQ(::mkdir(RawPath(dir, name).constData(), 0700), 0);
      dir.Write(kStray, "x");
      ASSERT_TRUE(QFile(QFile::decodeName(RawPath(dir, decoded + '/' + kStray))).open(QIODevice::WriteOnly));
      const QByteArrayList before = RawNames(QFile::encodeName(dir.path()));
      const ToolRun run = RunTool(kSaizitsu, {"--quiet", c.raw}, dir.path());
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "tekarimo-saizitsu: " + QByteArray(c.shown) + ": the folder name is not valid UTF-8\n");
      EXPECT_EQ(RawNames(QFile::encodeName(dir.path())), before);
      EXPECT_EQ(RawNames(RawPath(dir, c.raw)), QByteArrayList());
      EXPECT_EQ(RawNames(RawPath(dir, decoded)), QByteArrayList({kStray}));
    }
    {
      SCOPED_TRACE("tekarimo-guide");
      test::WorkDir dir;
      dir.Write(QFile::decodeName(decoded), "earlier");
      const QByteArrayList before = RawNames(QFile::encodeName(dir.path()));
      const ToolRun run = RunTool(kGuide, {c.raw}, dir.path());
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.code, 1);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "tekarimo-guide: " + QByteArray(c.shown) + ": the file name is not valid UTF-8\n");
      EXPECT_EQ(RawNames(QFile::encodeName(dir.path())), before);
      EXPECT_EQ(dir.Read(QFile::decodeName(decoded)), "earlier");
    }
  }
}

// Names are shown as they are where they are valid UTF-8; a byte that is not, and a
// control character, as \xHH.
TEST(ToolCalls, ShownNames) {
  struct Case {
    QByteArray raw;
    const char* shown;
  };
  const Case cases[] = {
      {"Saizitsu.dat", "Saizitsu.dat"},
      {"祝日/休日 2024", "祝日/休日 2024"},
      {"\xf0\x9f\x93\x85", "\xf0\x9f\x93\x85"},  // beyond the BMP
      {"tab\there", "tab\\x09here"},
      {"\x7f", "\\x7f"},
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},  // a C1 control
      {"\xc2\xa0", "\xc2\xa0"},           // the first character after them
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // beyond U+10FFFF
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},          // "/" in three bytes
      {"\xe0\x9f\xbf", "\\xe0\\x9f\\xbf"},          // the last overlong three bytes
      {"\xf0\x8f\xbf\xbf", "\\xf0\\x8f\\xbf\\xbf"},  // U+FFFF in four bytes
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},          // a surrogate
      {"\xe6\x97\xa5\xe6", "日\\xe6"},
      {"\xe6" "a", "\\xe6a"},
  };
  for (const Case& c : cases) EXPECT_EQ(ShownName(c.raw).toUtf8(), QByteArray(c.shown)) << c.raw.toHex().constData();
}

}  // namespace
}  // namespace tk
