// The preview's picture file Form7Pic.jpg, the program's own scratch file: written in
// place only when it is that, anything else under its name replaced and never written
// through, removed when it does not fit, and read back within bounds.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include "files/seams.h"
#include "preview/canvas_file.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "cramped_dir.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

using test::CrampedDir;
using test::Program;

const QString kPicture = QStringLiteral("Form7Pic.jpg");
const QByteArray kOther = QByteArrayLiteral("somebody else's bytes\n");

QByteArray Name(const QString& path) { return QFile::encodeName(path); }

bool LinkStat(const QString& path, struct stat& st) { return ::lstat(Name(path).constData(), &st) == 0; }

// The temporary files a replacement of the picture may have left, listed.
std::string Leftovers(const QStringList& names) {
  QStringList left;
  for (const QString& n : names)
    if (n.startsWith(u'.' + kPicture)) left << n;
  return left.join(u' ').toStdString();
}

std::string Listed(const QStringList& names) { return names.join(u' ').toStdString(); }

// The picture is there as the program's own file: a regular file of this user with a
// single name, a bitmap that reads back.
void ExpectOwnPicture(const QString& path) {
  struct stat st {};
  ASSERT_TRUE(LinkStat(path, st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_FALSE(LoadBitmap(path).isNull());
}

// The program with the fixed page chosen in the print window.
struct PreviewProgram : Program {
  PreviewProgram() {
    Print("2024", "3");
    f5().LayoutClick(MenuGroup::PNT3, 0);
  }
  PreviewWindow& f6() { return app->form6(); }
  void Preview() { f5().Command13Click(); }
  void Back() { f6().Command1Click(); }
};

void ExpectPreviewShown(PreviewProgram& p) {
  EXPECT_TRUE(p.f6().isVisible());
  EXPECT_FALSE(p.f5().isVisible());
  EXPECT_TRUE(p.dialogs.shown.empty());
}

void ExpectPreviewFailBox(const ScriptedDialogs& dialogs) {
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].title, kPreviewFailTitle);
  EXPECT_EQ(dialogs.shown[0].text, PreviewFailText());
  EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Warning);
}

// What stands under the picture's name before a preview, and how to see afterwards
// that the thing it led to was left alone. An fd opened before the preview lets the
// check look at a file that no longer has a name.
struct Occupant {
  const char* what;
  std::function<bool(const test::WorkDir&)> make;
  std::function<void(const test::WorkDir&, int fd)> untouched;
  const char* keep = nullptr;  // the file opened for the check, if any
};

void SameBytes(const test::WorkDir& dir, const char* name) { EXPECT_EQ(dir.Read(QString::fromLatin1(name)), kOther); }

void ExpectDevice(const char* path) {
  struct stat st {};
  ASSERT_EQ(::lstat(path, &st), 0) << path;
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << path;
}

QByteArray ReadFd(int fd) {
  QByteArray bytes(4096, '\0');
  const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
  bytes.truncate(n < 0 ? 0 : qsizetype(n));
  return bytes;
}

TEST(PreviewPicture, WhatElseStandsUnderItsNameIsReplacedNeverWrittenThrough) {
  auto link = [](const char* target) {
    return [target](const test::WorkDir& dir) { return QFile::link(QString::fromLatin1(target), dir.file(kPicture)); };
  };
  const Occupant cases[] = {
      {"a link to another file",
       [](const test::WorkDir& dir) {
         dir.Write("notes.txt", kOther);
         return QFile::link("notes.txt", dir.file(kPicture));
       },
       [](const test::WorkDir& dir, int) { SameBytes(dir, "notes.txt"); }},
      {"a link by full path to a file in another folder",
       [](const test::WorkDir& dir) {
         if (!QDir(dir.path()).mkdir("keep")) return false;
         dir.Write("keep/notes.txt", kOther);
         return QFile::link(dir.file("keep/notes.txt"), dir.file(kPicture));
       },
       [](const test::WorkDir& dir, int) {
         SameBytes(dir, "keep/notes.txt");
         EXPECT_EQ(Listed(QDir(dir.file("keep")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)),
                   "notes.txt");
       }},
      {"a dangling link", link("absent.bmp"),
       [](const test::WorkDir& dir, int) { EXPECT_FALSE(QFileInfo::exists(dir.file("absent.bmp"))); }},
      {"a link to a folder",
       [](const test::WorkDir& dir) { return QDir(dir.path()).mkdir("pictures") && QFile::link("pictures", dir.file(kPicture)); },
       [](const test::WorkDir& dir, int) {
         EXPECT_TRUE(QDir(dir.file("pictures")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
       }},
      {"a link to a device that is always full", link("/dev/full"),
       [](const test::WorkDir&, int) { ExpectDevice("/dev/full"); }},
      {"a link to a device that keeps nothing", link("/dev/null"),
       [](const test::WorkDir&, int) { ExpectDevice("/dev/null"); }},
      {"a hard link to another file",
       [](const test::WorkDir& dir) {
         dir.Write("notes.txt", kOther);
         return ::link(Name(dir.file("notes.txt")).constData(), Name(dir.file(kPicture)).constData()) == 0;
       },
       [](const test::WorkDir& dir, int) {
         SameBytes(dir, "notes.txt");
         struct stat st {};
         ASSERT_TRUE(LinkStat(dir.file("notes.txt"), st));
         EXPECT_EQ(st.st_nlink, 1u);  // its other name is gone, the file is not
       }},
      {"a FIFO", [](const test::WorkDir& dir) { return ::mkfifo(Name(dir.file(kPicture)).constData(), 0600) == 0; },
       [](const test::WorkDir&, int) {}},
      {"another user's file",
       [](const test::WorkDir& dir) {
         dir.Write(kPicture, kOther);
         return ::chown(Name(dir.file(kPicture)).constData(), 4242, 4242) == 0;
       },
       [](const test::WorkDir&, int fd) {
         EXPECT_EQ(ReadFd(fd), kOther);
         struct stat st {};
         ASSERT_EQ(::fstat(fd, &st), 0);
         EXPECT_EQ(st.st_uid, 4242u);
         EXPECT_EQ(st.st_nlink, 0u);  // replaced: only the open file holds it
       },
       "Form7Pic.jpg"},
  };
  for (const Occupant& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewProgram p;
    if (!c.make(p.dir)) {
      if (::geteuid() != 0 && std::strcmp(c.what, "another user's file") == 0) continue;  // only root gives files away
      FAIL() << "cannot make " << c.what << ": " << std::strerror(errno);
    }
    int fd = -1;
    if (c.keep) {
      fd = ::open(Name(p.dir.file(QString::fromLatin1(c.keep))).constData(), O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
    }
    {
      test::Watchdog watchdog(120, "the picture file step");
      p.Preview();
    }
    ExpectPreviewShown(p);
    ExpectOwnPicture(p.dir.file(kPicture));
    EXPECT_EQ(Leftovers(p.dir.Entries()), "");
    c.untouched(p.dir, fd);
    if (fd >= 0) ::close(fd);
  }
}

TEST(PreviewPicture, ItsOwnFileIsWrittenInPlaceAndCutToLength) {
  struct Case {
    const char* what;
    qint64 before;  // bytes of an own file there first; -1: an earlier preview's picture
  };
  const Case cases[] = {
      {"an earlier preview's picture", -1},
      {"a short file of this user", 10},
      {"a file of this user longer than the picture", 9 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewProgram p;
    if (c.before < 0) {
      p.Preview();
      ASSERT_TRUE(p.f6().isVisible());
      p.Back();
    } else {
      p.dir.Write(kPicture, QByteArray(c.before, 'x'));
    }
    struct stat before {}, after {};
    ASSERT_TRUE(LinkStat(p.dir.file(kPicture), before));
    p.Preview();
    ExpectPreviewShown(p);
    ASSERT_TRUE(LinkStat(p.dir.file(kPicture), after));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    const QByteArray bytes = p.dir.Read(kPicture);
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), "BM");
    EXPECT_EQ(bytes.size(), qFromLittleEndian<quint32>(bytes.constData() + 2));  // no tail of the old bytes
    EXPECT_EQ(Leftovers(p.dir.Entries()), "");
  }
}

// The picture is written in place only when the file opened is still its own with one
// name: what changes between the check and the open (made to happen there through the
// file layer's seam) is not written through, and a new picture takes the name.
TEST(PreviewPicture, WhatChangesBetweenTheCheckAndTheOpenIsNotWrittenThrough) {
  struct Case {
    const char* what;
    std::function<bool(const test::WorkDir&)> change;
  };
  const Case cases[] = {
      {"a second name made",
       [](const test::WorkDir& dir) {
         return ::link(Name(dir.file(kPicture)).constData(), Name(dir.file("notes.txt")).constData()) == 0;
       }},
      {"given to another user",
       [](const test::WorkDir& dir) { return ::chown(Name(dir.file(kPicture)).constData(), 4242, 4242) == 0; }},
  };
  QImage page(40, 30, QImage::Format_RGB32);
  page.fill(Qt::white);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (::geteuid() != 0 && std::strcmp(c.what, "given to another user") == 0) continue;  // only root gives files away
    test::WorkDir dir;
    const QString path = dir.file(kPicture);
    dir.Write(kPicture, kOther);
    // Held open, the old file is seen whatever its names.
    const int fd = ::open(Name(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    bool changed = false;
    seams::afterCheck = [&] {
      if (std::exchange(changed, true)) return;
      EXPECT_TRUE(c.change(dir)) << std::strerror(errno);
    };
    const bool saved = SaveBitmap(page, path);
    seams::afterCheck = nullptr;
    EXPECT_TRUE(changed);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFd(fd), kOther);
    ::close(fd);
    ExpectOwnPicture(path);
    EXPECT_EQ(LoadBitmap(path).convertToFormat(QImage::Format_RGB32), page);
    EXPECT_EQ(Leftovers(dir.Entries()), "");
  }
}

TEST(PreviewPicture, AFolderUnderItsNameIsAFailureAndKeepsWhatItHolds) {
  for (bool holdsAFile : {false, true}) {
    SCOPED_TRACE(holdsAFile ? "a folder holding a file" : "an empty folder");
    PreviewProgram p;
    ASSERT_TRUE(QDir(p.dir.path()).mkdir(kPicture));
    if (holdsAFile) p.dir.Write(kPicture + "/mine.txt", kOther);
    p.Preview();
    ExpectPreviewFailBox(p.dialogs);
    EXPECT_TRUE(p.f5().isVisible());
    EXPECT_FALSE(p.f6().isVisible());
    EXPECT_TRUE(QFileInfo(p.dir.file(kPicture)).isDir());
    if (holdsAFile) {
      EXPECT_EQ(p.dir.Read(kPicture + "/mine.txt"), kOther);
    }
    EXPECT_EQ(Leftovers(p.dir.Entries()), "");
  }
}

TEST(PreviewPicture, APictureThatDoesNotFitIsRemovedAndToldAndTheNextOneShows) {
  for (bool tmpfs : {true, false}) {
    for (bool ownFileFirst : {false, true}) {
      for (qint64 room : {qint64(0), qint64(64 * 1024)}) {
        // Room for the program's files and a few pictures when not squeezed.
        CrampedDir dir(tmpfs, 48);
        if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
        RecordProperty(tmpfs ? "tmpfs" : "limit", dir.how().toStdString());
        if (tmpfs && dir.way() != CrampedDir::Way::FullFileSystem) continue;  // the limit comes next
        SCOPED_TRACE(dir.how().toStdString() + (ownFileFirst ? ", over its own file" : ", a new file") +
                     ", room " + std::to_string(room));
        for (const char* f : {"Saizitsu.dat", "Kyuzitsu.dat", "Formdata.dat", "GUIDE.bmp", "YMDSEKROK.txt"})
          dir.CopyData(f);
        const QStringList names = dir.Names();
        test::Session s;
        s.Print("2024", "3");
        s.f5().LayoutClick(MenuGroup::PNT3, 0);
        if (ownFileFirst) dir.Write(kPicture, "BM");

        dir.Squeeze(room);
        s.f5().Command13Click();
        dir.Release();
        ExpectPreviewFailBox(s.dialogs);
        EXPECT_TRUE(s.f5().isVisible());
        EXPECT_FALSE(s.app->form6().isVisible());
        EXPECT_EQ(Listed(dir.Names()), Listed(names));  // no picture, no temporary file

        s.f5().Command13Click();
        EXPECT_TRUE(s.app->form6().isVisible());
        EXPECT_EQ(s.dialogs.shown.size(), 1u);
        ExpectOwnPicture(dir.file(kPicture));
        EXPECT_EQ(Leftovers(dir.Names()), "");
      }
    }
  }
}

// ---- reading it back -----------------------------------------------------------

QImage SmallPage() {
  QImage img(37, 5, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixel(3, 1, qRgb(255, 0, 255));
  img.setPixel(36, 4, qRgb(0, 0, 255));
  return img;
}

// The program's own bitmap of the small page, its size fields changed where given.
QByteArray OwnBitmap(std::optional<qint32> width = {}, std::optional<qint32> height = {}) {
  test::WorkDir scratch;
  EXPECT_TRUE(SaveBitmap(SmallPage(), scratch.file("page.bmp")));
  QByteArray bytes = scratch.Read("page.bmp");
  if (width) qToLittleEndian(*width, bytes.data() + 18);
  if (height) qToLittleEndian(*height, bytes.data() + 22);
  return bytes;
}

// The small page as Qt writes it: 24 bits, rows from the bottom up.
QByteArray QtBitmap() {
  test::WorkDir scratch;
  EXPECT_TRUE(SmallPage().save(scratch.file("page.bmp"), "BMP"));
  const QByteArray bytes = scratch.Read("page.bmp");
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
  EXPECT_GT(qFromLittleEndian<qint32>(bytes.constData() + 22), 0);
  return bytes;
}

bool WriteAt(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(PreviewPicture, ReadingBackTakesOnlyRegularFilesAndOnlyWhatTheyHold) {
  struct Case {
    const char* what;
    std::function<bool(const test::WorkDir&, const QString& path)> make;
    bool reads;  // the small page comes back
  };
  const Case cases[] = {
      {"the program's own bitmap", [](auto&, const QString& f) { return WriteAt(f, OwnBitmap()); }, true},
      {"the program's own bitmap with bytes after it",
       [](auto&, const QString& f) { return WriteAt(f, OwnBitmap() + QByteArray(1000, 'z')); }, true},
      {"a bottom-up 24-bit bitmap", [](auto&, const QString& f) { return WriteAt(f, QtBitmap()); }, true},
      {"a height of -2^31", [](auto&, const QString& f) { return WriteAt(f, OwnBitmap(1, INT_MIN)); }, false},
      {"a width of -2^31", [](auto&, const QString& f) { return WriteAt(f, OwnBitmap(INT_MIN, -1)); }, false},
      {"a huge image claimed by a few bytes",
       [](auto&, const QString& f) { return WriteAt(f, OwnBitmap(30000, -30000).left(100)); }, false},
      {"the rows cut short", [](auto&, const QString& f) { return WriteAt(f, OwnBitmap().chopped(37 * 4 + 1)); },
       false},
      {"the last byte missing", [](auto&, const QString& f) { return WriteAt(f, OwnBitmap().chopped(1)); }, false},
      {"the headers cut short", [](auto&, const QString& f) { return WriteAt(f, OwnBitmap().left(30)); }, false},
      {"an empty file", [](auto&, const QString& f) { return WriteAt(f, QByteArray()); }, false},
      {"a 24-bit bitmap claiming a huge image",
       [](auto&, const QString& f) {
         QByteArray b = QtBitmap();
         qToLittleEndian<qint32>(20000, b.data() + 18);
         qToLittleEndian<qint32>(20000, b.data() + 22);
         return WriteAt(f, b);
       },
       false},
      {"a 24-bit bitmap claiming more pixels than its bytes",
       [](auto&, const QString& f) {
         QByteArray b = QtBitmap();
         qToLittleEndian<qint32>(1000, b.data() + 18);
         qToLittleEndian<qint32>(1000, b.data() + 22);
         return WriteAt(f, b);
       },
       false},
      {"a 24-bit bitmap in a file beyond the bound",
       [](auto&, const QString& f) {
         // Sparse: 300 MiB that take no room.
         return WriteAt(f, QtBitmap()) && ::truncate(Name(f).constData(), off_t(300) << 20) == 0;
       },
       false},
      {"a link to the program's own bitmap",
       [](const test::WorkDir& dir, const QString& f) {
         return WriteAt(dir.file("real.bmp"), OwnBitmap()) && QFile::link("real.bmp", f);
       },
       false},
      {"a FIFO", [](auto&, const QString& f) { return ::mkfifo(Name(f).constData(), 0600) == 0; }, false},
      {"a folder", [](const test::WorkDir& dir, const QString&) { return QDir(dir.path()).mkdir(kPicture); }, false},
      {"a missing file", [](auto&, const QString&) { return true; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::WorkDir dir;
    const QString path = dir.file(kPicture);
    ASSERT_TRUE(c.make(dir, path)) << std::strerror(errno);
    QImage img;
    {
      test::Watchdog watchdog(60, "the picture file step");
      img = LoadBitmap(path);
    }
    if (c.reads)
      EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), SmallPage());
    else
      EXPECT_TRUE(img.isNull());
  }
}

TEST(PreviewPicture, ReadingBackRefusesADeviceThatNeverEnds) {
  test::WorkDir dir;
  const QString path = dir.file(kPicture);
  // A device like /dev/zero under the picture's name: only root may make one.
  if (::mknod(Name(path).constData(), S_IFCHR | 0600, makedev(1, 5)) != 0)
    GTEST_SKIP() << "cannot make a device here: " << std::strerror(errno);
  test::Watchdog watchdog(60, "the picture file step");
  EXPECT_TRUE(LoadBitmap(path).isNull());
}

// The largest memory this process has held, in KiB.
long PeakKiB() {
  rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Reads the picture back in a child of its own, so that the peak memory measures this
// read alone: no image, and at most mostKiB more memory held.
void ExpectNoImageWithin(const QString& path, long mostKiB) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(60);
    const long before = PeakKiB();
    const bool isNull = LoadBitmap(path).isNull();
    const long grown = PeakKiB() - before;
    ::_exit(!isNull ? 2 : grown > mostKiB ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended on signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 2) << "an image came back";
  EXPECT_NE(WEXITSTATUS(status), 3) << "the read took more than " << mostKiB << " KiB";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PreviewPicture, AClaimBeyondTheFileGetsNoImageMade) {
  // 4096 x 4096 claimed (64 MiB of rows), 48 MiB of them there: an image made before
  // the size check takes the memory the read fills.
  test::WorkDir dir;
  const qint64 held = qint64(48) << 20;
  {
    QFile f(dir.file(kPicture));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(OwnBitmap(4096, -4096).left(54)), 54);
    const QByteArray row(4096 * 4, '\x7f');
    for (qint64 done = 0; done < held; done += row.size()) ASSERT_EQ(f.write(row), row.size());
  }
  ExpectNoImageWithin(dir.file(kPicture), (held >> 10) / 2);
}

TEST(PreviewPicture, APictureBeyondTheBoundGetsNoImageMade) {
  // 32768 x 2049 in 32 bits is 128 KiB more than 256 MiB of rows, every byte of them in
  // the file (sparse, so they take no room): no image is made to read them into.
  test::WorkDir dir;
  const qint64 rows = qint64(32768) * 4 * 2049;
  {
    QByteArray head = OwnBitmap(32768, -2049).left(54);
    qToLittleEndian<quint32>(quint32(54 + rows), head.data() + 2);
    qToLittleEndian<quint32>(quint32(rows), head.data() + 34);
    QFile f(dir.file(kPicture));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(head), 54);
    ASSERT_TRUE(f.flush());
    ASSERT_EQ(::ftruncate(f.handle(), off_t(54 + rows)), 0);
  }
  ExpectNoImageWithin(dir.file(kPicture), long(rows >> 10) / 2);
}

}  // namespace
}  // namespace tk
