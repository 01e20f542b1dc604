#include "files/file_replace.h"

#include "files/file_walk.h"
#include "files/seams.h"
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
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace tk {

namespace {

constexpr int kSuffixLength = 6;
const char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// What a temporary file's name carries after the file's own name: no person names a
// copy of their own like this, so only such files are ever cleaned up.
const char kTempMark[] = ".tekarimo-";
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

// The file a replacement of a path writes, and what it is now.
struct Target {
  Place place;
  bool exists = false;
  struct stat old {};
};

// The file a replacement of path writes where this user may write it: an existing file
// it may write over (WriteRefusal), or a new one in a folder that is there. Empty with
// *why set otherwise.
std::optional<Target> WritableTarget(const QString& path, Refusal* why) {
  std::optional<Place> place = Walk(QFile::encodeName(path), LastPart::Follow, why);
  if (!place) return std::nullopt;
  seams::AfterWalk();
  Target t{std::move(*place)};
  auto refuse = [why](const Refusal& r) -> std::optional<Target> {
    *why = r;
    return std::nullopt;
  };
  // What stands under the name is told as what it is, before anything of its folder.
  if (::fstatat(t.place.folder.get(), t.place.name.constData(), &t.old, AT_SYMLINK_NOFOLLOW) == 0) {
    t.exists = true;
    // The walk followed any link there: one there now was put there since.
    if (S_ISLNK(t.old.st_mode)) return refuse(Refusal::Changed());
    if (!S_ISREG(t.old.st_mode)) return refuse(Refusal::NotRegular());
  } else if (errno != ENOENT) {
    return refuse(Refusal::Errno(errno));
  }
  // A save makes its temporary file in the folder and renames it there.
  if (std::optional<Refusal> no = FolderRefusal(t.place.folder.get())) return refuse(*no);
  if (::faccessat(t.place.folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) return refuse(Refusal::Errno(errno));
  if (t.exists) {
    if (std::optional<Refusal> no = WriteRefusal(t.place.folder.get(), t.place.name, t.old)) return refuse(*no);
  }
  return t;
}

// Opens a checked file for its access to be read from it: for reading, or for writing
// where this user may only write it.
Fd OpenOld(int folder, const QByteArray& name, struct stat& st, Refusal* why) {
  Fd fd = OpenChecked(folder, name, st, O_RDONLY, why);
  if (!fd && errno == EACCES) fd = OpenChecked(folder, name, st, O_WRONLY, why);
  return fd;
}

bool LockFile(int fd, int how) {
  while (::flock(fd, how) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Where the system has no locks to give (a network folder without its lock service)
// a save goes on unlocked: a clean-up removes only what it can lock, so it never
// removes such a save.
bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP; }

// Gives the file open at fd the owner and group of old. The group always stays; the
// owner too, but for a writer who is not the owner and writes through the file's
// group, who becomes it. False where the system does not let this happen.
bool KeepOwnership(int fd, const struct stat& old) {
  const uid_t me = ::geteuid();
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    if (me == 0 || old.st_uid == me || !InGroup(old.st_gid) || ::fchown(fd, uid_t(-1), old.st_gid) != 0) return false;
  }
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  if (now.st_gid == old.st_gid && (now.st_uid == old.st_uid || (me != 0 && now.st_uid == me))) return true;
  errno = EPERM;
  return false;
}

// Gives the file open at to the access of the old file open at from: its extended
// attributes, then its mode and access list, then its set-id and sticky bits, which
// the access list leaves out. Each must be carried whole; *step says which was not.
bool KeepAccess(int from, const QByteArray& fromName, int to, const QByteArray& toName, const struct stat& old,
                const char** step) {
  *step = "xattr";
  if (::attr_copy_fd(fromName.constData(), from, toName.constData(), to, nullptr, nullptr) != 0) {
    if (errno == 0) errno = EIO;
    return false;
  }
  *step = "acl";
  if (::perm_copy_fd(fromName.constData(), from, toName.constData(), to, nullptr) != 0) return false;
  *step = "fchmod";
  return (old.st_mode & 07000) == 0 || ::fchmod(to, old.st_mode & 07777) == 0;
}

// Removes name in folder when it is a regular file of this user that nobody holds
// locked; the lock is held from the check to the removal, so a save still being
// written is kept. A link is never followed, nor anything but a regular file opened.
bool RemoveIfUnlocked(int folder, const QByteArray& name) {
  struct stat st {};
  if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
      st.st_uid != ::geteuid())
    return false;
  const Fd fd = OpenOld(folder, name, st, nullptr);
  return fd && LockFile(fd.get(), LOCK_EX | LOCK_NB) && NameLeadsTo(folder, name, fd.get()) &&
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

// Removes what interrupted replacements of name left in folder; returns how many.
int RemoveStraysOf(int folder, const QByteArray& name) {
  int removed = 0;
  for (const QByteArray& entry : EntriesOf(folder))
    if (IsTempNameOf(entry, name) && RemoveIfUnlocked(folder, entry)) ++removed;
  return removed;
}

// The umask, as the system tells it; none where it does not.
std::optional<mode_t> CurrentUmask() {
  const Fd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  if (!status) return std::nullopt;
  char text[1024];
  ssize_t n;
  do {
    n = ::read(status.get(), text, sizeof text - 1);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return std::nullopt;
  text[n] = '\0';
  const char* line = std::strstr(text, "\nUmask:");
  if (!line) return std::nullopt;
  char* end = nullptr;
  const unsigned long mask = std::strtoul(line + 8, &end, 8);
  if (end == line + 8 || mask > 0777) return std::nullopt;
  return mode_t(mask);
}

// Whether new files in the folder get an access list of their own (or whether that
// cannot be told).
bool GivesAccessLists(int folder) {
  const QByteArray at = "/proc/self/fd/" + QByteArray::number(folder);
  if (::getxattr(at.constData(), "system.posix_acl_default", nullptr, 0) >= 0) return true;
  return errno != ENODATA && errno != ENOTSUP;
}

// How a file made with mode is made private to this user until it is written: the mode
// to make it with, and the one a plain create would have given it, to be given once it
// is written. Only where the folder gives new files no access list and the umask is
// known, so that the finished file is what a plain create would have made.
struct PrivateModes {
  mode_t made;
  std::optional<mode_t> publish;
};
PrivateModes ModesFor(int folder, mode_t mode) {
  if ((mode & 077) == 0) return {mode, std::nullopt};
  const std::optional<mode_t> mask = CurrentUmask();
  if (!mask || GivesAccessLists(folder)) return {mode, std::nullopt};
  const mode_t plain = mode & ~*mask & 07777;
  return {mode_t(plain & 0700), plain};
}

// Tries of a save whose every temporary file someone else opened and locked first.
constexpr int kHeldTries = 5;

// Makes a fresh temporary file for name in folder, with mode as open(2) takes it,
// locked from its first moment, so a start's clean-up in another instance leaves it
// alone while it is open. The lock is never waited for: a file that someone else
// opened and locked first is left (removed) and another made, a few times at most.
// Should a clean-up have removed it between its making and its locking, its name no
// longer leads to it: a new one is made. Invalid, with *why and *step set, when none
// can be made.
TempFile MakeLockedTemp(int folder, const QByteArray& name, mode_t mode, Refusal* why, const char** step) {
  const PrivateModes modes = ModesFor(folder, mode);
  int held = 0;
  auto fail = [&](const char* failed, Refusal r) {
    *step = failed;
    *why = r;
    errno = r.error ? r.error : EAGAIN;
    return TempFile();
  };
  for (int attempt = 0; attempt < 100; ++attempt) {
    TempFile temp;
    temp.name = TempName(name);
    temp.fd = Fd(::openat(folder, temp.name.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, modes.made));
    if (!temp.fd) {
      if (errno != EEXIST) return fail("open", Refusal::Errno(errno));
      continue;
    }
    seams::AfterTempMade();
    if (!LockFile(temp.fd.get(), LOCK_EX | LOCK_NB) && !NoLocksHere(errno)) {
      const int error = errno;
      if (NameLeadsTo(folder, temp.name, temp.fd.get())) ::unlinkat(folder, temp.name.constData(), 0);
      if (error != EWOULDBLOCK) return fail("flock", Refusal::Errno(error));
      if (++held == kHeldTries)
        return fail("flock", Refusal::Because("another process held every temporary file the save made"));
      continue;
    }
    if (!NameLeadsTo(folder, temp.name, temp.fd.get())) continue;
    // A file system that ignores modes made it as it makes every file: there is
    // nothing to give back.
    struct stat st {};
    if (modes.publish && ::fstat(temp.fd.get(), &st) == 0 && (st.st_mode & 07777) == modes.made)
      temp.publishMode = modes.publish;
    return temp;
  }
  return fail("open", Refusal::Errno(EEXIST));
}

// name in the folder of path, as a path.
QByteArray Beside(const QByteArray& path, const QByteArray& name) {
  const QByteArray folder = FolderOf(path);
  if (folder == "." && !path.startsWith("./")) return name;
  return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why) {
  auto fail = [why](const char* step, const Refusal& r) {
    if (why) *why = RefusalReason(step, r);
    return false;
  };

  Refusal refused;
  std::optional<Target> target = WritableTarget(path, &refused);
  if (!target) return fail("open", refused);
  const int folder = target->place.folder.get();
  const QByteArray& name = target->place.name;
  // What a killed save of this same file left beside it; a live one is locked.
  RemoveStraysOf(folder, name);
  seams::AfterCheck();

  // The old file, held open: its access is read from it, and it must be the file checked.
  Fd old;
  if (target->exists) {
    old = OpenOld(folder, name, target->old, &refused);
    if (!old) return fail("open", refused);
  }

  // The temporary file is locked to the rename. The copy of an existing file stays
  // private until it has that file's access; a new file gets what the system gives any
  // new file in the folder.
  const char* step = "";
  TempFile temp = MakeLockedTemp(folder, name, target->exists ? 0600 : 0666, &refused, &step);
  if (!temp.fd) return fail(step, refused);
  Fd& fd = temp.fd;
  const QByteArray& tempName = temp.name;

  // The lock belongs to the open file, which lock keeps open past fd's checked close.
  const Fd lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
  auto abandon = [&](const char* step) {
    const int error = errno;
    fd.Close();
    ::unlinkat(folder, tempName.constData(), 0);
    return fail(step, Refusal::Errno(error));
  };
  if (!lock) return abandon("dup");
  if (!WriteAll(fd.get(), bytes.constData(), bytes.size())) return abandon("write");
  if (!PublishTempFile(temp)) return abandon("fchmod");
  if (target->exists) {
    if (!KeepOwnership(fd.get(), target->old)) return abandon("fchown");
    if (!KeepAccess(old.get(), name, fd.get(), tempName, target->old, &step)) return abandon(step);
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

TempFile CreateTempFile(int folder, const QByteArray& name, mode_t mode, Refusal* why) {
  Refusal refused;
  if (std::optional<Refusal> no = FolderRefusal(folder)) {
    if (why) *why = *no;
    errno = no->error ? no->error : EPERM;
    return TempFile();
  }
  RemoveStraysOf(folder, name);
  const char* step = "";
  TempFile temp = MakeLockedTemp(folder, name, mode, &refused, &step);
  if (!temp.fd && why) *why = refused;
  return temp;
}

bool PublishTempFile(const TempFile& temp) {
  return !temp.publishMode || ::fchmod(temp.fd.get(), *temp.publishMode) == 0;
}

bool IsTempFileOf(const QString& name, const QString& file) {
  return IsTempNameOf(QFile::encodeName(name), QFile::encodeName(file));
}

bool MayReplace(const QString& path, QString* why, bool* exists) {
  Refusal refused;
  const std::optional<Target> target = WritableTarget(path, &refused);
  if (target) {
    if (exists) *exists = target->exists;
    return true;
  }
  if (why) *why = refused.Text();
  return false;
}

int RemoveStrayTempFiles(const QString& dir, const QStringList& files) {
  const std::optional<Place> at = WalkToFolder(QFile::encodeName(dir));
  if (!at) return 0;
  const Fd& here = at->folder;
  struct stat hereStat {};
  if (::fstat(here.get(), &hereStat) != 0) return 0;

  // Each file's leftovers lie beside the file it names: the file itself, or where its
  // link leads, where that link may be followed.
  int removed = 0;
  for (const QString& file : files) {
    const QByteArray name = QFile::encodeName(file);
    removed += RemoveStraysOf(here.get(), name);
    std::optional<Place> target = Walk(*at, name, LastPart::Follow);
    struct stat there {};
    if (target && ::fstat(target->folder.get(), &there) == 0 && (!SameFile(there, hereStat) || target->name != name))
      removed += RemoveStraysOf(target->folder.get(), target->name);
  }
  return removed;
}

}  // namespace tk
