#pragma once
// Replacing a file whole without ever leaving it empty or cut short, and removing what
// an interrupted replacement left behind.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tk {

// Replaces the file at path by bytes. They go to a temporary file beside it, named
// path + "." + six letters and digits; every write, the flush to the disk (fsync) and
// the close are checked, and only then is the temporary file renamed over the old
// one. A link is followed: the file it names is replaced. On any failure the old file
// is left as it was, the temporary file is removed, false is returned and *why (when
// given) says what failed.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why = nullptr);

// A fresh name for the temporary file of a replacement of path.
QString TempFileName(const QString& path);

// True for a name that a replacement of file would give its temporary file.
bool IsTempFileOf(const QString& name, const QString& file);

// Removes the temporary files that interrupted replacements of these files left in
// dir (the current directory when empty): regular files of this user whose names
// ReplaceFileContents gives. Returns how many were removed.
int RemoveStrayTempFiles(const QString& dir, const QStringList& files);

}  // namespace tk
