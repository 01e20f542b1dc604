#include "files/file_walk.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace tk {

namespace {

// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

UniqueFd OpenFolder(int at, const char* name) {
  return UniqueFd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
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

// The walk itself. With no last part given, every part is entered as a folder and the
// result is the folder reached, named ".".
std::optional<Place> WalkParts(int start, const QByteArray& path, std::optional<LastPart> lastPart, Refusal* why) {
  auto fail = [why](Refusal r) -> std::optional<Place> {
    if (why) *why = r;
    errno = r.error ? r.error : EACCES;
    return std::nullopt;
  };
  auto failErrno = [&fail] { return fail(Refusal::Errno(errno)); };

  const bool absolute = path.startsWith('/');
  UniqueFd folder = OpenFolder(absolute ? AT_FDCWD : start, absolute ? "/" : ".");
  if (!folder) return failErrno();
  std::vector<QByteArray> todo = PartsLastFirst(path);
  int links = 0;
  while (!todo.empty()) {
    const QByteArray part = std::move(todo.back());
    todo.pop_back();
    const bool last = lastPart && todo.empty();
    if (last && (part == "." || part == "..")) return fail(Refusal::Errno(EISDIR));
    if (part == ".") continue;
    struct stat st {};
    if (::fstatat(folder.get(), part.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT && last) return Place{std::move(folder), part};
      return failErrno();
    }
    if (S_ISLNK(st.st_mode) && !(last && *lastPart == LastPart::Keep)) {
      if (++links > kMaxLinks) return fail(Refusal::Errno(ELOOP));
      if (!Trusted(folder.get(), st)) return fail(Refusal::Because("a link of another user in a shared folder"));
      QByteArray text(PATH_MAX, Qt::Uninitialized);
      const ssize_t n = ::readlinkat(folder.get(), part.constData(), text.data(), size_t(text.size()));
      if (n < 0) return failErrno();
      if (n >= text.size()) return fail(Refusal::Errno(ENAMETOOLONG));
      text.truncate(n);
      if (text.isEmpty()) return fail(Refusal::Errno(ENOENT));
      // A relative link goes on from its own folder; no ".." is folded away, since a
      // folder on the way may itself be a link.
      if (text.startsWith('/')) {
        folder = OpenFolder(AT_FDCWD, "/");
        if (!folder) return failErrno();
      }
      for (QByteArray& p : PartsLastFirst(text)) todo.push_back(std::move(p));
      continue;
    }
    if (last) return Place{std::move(folder), part};
    UniqueFd next = OpenFolder(folder.get(), part.constData());
    if (!next) return failErrno();
    folder = std::move(next);
  }
  if (!lastPart) return Place{std::move(folder), QByteArrayLiteral(".")};
  return fail(Refusal::Errno(EISDIR));  // nothing but the folder itself
}

}  // namespace

QString Refusal::Text() const {
  return what ? QString::fromLatin1(what) : QString::fromLocal8Bit(std::strerror(error));
}

QString RefusalReason(const char* step, const Refusal& why) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(step), why.Text());
}

std::optional<Place> Walk(int start, const QByteArray& path, LastPart last, Refusal* why) {
  if (path.isEmpty()) {
    if (why) *why = Refusal::Errno(ENOENT);
    errno = ENOENT;
    return std::nullopt;
  }
  return WalkParts(start, path, last, why);
}

UniqueFd WalkToFolder(int start, const QByteArray& path, Refusal* why) {
  std::optional<Place> place = WalkParts(start, path.isEmpty() ? QByteArrayLiteral(".") : path, std::nullopt, why);
  return place ? std::move(place->folder) : UniqueFd();
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool NameLeadsTo(int folder, const QByteArray& name, int fd) {
  struct stat byName {}, byFd {};
  return ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 &&
         SameFile(byName, byFd);
}

bool Trusted(int folder, const struct stat& entry) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return false;
  if ((dir.st_mode & S_ISVTX) == 0 || (dir.st_mode & S_IWOTH) == 0) return true;
  return entry.st_uid == ::geteuid() || entry.st_uid == dir.st_uid;
}

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = ::getgroups(n, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

std::optional<Refusal> WriteRefusal(int folder, const QByteArray& name, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return Refusal::Because("not a regular file");
  if (!Trusted(folder, st)) return Refusal::Because("a file of another user in a shared folder");
  // Told as what they are: the system's own check says only "not permitted".
  struct statx sx {};
  if (::statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_MODE, &sx) == 0) {
    const auto flag = [&sx](quint64 attribute) {
      return (sx.stx_attributes_mask & attribute) != 0 && (sx.stx_attributes & attribute) != 0;
    };
    if (flag(STATX_ATTR_IMMUTABLE)) return Refusal::Because("the file is immutable");
    if (flag(STATX_ATTR_APPEND)) return Refusal::Because("the file is append-only");
  }
  if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return Refusal::Errno(errno);
  if (::geteuid() == 0) {
    if ((st.st_mode & 0222) == 0) return Refusal::Because("the file's mode lets nobody write it");
  } else if (!InGroup(st.st_gid)) {
    return Refusal::Because("the file's group is not one of this user's, so a save could not keep it");
  }
  return std::nullopt;
}

UniqueFd OpenChecked(int folder, const QByteArray& name, struct stat& st, int flags, Refusal* why) {
  int fd;
  do {
    fd = ::openat(folder, name.constData(), (flags & O_ACCMODE) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  UniqueFd file(fd);
  struct stat now {};
  if (file && ::fstat(file.get(), &now) != 0) file = UniqueFd();
  if (!file) {
    // A link where the checked file stood is no file that was checked.
    if (why) *why = errno == ELOOP ? Refusal::Because("the file changed while it was opened") : Refusal::Errno(errno);
    return UniqueFd();
  }
  if (!S_ISREG(now.st_mode) || !SameFile(now, st)) {
    if (why) *why = Refusal::Because("the file changed while it was opened");
    errno = EAGAIN;
    return UniqueFd();
  }
  st = now;
  return file;
}

}  // namespace tk
