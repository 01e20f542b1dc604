#pragma once
// The one way to a file, for every read and every write: the path is walked one part
// at a time through folders held open, a link is followed by its text only where the
// shared-folder rule lets it be followed, and the last part is opened without
// following it, as the very file that was checked.

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

#include "files/unique_fd.h"

namespace tk {

// Why a file was refused: a failed call's errno, or what the file is where no errno
// says it.
struct Refusal {
  int error = 0;
  const char* what = nullptr;

  static Refusal Errno(int error) { return {error, nullptr}; }
  static Refusal Because(const char* what) { return {0, what}; }
  // What stands under the name is not what was checked there.
  static Refusal Changed() { return Because("the file changed while it was opened"); }
  static Refusal NotRegular() { return Because("not a regular file"); }
  QString Text() const;
};

// step + ": " + what was refused, as the saves tell it.
QString RefusalReason(const char* step, const Refusal& why);

// A name in a folder held open by a path-only descriptor, as a walk found it.
struct Place {
  UniqueFd folder;
  QByteArray name;
  // The folder counts as one others may write: anyone but its owner may write it, or
  // the walk came to it through a folder of another user found in a folder others may
  // write (throughOthers), which any of them could have put there in place of the one
  // meant.
  bool shared = false;
  bool throughOthers = false;
};

// What a walk does with the last part of a path: follows it where it is a link, as the
// data files are followed, or leaves the name as it stands.
enum class LastPart { Follow, Keep };

// Where path leads from the current folder (an absolute path from /): the folder of its
// last part, held open, and that part's name, found as the system finds it, every link
// followed (up to the system's 40) by its text whether what it names exists or not. In
// a folder that anyone but its owner may write, a link is followed only when it belongs
// to this user or to the superuser, whatever the machine's own setting says
// (LinkTrusted); a link is judged and read as one object. A folder that is neither this
// user's nor the superuser's, entered from such a folder, counts as one others may write
// for the rest of the walk, and so does everything below it. A relative path starts in
// the state the current folder's real path gives, as if that path had been walked from
// the root; a current folder that cannot be named so counts as one others may write, and
// one that is neither this user's nor the superuser's as one reached through others.
// Empty, with *why set, when a link loops, cannot be read or may not be followed, a
// folder on the way is missing, or the path names a folder.
std::optional<Place> Walk(const QByteArray& path, LastPart last, Refusal* why = nullptr);

// The same walk of a relative path from the folder of from, in the state the walk that
// found it was in there.
std::optional<Place> Walk(const Place& from, const QByteArray& path, LastPart last, Refusal* why = nullptr);

// The folder path names (the current folder when empty), walked the same way, as a
// Place named "."; empty with *why set when it cannot be reached.
std::optional<Place> WalkToFolder(const QByteArray& path, Refusal* why = nullptr);

bool SameFile(const struct stat& a, const struct stat& b);

// Whether name in folder still is the file open at fd.
bool NameLeadsTo(int folder, const QByteArray& name, int fd);

// Whether anyone but the folder's owner may write the folder (a group or other write
// bit, sticky or not): another user may put entries there.
bool OthersMayWrite(const struct stat& folder);

// A link is followed only when it belongs to this user or to the superuser, where its
// folder counts as one others may write (shared, as a walk tells it); elsewhere always.
bool LinkTrusted(bool shared, const struct stat& link);

// An existing file in a sticky folder that others may write (like /tmp) is used only
// when it belongs to this user or to the folder's owner (the system's
// protected_regular rule at its strictest).
bool FileTrusted(int folder, const struct stat& file);

// Whether group is this process's effective group or one of its other groups.
bool InGroup(gid_t group);

// Whether the user uid is a member of group, by the system's user and group database;
// a user the system cannot name is a member of none.
bool UserInGroup(uid_t uid, gid_t group);

// Why nothing may be made in the folder: it is immutable or append-only, so a
// temporary file made there could never be renamed nor removed. None when it may.
std::optional<Refusal> FolderRefusal(int folder);

// Why this user may not write into the existing entry name in folder, whose status is
// st, in place (the file keeps its inode, owner, group, mode and access list); none
// when it may. It must be a regular file the system lets this user write, one it may
// use in a shared sticky folder, not immutable nor append-only; the superuser, who
// passes every check, needs a mode that lets someone write it.
std::optional<Refusal> InPlaceRefusal(int folder, const QByteArray& name, const struct stat& st);

// Why this user may not save over the existing entry name in folder, whose status is
// st; none when it may. A save makes a new file that must keep the old one's group,
// owner and access, so beyond InPlaceRefusal: a user other than the superuser must be a
// member of its group. A user who is not its owner becomes the owner of what it saves,
// so it may save only where that changes nobody's access: the owner's bits equal the
// group's and the owner is a member of the group; with an extended access list, the old
// owner keeps through the list (its own entry, else the group entries it belongs to,
// under the mask) what its owner bits gave it, and the writer had that same access.
std::optional<Refusal> WriteRefusal(int folder, const QByteArray& name, const struct stat& st);

// Opens the entry name in folder, which was checked to be the regular file st:
// without following a link, without waiting, and only when the file opened is that
// file; st then holds the open file's status. flags: O_RDONLY, O_WRONLY or O_RDWR, and
// nothing that makes a file.
UniqueFd OpenChecked(int folder, const QByteArray& name, struct stat& st, int flags, Refusal* why = nullptr);

}  // namespace tk
