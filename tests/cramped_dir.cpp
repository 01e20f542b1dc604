/*
 * Implements a test folder that can be made to run out of room. The constructor first tries to
 * mount a small tmpfs over the folder in a private mount namespace. Failing that, it records the
 * current RLIMIT_FSIZE values so they can be lowered later. Squeeze then fills the tmpfs with a
 * filler file or lowers the soft limit, and Release undoes either. The destructor releases and,
 * for the tmpfs, detaches the mount. how_ holds the chosen way or the reasons for failing as text.
 */
#include "cramped_dir.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace tk::test {

namespace {

const char kFiller[] = ".cramped-filler";

// Reads errno, so it must be called straight after the failing system call, before anything else
// can change errno.
QString Failed(const char* what) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

}  // namespace

CrampedDir::CrampedDir(bool allowTmpfs, int tmpfsMegabytes) {
  QString tmpfsWhyNot = QStringLiteral("not tried");
  if (allowTmpfs) {
    // On success MountTmpfs has already set way_ and how_.
    if (MountTmpfs(tmpfsMegabytes)) return;
    // MountTmpfs left its failure reason in how_; it is kept here for the combined message.
    tmpfsWhyNot = how_;
  }
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) {
    // way_ stays None here, so usable() is false and Squeeze and Release do nothing.
    how_ = QStringLiteral("no tmpfs (%1), no file-size limit (%2)").arg(tmpfsWhyNot, Failed("getrlimit"));
    return;
  }
  oldLimit_ = limit.rlim_cur;
  oldMax_ = limit.rlim_max;
  way_ = Way::FileSizeLimit;
  how_ = QStringLiteral("file-size limit (no tmpfs: %1)").arg(tmpfsWhyNot);
}

CrampedDir::~CrampedDir() {
  Release();
  if (way_ == Way::FullFileSystem) {
    // Moves the process's current directory off the tmpfs before the mount is lazily detached.
    QDir::setCurrent(QDir::rootPath());
    ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
  }
}

bool CrampedDir::MountTmpfs(int megabytes) {
  // The whole process shares one private namespace, made at the first use.
  static bool privateNamespace = false;
  // Once the namespace is made private, later objects skip straight to mounting.
  if (!privateNamespace) {
    if (::unshare(CLONE_NEWNS) != 0) {
      how_ = Failed("unshare(CLONE_NEWNS)");
      return false;
    }
    // Making every mount under / private keeps the tmpfs mount from propagating to mounts outside
    // this namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      how_ = Failed("mount --make-rprivate /");
      return false;
    }
    privateNamespace = true;
  }
  const QByteArray folder = QFile::encodeName(path());
  const QByteArray options = "size=" + QByteArray::number(megabytes) + "m,mode=0700";
  if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
    how_ = Failed("mount tmpfs");
    return false;
  }
  QDir::setCurrent(path());  // the new file system, not the folder beneath it
  way_ = Way::FullFileSystem;
  how_ = QStringLiteral("full tmpfs in a private mount namespace");
  return true;
}

void CrampedDir::Squeeze(qint64 room) {
  if (way_ == Way::FullFileSystem) {
    // O_APPEND and the lseek below make a second Squeeze add to the existing filler and count its
    // whole length.
    const int fd = ::open(QFile::encodeName(file(QString::fromLatin1(kFiller))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const QByteArray chunk(64 * 1024, 'f');
    qint64 size = ::lseek(fd, 0, SEEK_END);
    for (;;) {
      const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
      // The loop ends when write returns 0 or fails, which happens once the tmpfs is full.
      if (n <= 0) break;
      size += n;
    }
    if (room > 0) {
      // Drop the filler's partial last page first, then free whole pages.
      const qint64 keep = size / 4096 * 4096 - room;
      // Example: a 1000000-byte filler with room 8192 gives keep = 244 * 4096 - 8192 = 991232.
      // That frees the 576-byte tail and two whole pages. A negative keep empties the filler.
      [[maybe_unused]] const int cut = ::ftruncate(fd, keep > 0 ? keep : 0);
    }
    ::close(fd);
  } else if (way_ == Way::FileSizeLimit) {
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The hard limit is left at oldMax_, so Release can raise the soft limit again.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{rlim_t(room), rlim_t(oldMax_)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  squeezed_ = true;
}

void CrampedDir::Release() {
  // Without a Squeeze, or on a second call, there is nothing to undo.
  if (!squeezed_) return;
  squeezed_ = false;
  if (way_ == Way::FullFileSystem) {
    QFile::remove(file(QString::fromLatin1(kFiller)));
  } else if (way_ == Way::FileSizeLimit) {
    rlimit limit{rlim_t(oldLimit_), rlim_t(oldMax_)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
}

QStringList CrampedDir::Names() const {
  // QDir::Hidden is needed so that dot-files are listed; the filler is one of them and is removed
  // by name.
  QStringList names = QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  names.removeAll(QString::fromLatin1(kFiller));
  return names;
}

}  // namespace tk::test
