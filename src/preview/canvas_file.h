#pragma once
// The preview page image file: a Windows bitmap whatever its name says.

#include <QImage>
#include <QString>

namespace tk {

// The preview's scratch file, in the working folder.
inline constexpr const char* kPictureFile = "Form7Pic.jpg";

// Writes the image as a 32-bit top-down bitmap in one piece. A regular file of this
// user with a single name is written over in place; anything else under the name (a
// link, a hard link, a FIFO, a device, another user's file) is replaced by a new file
// and never written through; a folder is not replaced. Returns false when the file
// cannot be written, and then removes what was written of it.
bool SaveBitmap(const QImage& image, const QString& path);
// Reads a bitmap from a regular file, never through a link. The program's own 32-bit
// files are read directly when the file holds every row; any other bitmap of up to
// 256 MiB through Qt's reader, when it has no more pixels than the file has bits. A
// null image when the file cannot be read or is refused.
QImage LoadBitmap(const QString& path);

}  // namespace tk
