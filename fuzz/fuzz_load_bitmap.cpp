// The preview's picture file read back: an image within the bounds, no bigger than
// the file can fill, or none; the program's own kind of bitmap only when the file
// holds every row, row for row; and what is read comes back the same through the
// program's own file.
#include <QImage>
#include <QtEndian>
#include <cstring>

#include "fuzz_support.h"
#include "preview/canvas_file.h"

using namespace tk;

namespace {

constexpr qint64 kHeaders = 54;
constexpr qint64 kMaxBytes = qint64(256) << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const QString file = fuzz::ScratchFile("picture.bmp");
  static const QString copy = fuzz::ScratchFile("copy.bmp");
  fuzz::WriteFile(file, fuzz::Bytes(data, size));
  const QImage img = LoadBitmap(file);
  if (!img.isNull()) {
    const qint64 pixels = qint64(img.width()) * img.height();
    FUZZ_CHECK(pixels * 4 <= kMaxBytes && pixels <= qint64(size) * 8);
  }

  // A 32-bit top-down bitmap with the rows right after the headers, of a size the
  // program reads itself.
  if (size >= kHeaders && data[0] == 'B' && data[1] == 'M') {
    const qint32 w = qFromLittleEndian<qint32>(data + 18), h = qFromLittleEndian<qint32>(data + 22);
    const bool ours = qFromLittleEndian<quint16>(data + 28) == 32 && qFromLittleEndian<quint32>(data + 30) == 0 &&
                      qFromLittleEndian<quint32>(data + 10) == kHeaders && w > 0 && w <= 32768 && h < 0 &&
                      h >= -32768;
    if (ours) {
      const qint64 rows = -qint64(h), rowBytes = qint64(w) * 4;
      if (kHeaders + rows * rowBytes > qint64(size)) {
        FUZZ_CHECK(img.isNull());
      } else {
        FUZZ_CHECK(img.width() == w && img.height() == rows && img.format() == QImage::Format_RGB32);
        for (qint64 y = 0; y < rows; ++y)
          FUZZ_CHECK(std::memcmp(img.constScanLine(int(y)), data + kHeaders + y * rowBytes, size_t(rowBytes)) == 0);
      }
    }
  }

  // Written as the preview writes it and read again: the same picture, for a size the
  // program reads itself.
  if (!img.isNull() && img.width() <= 32768 && img.height() <= 32768 &&
      qint64(img.width()) * img.height() <= (1 << 20)) {
    FUZZ_CHECK(SaveBitmap(img, copy));
    FUZZ_CHECK(LoadBitmap(copy) == img.convertToFormat(QImage::Format_RGB32));
  }
  return 0;
}
