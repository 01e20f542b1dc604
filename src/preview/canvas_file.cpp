#include "preview/canvas_file.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace tk {

namespace {

constexpr int kFileHeader = 14, kInfoHeader = 40, kHeaders = kFileHeader + kInfoHeader;

void Put16(uchar* p, quint16 v) { qToLittleEndian(v, p); }
void Put32(uchar* p, quint32 v) { qToLittleEndian(v, p); }

}  // namespace

bool SaveBitmap(const QImage& image, const QString& path) {
  const QImage img = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const quint32 rowBytes = quint32(w) * 4;
  const quint32 pixels = rowBytes * quint32(h);
  uchar head[kHeaders] = {};
  head[0] = 'B';
  head[1] = 'M';
  Put32(head + 2, kHeaders + pixels);
  Put32(head + 10, kHeaders);
  Put32(head + 14, kInfoHeader);
  Put32(head + 18, quint32(w));
  Put32(head + 22, quint32(-h));  // top-down rows
  Put16(head + 26, 1);
  Put16(head + 28, 32);
  Put32(head + 30, 0);  // BI_RGB
  Put32(head + 34, pixels);
  Put32(head + 38, quint32(img.dotsPerMeterX()));
  Put32(head + 42, quint32(img.dotsPerMeterY()));
  QFile f(path);
  // Written over in place and cut to length after: the file keeps its pages, which a
  // truncation would give back only to take them again.
  if (!f.open(QIODevice::ReadWrite)) return false;
  if (f.write(reinterpret_cast<const char*>(head), kHeaders) != kHeaders) return false;
  if (img.bytesPerLine() == qsizetype(rowBytes)) {
    if (f.write(reinterpret_cast<const char*>(img.constBits()), pixels) != qint64(pixels)) return false;
  } else {
    for (int y = 0; y < h; ++y)
      if (f.write(reinterpret_cast<const char*>(img.constScanLine(y)), rowBytes) != rowBytes) return false;
  }
  if (!f.flush()) return false;
  return f.size() == qint64(kHeaders + pixels) || f.resize(kHeaders + pixels);
}

QImage LoadBitmap(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QImage();
  const QByteArray head = f.read(kHeaders);
  if (head.size() == kHeaders && head.startsWith("BM")) {
    const uchar* p = reinterpret_cast<const uchar*>(head.constData());
    const qint32 w = qFromLittleEndian<qint32>(p + 18), h = qFromLittleEndian<qint32>(p + 22);
    const quint16 bits = qFromLittleEndian<quint16>(p + 28);
    const quint32 offset = qFromLittleEndian<quint32>(p + 10), compression = qFromLittleEndian<quint32>(p + 30);
    if (bits == 32 && compression == 0 && offset == kHeaders && h < 0 && w > 0 && w <= 32768 && -h <= 32768) {
      QImage img(w, -h, QImage::Format_RGB32);
      if (img.isNull()) return QImage();
      const qint64 rowBytes = qint64(w) * 4;
      if (img.bytesPerLine() == rowBytes) {
        // The rows follow one another in the image as in the file: one read.
        const qint64 all = rowBytes * -h;
        if (f.read(reinterpret_cast<char*>(img.bits()), all) != all) return QImage();
      } else {
        for (int y = 0; y < -h; ++y)
          if (f.read(reinterpret_cast<char*>(img.scanLine(y)), rowBytes) != rowBytes) return QImage();
      }
      img.setDotsPerMeterX(qFromLittleEndian<qint32>(p + 38));
      img.setDotsPerMeterY(qFromLittleEndian<qint32>(p + 42));
      return img;
    }
  }
  f.close();
  return QImage(path, "BMP");
}

}  // namespace tk
