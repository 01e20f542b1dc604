#include "app/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr int kSuffixLength = 6;
const char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// What a temporary file's name carries after the file's own name: no person names a
// copy of their own like this, so only such files are ever cleaned up.
const char kTempMark[] = ".tekarimo-";
// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

bool SuffixChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

QByteArray RandomSuffix() {
  QByteArray s;
  for (int i = 0; i < kSuffixLength; ++i)
    s += kSuffixChars[QRandomGenerator::global()->bounded(int(sizeof kSuffixChars) - 1)];
  return s;
}

QString Reason(const char* step, int error) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(step), QString::fromLocal8Bit(std::strerror(error)));
}

// The folder part of a path as given ("." for a bare name) and its last part.
QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray BaseOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file a replacement of path writes: a link, or a chain of links, is followed to
// the file it names, whether that file exists or not; a relative link is read from
// its own folder. Empty with errno set when the chain loops or cannot be read.
std::optional<QByteArray> ResolveTarget(const QByteArray& path) {
  if (path.isEmpty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  QByteArray current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(current.constData(), &st) != 0) {
      if (errno == ENOENT) return current;  // the file to be made
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return current;
    QByteArray link(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(current.constData(), link.data(), size_t(link.size()));
    if (n < 0) return std::nullopt;
    if (n >= link.size()) {
      errno = ENAMETOOLONG;
      return std::nullopt;
    }
    link.truncate(n);
    if (link.isEmpty()) {
      errno = ENOENT;
      return std::nullopt;
    }
    // Joined as the system does: no ".." is folded away, since a folder may be a link.
    current = link.startsWith('/') ? link : FolderOf(current) + '/' + link;
  }
  errno = ELOOP;
  return std::nullopt;
}

// Whether this user may write the existing file: the system's own answer, and for the
// superuser, who passes every check, the file's mode must allow some writer too.
bool MayWrite(const QByteArray& name, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) return false;
  return ::geteuid() != 0 || (st.st_mode & 0222) != 0;
}

// Whether a new file may be made at name: its folder must be there.
bool FolderUsable(const QByteArray& name) {
  struct stat st {};
  if (::stat(FolderOf(name).constData(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  errno = ENOTDIR;
  return false;
}

// The file a replacement of a path writes, and what it is now.
struct Target {
  QByteArray name;
  bool exists = false;
  struct stat old {};
};

// The file a replacement of path writes where this user may write it: an existing file
// it may write, or a new one in a folder that is there. Empty with errno set otherwise.
std::optional<Target> WritableTarget(const QString& path) {
  const std::optional<QByteArray> name = ResolveTarget(QFile::encodeName(path));
  if (!name) return std::nullopt;
  Target t{*name};
  t.exists = ::stat(t.name.constData(), &t.old) == 0;
  if (t.exists && !MayWrite(t.name, t.old)) {
    errno = EACCES;
    return std::nullopt;
  }
  if (!t.exists && (errno != ENOENT || !FolderUsable(t.name))) return std::nullopt;
  return t;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes all of bytes, going on after short writes; false with errno set otherwise.
bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

bool LockFile(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether name still leads to the file open at fd.
bool NameLeadsTo(const QByteArray& name, int fd) {
  struct stat byName {}, byFd {};
  return ::lstat(name.constData(), &byName) == 0 && ::fstat(fd, &byFd) == 0 && SameFile(byName, byFd);
}

QByteArray TempName(const QByteArray& target) {
  const QByteArray folder = FolderOf(target);
  const QByteArray name = '.' + BaseOf(target) + kTempMark + RandomSuffix();
  return folder == "." && !target.startsWith("./") ? name : (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// Gives the file open at fd the owner and group of old, or as much of them as the
// system allows: a writer who is not the owner keeps the group where it is a member.
void TakeOwnership(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  ::fchown(fd, uid_t(-1), old.st_gid);
}

// Removes name when it is a regular file of this user that nobody holds locked; the
// lock is held from the check to the removal, so a save still being written is kept.
bool RemoveIfUnlocked(const QByteArray& name) {
  int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool removed = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && LockFile(fd, LOCK_EX | LOCK_NB) &&
      NameLeadsTo(name, fd))
    removed = ::unlink(name.constData()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why) {
  auto fail = [why](const char* step, int error) {
    if (why) *why = Reason(step, error);
    return false;
  };

  const std::optional<Target> target = WritableTarget(path);
  if (!target) return fail("open", errno);
  const QByteArray& finalName = target->name;
  const mode_t mode = target->exists ? (target->old.st_mode & 07777) : NewFileMode();

  // The temporary file is locked from its first moment to the rename, so a start's
  // clean-up in another instance leaves it alone. Should a clean-up have removed it
  // between its making and its locking, its name no longer leads to it: a new one is
  // made.
  QByteArray tempName;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempName = TempName(finalName);
    fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) return fail("open", errno);
      continue;
    }
    if (!LockFile(fd, LOCK_EX)) {
      const int error = errno;
      ::close(fd);
      ::unlink(tempName.constData());
      return fail("flock", error);
    }
    if (!NameLeadsTo(tempName, fd)) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return fail("open", EEXIST);

  // The lock belongs to the open file, which lockFd keeps open past fd's checked close.
  const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  auto abandon = [&](const char* step) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.constData());
    if (lockFd >= 0) ::close(lockFd);
    return fail(step, error);
  };
  if (lockFd < 0) return abandon("dup");
  if (!WriteAll(fd, bytes)) return abandon("write");
  if (target->exists) TakeOwnership(fd, target->old);
  if (::fchmod(fd, mode) != 0) return abandon("fchmod");
  if (::fsync(fd) != 0) return abandon("fsync");
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close");
  if (::rename(tempName.constData(), finalName.constData()) != 0) return abandon("rename");
  ::close(lockFd);

  // Make the new name itself durable; a folder that cannot be synced still holds
  // either the old or the new file whole.
  const int dfd = ::open(FolderOf(finalName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

QString TempFileName(const QString& path) { return QFile::decodeName(TempName(QFile::encodeName(path))); }

bool IsTempFileOf(const QString& name, const QString& file) {
  const QString head = u'.' + file + QLatin1String(kTempMark);
  if (name.size() != head.size() + kSuffixLength || !name.startsWith(head)) return false;
  for (QChar c : name.right(kSuffixLength))
    if (!SuffixChar(c)) return false;
  return true;
}

bool MayReplace(const QString& path) { return WritableTarget(path).has_value(); }

int RemoveStrayTempFiles(const QString& dir, const QStringList& files) {
  const QString folderPath = dir.isEmpty() ? QStringLiteral(".") : dir;
  int removed = 0;
  // Each file's leftovers lie beside the file it names: the file itself, or where its
  // link leads.
  QList<QPair<QString, QString>> places;  // folder, file name
  for (const QString& file : files) {
    places.append({folderPath, file});
    const std::optional<QByteArray> target = ResolveTarget(QFile::encodeName(QDir(folderPath).filePath(file)));
    if (!target) continue;
    const QPair<QString, QString> there{QFile::decodeName(FolderOf(*target)), QFile::decodeName(BaseOf(*target))};
    if (QFileInfo(there.first).canonicalFilePath() != QFileInfo(folderPath).canonicalFilePath() ||
        there.second != file)
      places.append(there);
  }
  for (const auto& [folderName, file] : places) {
    const QDir folder(folderName);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names)
      if (IsTempFileOf(name, file) && RemoveIfUnlocked(QFile::encodeName(folder.filePath(name)))) ++removed;
  }
  return removed;
}

}  // namespace tk
