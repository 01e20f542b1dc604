#pragma once
// Replacing a file whole without ever leaving it empty or cut short, and removing what
// an interrupted replacement left behind.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

#include "files/file_walk.h"
#include "files/unique_fd.h"

namespace tk {

// Replaces the file at path by bytes. The path is walked the one way every file is
// (file_walk.h): a link, or a chain of links, is followed to the file it names, which
// is made there when it does not exist yet; the link stays. A link that loops, leads
// into a missing folder or may not be followed fails. Temporary files that killed
// saves of the same file left beside it are removed first (see RemoveStrayTempFiles).
// The bytes go to a temporary file beside it (see TempFileName and CreateTempFile),
// locked with flock(2) from its making to the rename (unlocked where the system has no
// locks to give);
// every write, the flush to the disk (fsync) and the close are checked, and only then
// is the temporary file renamed over the old one. The new file keeps the old one's
// group, owner, extended attributes, access list and mode; only a writer who writes
// through the file's group becomes the owner. A save that cannot keep them fails. A
// file that exists and may not be written by this user (MayReplace) is refused before
// anything is written. On any failure the old file is left as it was, the temporary
// file is removed, false is returned and *why (when given) says what failed and why.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// False when ReplaceFileContents would refuse the file at path before writing: it
// exists (where its links lead) and this user may not write over it (WriteRefusal in
// file_walk.h: not a regular file, refused by the system, immutable or append-only,
// another user's in a shared folder, for the superuser a mode with no write bit at
// all, for any other user a group it is not a member of or a save that would change
// who may read or write it); false too when its folder is immutable or append-only or
// this user may not make files in it, or the links loop, may not be followed or lead
// into a missing folder. *why (when given) then says why, as Refusal::Text does. Where
// it may, *exists (when given) says whether there is a file to replace (where the
// links lead). It never opens the file.
bool MayReplace(const QString& path, QString* why = nullptr, bool* exists = nullptr);

// A fresh name for the temporary file of a replacement of path: a hidden file beside
// it, "." + its name + ".tekarimo-" + six letters and digits.
QString TempFileName(const QString& path);

// A temporary file, open and locked, and its name in its folder. publishMode is the
// mode it is to be given once written, where it was made private to this user.
struct TempFile {
  UniqueFd fd;
  QByteArray name;
  std::optional<mode_t> publishMode;
};

// Makes the temporary file of a replacement of name in the folder held open at folder
// (as TempFileName names it), with mode as open(2) takes it, locked with flock(2) so
// that RemoveStrayTempFiles leaves it alone while it is open; what killed saves of the
// same name left there is removed first. The lock is never waited for: a file someone
// else opened and locked first is removed and another made, a few times at most. Where
// the folder gives new files no access list of their own, a file that mode would let
// others open is made private to this user, and PublishTempFile gives it, once
// written, the mode a plain create would have given. Invalid, with errno and *why set,
// when none can be made, or when the folder is immutable or append-only.
TempFile CreateTempFile(int folder, const QByteArray& name, mode_t mode, Refusal* why = nullptr);

// Gives a temporary file of CreateTempFile its mode once it is written; false with
// errno set when the system refuses.
bool PublishTempFile(const TempFile& temp);

// True for a name that a replacement of file would give its temporary file.
bool IsTempFileOf(const QString& name, const QString& file);

// Removes the temporary files that interrupted replacements of these files left in
// dir (the current directory when empty), and beside the file a link among them leads
// to: regular files of this user whose names ReplaceFileContents gives, and only while
// this call holds their lock, so a save still being written is kept. dir and the
// links are reached as every file is: a link that may not be followed is not.
// Returns how many were removed.
int RemoveStrayTempFiles(const QString& dir, const QStringList& files);

}  // namespace tk
