#pragma once
// The preview page image file: a Windows bitmap whatever its name says.

#include <QImage>
#include <QString>

namespace tk {

// Writes the image as a 32-bit top-down bitmap in one piece. Returns false when the
// file cannot be written.
bool SaveBitmap(const QImage& image, const QString& path);
// Reads a bitmap; the program's own 32-bit files are read directly, any other through
// Qt's reader. A null image when the file cannot be read.
QImage LoadBitmap(const QString& path);

}  // namespace tk
