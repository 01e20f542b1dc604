#pragma once
// Replacing a file whole without ever leaving it empty or cut short, and removing what
// an interrupted replacement left behind.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/types.h>

#include "files/unique_fd.h"

namespace tk {

// Replaces the file at path by bytes. They go to a temporary file beside it (see
// TempFileName), locked with flock(2) from its making to the rename; every write, the
// flush to the disk (fsync) and the close are checked, and only then is the temporary
// file renamed over the old one, with the old one's owner, group and mode (as far as
// the system lets this user give them). A link, or a chain of links, is followed to
// the file it names, which is made there when it does not exist yet; the link stays.
// A link that loops or leads into a missing folder fails. A file that exists and may
// not be written by this user (MayReplace) is refused before anything is written. On
// any failure the old file is left as it was, the temporary file is removed, false is
// returned and *why (when given) says what failed.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// False when the file at path (where its links lead) exists and this user may not
// write it: not a regular file, refused by the system, or, for the superuser, a mode
// with no write bit at all; false too when the links loop or lead into a missing folder.
bool MayReplace(const QString& path);

// A fresh name for the temporary file of a replacement of path: a hidden file beside
// it, "." + its name + ".tekarimo-" + six letters and digits.
QString TempFileName(const QString& path);

// Makes the temporary file of a replacement of path (as TempFileName names it), with
// mode as open(2) takes it, locked with flock(2) so that RemoveStrayTempFiles leaves it
// alone while it is open. Invalid, with errno set, when none can be made; *tempPath
// gets its path.
UniqueFd CreateTempFile(const QString& path, mode_t mode, QByteArray* tempPath);

// True for a name that a replacement of file would give its temporary file.
bool IsTempFileOf(const QString& name, const QString& file);

// Removes the temporary files that interrupted replacements of these files left in
// dir (the current directory when empty), and beside the file a link among them leads
// to: regular files of this user whose names ReplaceFileContents gives, and only
// while this call holds their lock, so a save still being written is kept. Returns
// how many were removed.
int RemoveStrayTempFiles(const QString& dir, const QStringList& files);

}  // namespace tk
