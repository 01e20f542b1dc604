#include "files/file_walk.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace tk {

namespace {

// Links followed before a chain counts as a loop, as the system counts them.
constexpr int kMaxLinks = 40;

UniqueFd OpenFolder(int at, const char* name) {
  return UniqueFd(::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether an inode flag (immutable, append-only) is set, where the system tells it.
bool Flagged(const struct statx& sx, quint64 attribute) {
  return (sx.stx_attributes_mask & attribute) != 0 && (sx.stx_attributes & attribute) != 0;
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
      if (!LinkTrusted(folder.get(), st))
        return fail(Refusal::Because("a link of another user in a folder others may write"));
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

bool OthersMayWrite(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool LinkTrusted(int folder, const struct stat& link) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return false;
  return !OthersMayWrite(dir) || link.st_uid == ::geteuid() || link.st_uid == 0;
}

bool FileTrusted(int folder, const struct stat& file) {
  struct stat dir {};
  if (::fstat(folder, &dir) != 0) return false;
  if ((dir.st_mode & S_ISVTX) == 0 || !OthersMayWrite(dir)) return true;
  return file.st_uid == ::geteuid() || file.st_uid == dir.st_uid;
}

bool InGroup(gid_t group) {
  if (group == ::getegid()) return true;
  const int n = ::getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  const int got = ::getgroups(n, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

bool UserInGroup(uid_t uid, gid_t group) {
  std::vector<char> buffer(1024);
  struct passwd entry {};
  struct passwd* found = nullptr;
  int error;
  while ((error = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (size_t(1) << 20))
    buffer.resize(buffer.size() * 2);
  if (error != 0 || !found) return false;
  if (entry.pw_gid == group) return true;
  std::vector<gid_t> groups(64);
  for (;;) {
    int n = int(groups.size());
    if (::getgrouplist(entry.pw_name, entry.pw_gid, groups.data(), &n) >= 0) {
      groups.resize(size_t(std::max(n, 0)));
      return std::find(groups.begin(), groups.end(), group) != groups.end();
    }
    // Too small: n says how many there are.
    if (n <= int(groups.size()) || n > 65536) return false;
    groups.resize(size_t(n));
  }
}

std::optional<Refusal> FolderRefusal(int folder) {
  struct statx sx {};
  if (::statx(folder, "", AT_EMPTY_PATH, STATX_MODE, &sx) != 0) return Refusal::Errno(errno);
  if (Flagged(sx, STATX_ATTR_IMMUTABLE)) return Refusal::Because("the folder is immutable");
  if (Flagged(sx, STATX_ATTR_APPEND)) return Refusal::Because("the folder is append-only");
  return std::nullopt;
}

std::optional<Refusal> WriteRefusal(int folder, const QByteArray& name, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return Refusal::Because("not a regular file");
  if (!FileTrusted(folder, st)) return Refusal::Because("a file of another user in a shared folder");
  // Told as what they are: the system's own check says only "not permitted".
  struct statx sx {};
  if (::statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_MODE, &sx) == 0) {
    if (Flagged(sx, STATX_ATTR_IMMUTABLE)) return Refusal::Because("the file is immutable");
    if (Flagged(sx, STATX_ATTR_APPEND)) return Refusal::Because("the file is append-only");
  }
  if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return Refusal::Errno(errno);
  if (::geteuid() == 0) {
    if ((st.st_mode & 0222) == 0) return Refusal::Because("the file's mode lets nobody write it");
  } else if (!InGroup(st.st_gid)) {
    return Refusal::Because("the file's group is not one of this user's, so a save could not keep it");
  } else if (st.st_uid != ::geteuid() &&
             (((st.st_mode >> 6) & 7) != ((st.st_mode >> 3) & 7) || !UserInGroup(st.st_uid, st.st_gid))) {
    return Refusal::Because("a save by another user would change who may read or write the file");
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
    if (why) *why = errno == ELOOP ? Refusal::Changed() : Refusal::Errno(errno);
    return UniqueFd();
  }
  if (!S_ISREG(now.st_mode) || !SameFile(now, st)) {
    if (why) *why = Refusal::Changed();
    errno = EAGAIN;
    return UniqueFd();
  }
  st = now;
  return file;
}

}  // namespace tk
