#include "files/file_replace.h"

#include "files/unique_fd.h"

#include <QFile>
#include <QRandomGenerator>
#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tk {

namespace {

constexpr int kSuffixLength = 6;
const char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// What a temporary file's name carries after the file's own name: no person names a
// copy of their own like this, so only such files are ever cleaned up.
const char kTempMark[] = ".tekarimo-";
// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;
// The longest name a folder entry may have, in bytes.
constexpr qsizetype kNameMax = NAME_MAX;
// What a temporary name adds to the file's name: the leading dot, the mark, the suffix.
constexpr qsizetype kTempExtra = 1 + qsizetype(sizeof kTempMark - 1) + kSuffixLength;

using Fd = UniqueFd;

bool SuffixChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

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

// The file's name as its temporary name carries it: cut, where it must be, before a
// character rather than inside one, so that the temporary name fits a folder entry.
QByteArray TempBase(const QByteArray& name) {
  const qsizetype room = kNameMax - kTempExtra;
  if (name.size() <= room) return name;
  qsizetype cut = room;
  // A UTF-8 character is at most four bytes: back off over at most three that go on one.
  for (int back = 0; back < 3 && cut > 0 && (uchar(name[cut]) & 0xC0) == 0x80; ++back) --cut;
  return name.left(cut);
}

QByteArray TempName(const QByteArray& name) { return '.' + TempBase(name) + kTempMark + RandomSuffix(); }

bool IsTempNameOf(const QByteArray& entry, const QByteArray& file) {
  const QByteArray head = '.' + TempBase(file) + kTempMark;
  if (entry.size() != head.size() + kSuffixLength || !entry.startsWith(head)) return false;
  for (char c : entry.right(kSuffixLength))
    if (!SuffixChar(c)) return false;
  return true;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// In a sticky folder that others may write (like /tmp) an entry is used only when it
// belongs to this user or to the folder's owner, for links and files alike, as the
// system's protected_symlinks and protected_regular rules have it.
bool Trusted(int folder, const struct stat& entry) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return false;
  if ((dir.st_mode & S_ISVTX) == 0 || (dir.st_mode & S_IWOTH) == 0) return true;
  return entry.st_uid == ::geteuid() || entry.st_uid == dir.st_uid;
}

Fd OpenFolder(int at, const char* name) {
  return Fd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The parts of a path, last first; one that ends in a slash names a folder, kept as a
// last ".".
std::vector<QByteArray> PartsLastFirst(const QByteArray& path) {
  std::vector<QByteArray> parts;
  if (path.endsWith('/')) parts.push_back(QByteArrayLiteral("."));
  const QList<QByteArray> split = path.split('/');
  for (auto it = split.crbegin(); it != split.crend(); ++it)
    if (!it->isEmpty()) parts.push_back(*it);
  return parts;
}

// A name in a folder held open.
struct Place {
  Fd folder;  // a path-only descriptor
  QByteArray name;
};

// Where path leads, from the folder start: the folder of the last part and its name,
// found one part at a time as the system would, every link followed (up to the
// system's count) by its text, whether the file it names exists or not. A link that
// another user left in a shared sticky folder is not followed. Empty with errno set
// when a link loops, cannot be read or may not be followed, a folder on the way is
// missing, or the path names a folder.
std::optional<Place> Resolve(int start, const QByteArray& path) {
  if (path.isEmpty()) {
    errno = ENOENT;
    return std::nullopt;
  }
  Fd folder = OpenFolder(path.startsWith('/') ? AT_FDCWD : start, path.startsWith('/') ? "/" : ".");
  if (!folder) return std::nullopt;
  std::vector<QByteArray> todo = PartsLastFirst(path);
  int links = 0;
  while (!todo.empty()) {
    const QByteArray part = std::move(todo.back());
    todo.pop_back();
    const bool last = todo.empty();
    if (last && (part == "." || part == "..")) {
      errno = EISDIR;
      return std::nullopt;
    }
    if (part == ".") continue;
    struct stat st {};
    if (::fstatat(folder.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) return Place{std::move(folder), part};
      return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
      if (++links > kMaxLinks) {
        errno = ELOOP;
        return std::nullopt;
      }
      if (!Trusted(folder.get(), st)) {
        errno = EACCES;
        return std::nullopt;
      }
      QByteArray text(PATH_MAX, Qt::Uninitialized);
      const ssize_t n = ::readlinkat(folder.get(), part.constData(), text.data(), size_t(text.size()));
      if (n < 0) return std::nullopt;
      if (n >= text.size()) {
        errno = ENAMETOOLONG;
        return std::nullopt;
      }
      text.truncate(n);
      if (text.isEmpty()) {
        errno = ENOENT;
        return std::nullopt;
      }
      // A relative link goes on from its own folder; no ".." is folded away, since a
      // folder on the way may itself be a link.
      if (text.startsWith('/')) {
        folder = OpenFolder(AT_FDCWD, "/");
        if (!folder) return std::nullopt;
      }
      for (QByteArray& p : PartsLastFirst(text)) todo.push_back(std::move(p));
      continue;
    }
    if (last) return Place{std::move(folder), part};
    Fd next = OpenFolder(folder.get(), part.constData());
    if (!next) return std::nullopt;
    folder = std::move(next);
  }
  errno = EISDIR;  // nothing but the folder itself
  return std::nullopt;
}

// The file a replacement of a path writes, and what it is now.
struct Target {
  Place place;
  bool exists = false;
  struct stat old {};
};

// Whether this user may replace the existing file: a regular file the system lets it
// write, one it may use in a shared sticky folder, and for the superuser, who passes
// every check, a mode that allows some writer.
bool MayWrite(const Target& t) {
  if (!S_ISREG(t.old.st_mode) || !Trusted(t.place.folder.get(), t.old)) return false;
  if (::faccessat(t.place.folder.get(), t.place.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  return ::geteuid() != 0 || (t.old.st_mode & 0222) != 0;
}

// The file a replacement of path writes where this user may write it: an existing file
// it may write, or a new one in a folder that is there. Empty with errno set otherwise.
std::optional<Target> WritableTarget(const QString& path) {
  std::optional<Place> place = Resolve(AT_FDCWD, QFile::encodeName(path));
  if (!place) return std::nullopt;
  Target t{std::move(*place)};
  if (::fstatat(t.place.folder.get(), t.place.name.constData(), &t.old, AT_SYMLINK_NOFOLLOW) == 0) {
    t.exists = true;
    if (!MayWrite(t)) {
      errno = EACCES;
      return std::nullopt;
    }
  } else if (errno != ENOENT) {
    return std::nullopt;
  }
  return t;
}

// Opens an existing entry without following a link or waiting on it: for reading, or
// for writing where this user may only write it.
Fd OpenEntry(int folder, const QByteArray& name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  Fd fd(::openat(folder, name.constData(), O_RDONLY | kFlags));
  if (!fd && errno == EACCES) fd = Fd(::openat(folder, name.constData(), O_WRONLY | kFlags));
  return fd;
}

bool LockFile(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Whether name in folder still leads to the file open at fd.
bool NameLeadsTo(int folder, const QByteArray& name, int fd) {
  struct stat byName {}, byFd {};
  return ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 &&
         SameFile(byName, byFd);
}

// Gives the file open at fd the owner and group of old, or as much of them as the
// system allows: a writer who is not the owner keeps the group where it is a member.
void TakeOwnership(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  ::fchown(fd, uid_t(-1), old.st_gid);
}

// Gives the file open at to the access of the old file open at from: its extended
// attributes as far as the system allows, then its mode and access list, which must
// be carried whole, then its set-id and sticky bits, which the access list leaves out.
bool TakeAccess(int from, const QByteArray& fromName, int to, const QByteArray& toName, const struct stat& old,
                const char** step) {
  ::attr_copy_fd(fromName.constData(), from, toName.constData(), to, nullptr, nullptr);
  *step = "acl";
  if (::perm_copy_fd(fromName.constData(), from, toName.constData(), to, nullptr) != 0) return false;
  *step = "fchmod";
  return (old.st_mode & 07000) == 0 || ::fchmod(to, old.st_mode & 07777) == 0;
}

// Removes name in folder when it is a regular file of this user that nobody holds
// locked; the lock is held from the check to the removal, so a save still being
// written is kept.
bool RemoveIfUnlocked(int folder, const QByteArray& name) {
  const Fd fd = OpenEntry(folder, name);
  if (!fd) return false;
  struct stat st {};
  return ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
         LockFile(fd.get(), LOCK_EX | LOCK_NB) && NameLeadsTo(folder, name, fd.get()) &&
         ::unlinkat(folder, name.constData(), 0) == 0;
}

// The names in a folder held open.
std::vector<QByteArray> EntriesOf(int folder) {
  std::vector<QByteArray> names;
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
  ::closedir(dir);
  return names;
}

// Makes a fresh temporary file for name in folder, with mode as open(2) takes it,
// locked from its first moment, so a start's clean-up in another instance leaves it
// alone while it is open. Should a clean-up have removed it between its making and its
// locking, its name no longer leads to it: a new one is made. Invalid, with errno and
// *step set, when none can be made; tempName gets its name.
Fd MakeLockedTemp(int folder, const QByteArray& name, mode_t mode, QByteArray& tempName, const char** step) {
  *step = "open";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = TempName(name);
    Fd fd(::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                   mode));
    if (!fd) {
      if (errno != EEXIST) return Fd();
      continue;
    }
    if (!LockFile(fd.get(), LOCK_EX)) {
      const int error = errno;
      ::unlinkat(folder, tempName.constData(), 0);
      *step = "flock";
      errno = error;
      return Fd();
    }
    if (NameLeadsTo(folder, tempName, fd.get())) return fd;
  }
  errno = EEXIST;
  return Fd();
}

// name in the folder of path, as a path.
QByteArray Beside(const QByteArray& path, const QByteArray& name) {
  const QByteArray folder = FolderOf(path);
  if (folder == "." && !path.startsWith("./")) return name;
  return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why) {
  auto fail = [why](const char* step, int error) {
    if (why) *why = Reason(step, error);
    return false;
  };

  std::optional<Target> target = WritableTarget(path);
  if (!target) return fail("open", errno);
  const int folder = target->place.folder.get();
  const QByteArray& name = target->place.name;

  // The old file, held open: its access is read from it, and it must be the file checked.
  Fd old;
  if (target->exists) {
    old = OpenEntry(folder, name);
    struct stat st {};
    if (!old || ::fstat(old.get(), &st) != 0) return fail("open", errno);
    if (!SameFile(st, target->old) || !S_ISREG(st.st_mode)) return fail("open", EAGAIN);
    target->old = st;
  }

  // The temporary file is locked to the rename. The copy of an existing file stays
  // private until it has that file's access; a new file gets what the system gives any
  // new file in the folder.
  QByteArray tempName;
  const char* step = "";
  Fd fd = MakeLockedTemp(folder, name, target->exists ? 0600 : 0666, tempName, &step);
  if (!fd) return fail(step, errno);

  // The lock belongs to the open file, which lock keeps open past fd's checked close.
  const Fd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  auto abandon = [&](const char* step) {
    const int error = errno;
    fd.Close();
    ::unlinkat(folder, tempName.constData(), 0);
    return fail(step, error);
  };
  if (!lock) return abandon("dup");
  if (!WriteAll(fd.get(), bytes.constData(), bytes.size())) return abandon("write");
  if (target->exists) {
    TakeOwnership(fd.get(), target->old);
    if (!TakeAccess(old.get(), name, fd.get(), tempName, target->old, &step)) return abandon(step);
  }
  if (::fsync(fd.get()) != 0) return abandon("fsync");
  if (!fd.Close()) return abandon("close");
  if (::renameat(folder, tempName.constData(), folder, name.constData()) != 0) return abandon("rename");

  // Make the new name itself durable; a folder that cannot be synced still holds
  // either the old or the new file whole.
  const Fd sync(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (sync) ::fsync(sync.get());
  return true;
}

QString TempFileName(const QString& path) {
  const QByteArray p = QFile::encodeName(path);
  return QFile::decodeName(Beside(p, TempName(BaseOf(p))));
}

UniqueFd CreateTempFile(const QString& path, mode_t mode, QByteArray* tempPath) {
  const QByteArray p = QFile::encodeName(path);
  const Fd folder(::open(FolderOf(p).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!folder) return Fd();
  QByteArray tempName;
  const char* step = "";
  Fd fd = MakeLockedTemp(folder.get(), BaseOf(p), mode, tempName, &step);
  if (fd && tempPath) *tempPath = Beside(p, tempName);
  return fd;
}

bool IsTempFileOf(const QString& name, const QString& file) {
  return IsTempNameOf(QFile::encodeName(name), QFile::encodeName(file));
}

bool MayReplace(const QString& path) { return WritableTarget(path).has_value(); }

int RemoveStrayTempFiles(const QString& dir, const QStringList& files) {
  const QByteArray dirName = dir.isEmpty() ? QByteArrayLiteral(".") : QFile::encodeName(dir);
  const Fd here(::open(dirName.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!here) return 0;
  struct stat hereStat {};
  if (::fstat(here.get(), &hereStat) != 0) return 0;

  // Each file's leftovers lie beside the file it names: the file itself, or where its
  // link leads, where that link may be followed.
  std::vector<Place> places;
  for (const QString& file : files) {
    const QByteArray name = QFile::encodeName(file);
    places.push_back({OpenFolder(here.get(), "."), name});
    std::optional<Place> target = Resolve(here.get(), name);
    struct stat there {};
    if (target && ::fstat(target->folder.get(), &there) == 0 && (!SameFile(there, hereStat) || target->name != name))
      places.push_back(std::move(*target));
  }
  int removed = 0;
  for (const Place& place : places) {
    if (!place.folder) continue;
    for (const QByteArray& entry : EntriesOf(place.folder.get()))
      if (IsTempNameOf(entry, place.name) && RemoveIfUnlocked(place.folder.get(), entry)) ++removed;
  }
  return removed;
}

}  // namespace tk
