#include "files/file_walk.h"

#include "files/seams.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/acl.h>
#include <acl/libacl.h>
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

// Whether a folder counts as one others may write: others than its owner may write it,
// or the walk came to it through a folder of another user found in one others may
// write, which any of them could have put there in place of the one meant.
struct Shared {
  bool reachedThroughOthers = false;
  bool now = false;

  // Entering the folder st (from the current one, or from the top of an absolute link).
  void Enter(const struct stat& st) {
    const uid_t me = ::geteuid();
    if (now && st.st_uid != me && st.st_uid != 0) reachedThroughOthers = true;
    now = reachedThroughOthers || OthersMayWrite(st);
  }
};

std::optional<Place> WalkParts(int start, const Shared& from, const QByteArray& path,
                               std::optional<LastPart> lastPart, Refusal* why);

// The current folder, held open, in the state its real path gives, as if that path had
// been walked from the root. One that cannot be named so (removed, moved meanwhile, out
// of reach) counts as a folder others may write. One that is neither this user's nor the
// superuser's counts as reached through others whatever its path: nothing tells how it
// was entered (by another user's link where the user's folder stood, or before its owner
// moved it).
std::optional<Place> CurrentFolder(Refusal* why) {
  UniqueFd here = OpenFolder(AT_FDCWD, ".");
  struct stat hereStat {};
  if (!here || ::fstat(here.get(), &hereStat) != 0) {
    if (why) *why = Refusal::Errno(errno);
    return std::nullopt;
  }
  if (hereStat.st_uid != ::geteuid() && hereStat.st_uid != 0)
    return Place{std::move(here), QByteArrayLiteral("."), true, true};
  if (char* cwd = ::getcwd(nullptr, 0)) {
    const QByteArray path(cwd);
    std::free(cwd);
    if (path.startsWith('/')) {
      std::optional<Place> walked = WalkParts(AT_FDCWD, Shared{}, path, std::nullopt, nullptr);
      struct stat st {};
      if (walked && ::fstat(walked->folder.get(), &st) == 0 && SameFile(st, hereStat)) return walked;
    }
  }
  return Place{std::move(here), QByteArrayLiteral("."), true, false};
}

// The walk itself, from the folder start in the state from (an absolute path from the
// root instead). With no last part given, every part is entered as a folder and the
// result is the folder reached, named ".".
std::optional<Place> WalkParts(int start, const Shared& from, const QByteArray& path,
                               std::optional<LastPart> lastPart, Refusal* why) {
  auto fail = [why](Refusal r) -> std::optional<Place> {
    if (why) *why = r;
    errno = r.error ? r.error : EACCES;
    return std::nullopt;
  };
  auto failErrno = [&fail] { return fail(Refusal::Errno(errno)); };

  Shared shared = from;
  // Enters the folder held open at next, whose status tells who may write it.
  auto enter = [&](UniqueFd& folder, UniqueFd next) {
    struct stat st {};
    if (!next || ::fstat(next.get(), &st) != 0) return false;
    shared.Enter(st);
    folder = std::move(next);
    return true;
  };
  auto place = [&](UniqueFd& folder, QByteArray name) {
    return Place{std::move(folder), std::move(name), shared.now, shared.reachedThroughOthers};
  };

  UniqueFd folder;
  if (path.startsWith('/')) {
    if (!enter(folder, OpenFolder(AT_FDCWD, "/"))) return failErrno();
  } else {
    folder = UniqueFd(::openat(start, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return failErrno();
  }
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
      if (errno == ENOENT && last) return place(folder, part);
      return failErrno();
    }
    if (S_ISLNK(st.st_mode) && !(last && *lastPart == LastPart::Keep)) {
      if (++links > kMaxLinks) return fail(Refusal::Errno(ELOOP));
      seams::AfterLinkLookedUp();
      // The link is judged and read as one object: its owner and its text come from
      // one open of it, whatever is put under its name meanwhile.
      const UniqueFd link(::openat(folder.get(), part.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat linkStat {};
      if (!link || ::fstat(link.get(), &linkStat) != 0) return failErrno();
      if (!S_ISLNK(linkStat.st_mode)) return fail(Refusal::Changed());
      if (!LinkTrusted(shared.now, linkStat))
        return fail(Refusal::Because("a link of another user in a folder others may write"));
      seams::AfterLinkJudged();
      QByteArray text(PATH_MAX, Qt::Uninitialized);
      const ssize_t n = ::readlinkat(link.get(), "", text.data(), size_t(text.size()));
      if (n < 0) return failErrno();
      if (n >= text.size()) return fail(Refusal::Errno(ENAMETOOLONG));
      text.truncate(n);
      if (text.isEmpty()) return fail(Refusal::Errno(ENOENT));
      // A relative link goes on from its own folder; no ".." is folded away, since a
      // folder on the way may itself be a link.
      if (text.startsWith('/') && !enter(folder, OpenFolder(AT_FDCWD, "/"))) return failErrno();
      for (QByteArray& p : PartsLastFirst(text)) todo.push_back(std::move(p));
      continue;
    }
    if (last) return place(folder, part);
    if (!enter(folder, OpenFolder(folder.get(), part.constData()))) return failErrno();
  }
  if (!lastPart) return place(folder, QByteArrayLiteral("."));
  return fail(Refusal::Errno(EISDIR));  // nothing but the folder itself
}

// A file's access list, read into its entries: permission bits r 4, w 2, x 1.
struct AccessEntries {
  unsigned owner = 0, group = 0, other = 0, mask = 7;
  std::vector<std::pair<uid_t, unsigned>> users;
  std::vector<std::pair<gid_t, unsigned>> groups;
};

unsigned PermsOf(acl_entry_t entry) {
  acl_permset_t set = nullptr;
  if (::acl_get_permset(entry, &set) != 0) return 0;
  return (::acl_get_perm(set, ACL_READ) == 1 ? 4u : 0u) | (::acl_get_perm(set, ACL_WRITE) == 1 ? 2u : 0u) |
         (::acl_get_perm(set, ACL_EXECUTE) == 1 ? 1u : 0u);
}

bool ReadEntries(acl_t acl, AccessEntries& out) {
  acl_entry_t entry = nullptr;
  for (int which = ACL_FIRST_ENTRY;; which = ACL_NEXT_ENTRY) {
    const int got = ::acl_get_entry(acl, which, &entry);
    if (got == 0) return true;
    if (got < 0) return false;
    acl_tag_t tag = ACL_UNDEFINED_TAG;
    if (::acl_get_tag_type(entry, &tag) != 0) return false;
    const unsigned perms = PermsOf(entry);
    switch (tag) {
      case ACL_USER_OBJ: out.owner = perms; break;
      case ACL_GROUP_OBJ: out.group = perms; break;
      case ACL_OTHER: out.other = perms; break;
      case ACL_MASK: out.mask = perms; break;
      case ACL_USER:
      case ACL_GROUP: {
        void* qualifier = ::acl_get_qualifier(entry);
        if (!qualifier) return false;
        if (tag == ACL_USER) out.users.emplace_back(*static_cast<uid_t*>(qualifier), perms);
        else out.groups.emplace_back(*static_cast<gid_t*>(qualifier), perms);
        ::acl_free(qualifier);
        break;
      }
      default: return false;
    }
  }
}

// The requests (each a set of r, w and x; bit n for the set n) that the list grants a
// user who is not the file's owner, as the system checks them: the user's own entry,
// else the group entries it belongs to (any one that grants the whole request), else
// the others' entry; all but the others' under the mask.
unsigned Granted(const AccessEntries& l, uid_t user, gid_t fileGroup, const std::function<bool(gid_t)>& member) {
  std::vector<unsigned> byGroup;
  bool named = false;
  unsigned own = 0;
  for (const auto& [uid, perms] : l.users)
    if (uid == user) {
      named = true;
      own = perms & l.mask;
    }
  if (!named) {
    if (member(fileGroup)) byGroup.push_back(l.group & l.mask);
    for (const auto& [gid, perms] : l.groups)
      if (member(gid)) byGroup.push_back(perms & l.mask);
  }
  unsigned granted = 0;
  for (unsigned request = 0; request < 8; ++request) {
    auto within = [request](unsigned perms) { return (request & ~perms) == 0; };
    const bool yes = named            ? within(own)
                     : byGroup.empty() ? within(l.other)
                                       : std::any_of(byGroup.begin(), byGroup.end(), within);
    if (yes) granted |= 1u << request;
  }
  return granted;
}

// The requests the owner's bits grant.
unsigned GrantedBy(unsigned perms) {
  unsigned granted = 0;
  for (unsigned request = 0; request < 8; ++request)
    if ((request & ~perms) == 0) granted |= 1u << request;
  return granted;
}

enum class ListVerdict { NoList, Stays, Changes };

// Whether a save by this user, who is not the owner of the regular file name in folder
// (status st), changes anybody's access by the file's extended access list: the writer
// becomes the owner and gets the owner's entry, the list being carried whole; the old
// owner then gets through the list what the owner's entry gave it, and the writer had
// that already. NoList for a file without an extended list. Empty, with *why set, when
// the list cannot be read.
std::optional<ListVerdict> JudgeByAccessList(int folder, const QByteArray& name, const struct stat& st,
                                             Refusal* why) {
  seams::BeforeAccessList();
  const UniqueFd at(::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat now {};
  if (!at || ::fstat(at.get(), &now) != 0) {
    *why = Refusal::Errno(errno);
    return std::nullopt;
  }
  if (!SameFile(now, st) || !S_ISREG(now.st_mode)) {
    *why = Refusal::Changed();
    return std::nullopt;
  }
  const QByteArray path = "/proc/self/fd/" + QByteArray::number(at.get());
  acl_t acl = ::acl_get_file(path.constData(), ACL_TYPE_ACCESS);
  if (!acl) {
    if (errno == ENOTSUP || errno == ENOSYS) return ListVerdict::NoList;
    *why = Refusal::Errno(errno);
    return std::nullopt;
  }
  AccessEntries entries;
  const bool minimal = ::acl_equiv_mode(acl, nullptr) == 0;
  const bool read = minimal || ReadEntries(acl, entries);
  ::acl_free(acl);
  if (minimal) return ListVerdict::NoList;
  if (!read) {
    *why = Refusal::Errno(EINVAL);
    return std::nullopt;
  }
  const unsigned owners = GrantedBy(entries.owner);
  const bool oldOwnerKeeps =
      Granted(entries, now.st_uid, now.st_gid, [&](gid_t g) { return UserInGroup(now.st_uid, g); }) == owners;
  const bool writerHad = Granted(entries, ::geteuid(), now.st_gid, InGroup) == owners;
  return oldOwnerKeeps && writerHad ? ListVerdict::Stays : ListVerdict::Changes;
}

// Without an extended list: the owner's bits are the group's, and the owner is a member
// of the file's group.
bool OwnerBitsAreTheGroups(const struct stat& st) {
  return ((st.st_mode >> 6) & 7) == ((st.st_mode >> 3) & 7) && UserInGroup(st.st_uid, st.st_gid);
}

}  // namespace

QString Refusal::Text() const {
  return what ? QString::fromLatin1(what) : QString::fromLocal8Bit(std::strerror(error));
}

QString RefusalReason(const char* step, const Refusal& why) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(step), why.Text());
}

namespace {

// The state the walk that found place was in there.
Shared StateOf(const Place& place) { return Shared{place.throughOthers, place.shared}; }

// A walk of path from the current folder, or from the root for an absolute path.
std::optional<Place> WalkFromHere(const QByteArray& path, std::optional<LastPart> last, Refusal* why) {
  if (path.startsWith('/')) return WalkParts(AT_FDCWD, Shared{}, path, last, why);
  const std::optional<Place> here = CurrentFolder(why);
  if (!here) return std::nullopt;
  return WalkParts(here->folder.get(), StateOf(*here), path, last, why);
}

std::optional<Place> NoPath(Refusal* why) {
  if (why) *why = Refusal::Errno(ENOENT);
  errno = ENOENT;
  return std::nullopt;
}

}  // namespace

std::optional<Place> Walk(const QByteArray& path, LastPart last, Refusal* why) {
  if (path.isEmpty()) return NoPath(why);
  return WalkFromHere(path, last, why);
}

std::optional<Place> Walk(const Place& from, const QByteArray& path, LastPart last, Refusal* why) {
  if (path.isEmpty()) return NoPath(why);
  return WalkParts(from.folder.get(), StateOf(from), path, last, why);
}

std::optional<Place> WalkToFolder(const QByteArray& path, Refusal* why) {
  return WalkFromHere(path.isEmpty() ? QByteArrayLiteral(".") : path, std::nullopt, why);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool NameLeadsTo(int folder, const QByteArray& name, int fd) {
  struct stat byName {}, byFd {};
  return ::fstatat(folder, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 &&
         SameFile(byName, byFd);
}

bool OthersMayWrite(const struct stat& folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

bool LinkTrusted(bool shared, const struct stat& link) {
  return !shared || link.st_uid == ::geteuid() || link.st_uid == 0;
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

std::optional<Refusal> InPlaceRefusal(int folder, const QByteArray& name, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return Refusal::NotRegular();
  if (!FileTrusted(folder, st)) return Refusal::Because("a file of another user in a shared folder");
  // Told as what they are: the system's own check says only "not permitted".
  struct statx sx {};
  if (::statx(folder, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_MODE, &sx) == 0) {
    if (Flagged(sx, STATX_ATTR_IMMUTABLE)) return Refusal::Because("the file is immutable");
    if (Flagged(sx, STATX_ATTR_APPEND)) return Refusal::Because("the file is append-only");
  }
  if (::faccessat(folder, name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
    return Refusal::Errno(errno);
  if (::geteuid() == 0 && (st.st_mode & 0222) == 0) return Refusal::Because("the file's mode lets nobody write it");
  return std::nullopt;
}

std::optional<Refusal> WriteRefusal(int folder, const QByteArray& name, const struct stat& st) {
  if (std::optional<Refusal> no = InPlaceRefusal(folder, name, st)) return no;
  if (::geteuid() == 0) return std::nullopt;
  if (!InGroup(st.st_gid))
    return Refusal::Because("the file's group is not one of this user's, so a save could not keep it");
  if (st.st_uid != ::geteuid()) {
    // The writer becomes the owner of what it saves.
    Refusal why;
    const std::optional<ListVerdict> listed = JudgeByAccessList(folder, name, st, &why);
    if (!listed) return why;
    const bool stays = *listed == ListVerdict::NoList ? OwnerBitsAreTheGroups(st) : *listed == ListVerdict::Stays;
    if (!stays) return Refusal::Because("a save by another user would change who may read or write the file");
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
