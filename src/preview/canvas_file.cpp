#include "preview/canvas_file.h"

#include "files/file_replace.h"
#include "files/file_walk.h"
#include "files/seams.h"
#include "files/unique_fd.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr int kFileHeader = 14, kInfoHeader = 40, kHeaders = kFileHeader + kInfoHeader;
// The most a picture file may hold, and the biggest image made from one. The biggest
// page the canvas draws, 20000 twips square, is a few thousand pixels a side at any
// screen's resolution (1334 at 96 dpi, 7 MB): far below.
constexpr qint64 kMaxBytes = qint64(256) << 20;
// The longest side of a page read directly.
constexpr qint32 kMaxSide = 32768;

void Put16(uchar* p, quint16 v) { qToLittleEndian(v, p); }
void Put32(uchar* p, quint32 v) { qToLittleEndian(v, p); }

using Fd = UniqueFd;

// Reads n bytes from offset on; false when the file ends first or a read fails.
bool ReadAll(int fd, char* p, qint64 n, qint64 offset) {
  while (n > 0) {
    seams::AtRead(fd);
    const ssize_t done = ::pread(fd, p, size_t(n), off_t(offset));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) return false;
    p += done;
    n -= done;
    offset += done;
  }
  return true;
}

// The whole bitmap: its headers, then the rows of the 32-bit image.
bool WriteBitmap(int fd, const uchar* head, const QImage& img) {
  if (!WriteAll(fd, reinterpret_cast<const char*>(head), kHeaders)) return false;
  const qint64 rowBytes = qint64(img.width()) * 4;
  if (img.bytesPerLine() == rowBytes)
    return WriteAll(fd, reinterpret_cast<const char*>(img.constBits()), rowBytes * img.height());
  for (int y = 0; y < img.height(); ++y)
    if (!WriteAll(fd, reinterpret_cast<const char*>(img.constScanLine(y)), rowBytes)) return false;
  return true;
}

// Puts a new file under name in folder: written whole beside it, then renamed over
// whatever the name held (the entry itself: a link's file, a hard link's other names
// are left as they are). Nothing is left behind on a failure.
bool ReplaceWithNewFile(int folder, const QByteArray& name, const uchar* head, const QImage& img) {
  // Locked until it is renamed or closed, so a start's clean-up leaves it alone.
  TempFile made = CreateTempFile(folder, name, 0666);
  if (!made.fd) return false;
  Fd& file = made.fd;
  const QByteArray& temp = made.name;
  const int fd = file.get();
  // Renamed while still open and locked; a close that fails after it leaves a picture
  // that may be cut short, which goes too.
  const bool renamed = WriteBitmap(fd, head, img) && PublishTempFile(made) &&
                       ::renameat(folder, temp.constData(), folder, name.constData()) == 0;
  const bool ours = renamed && NameLeadsTo(folder, name, fd);
  const bool closed = file.Close();
  if (!renamed) ::unlinkat(folder, temp.constData(), 0);
  else if (!closed && ours) ::unlinkat(folder, name.constData(), 0);
  return renamed && closed;
}

}  // namespace

bool SaveBitmap(const QImage& image, const QString& path) {
  const QImage img = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const qint64 pixels = qint64(w) * 4 * h;
  const qint64 total = kHeaders + pixels;
  if (total > qint64(0xffffffff)) return false;  // beyond what the header can say
  uchar head[kHeaders] = {};
  head[0] = 'B';
  head[1] = 'M';
  Put32(head + 2, quint32(total));
  Put32(head + 10, kHeaders);
  Put32(head + 14, kInfoHeader);
  Put32(head + 18, quint32(w));
  Put32(head + 22, quint32(-h));  // top-down rows
  Put16(head + 26, 1);
  Put16(head + 28, 32);
  Put32(head + 30, 0);  // BI_RGB
  Put32(head + 34, quint32(pixels));
  Put32(head + 38, quint32(img.dotsPerMeterX()));
  Put32(head + 42, quint32(img.dotsPerMeterY()));

  // The folder is reached as every file is; the name itself is never followed.
  const std::optional<Place> place = Walk(QFile::encodeName(path), LastPart::Keep);
  if (!place) return false;
  const int folder = place->folder.get();
  const QByteArray& name = place->name;
  // Written in place only when it is our own file; checked before it is opened, and
  // again on the open file, so nothing swapped in between is written through.
  struct stat st {};
  const bool exists = ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(st.st_mode)) return false;  // a folder cannot be replaced
  if (exists && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1) {
    seams::AfterCheck();
    Fd file = OpenChecked(folder, name, st, O_WRONLY);
    if (file && st.st_uid == ::geteuid() && st.st_nlink == 1) {
      // Written over in place and cut to length after. It keeps its pages, which a
      // truncation would give back only to take them again.
      bool ok = WriteBitmap(file.get(), head, img) && (st.st_size <= total || ::ftruncate(file.get(), total) == 0);
      const bool ours = NameLeadsTo(folder, name, file.get());
      ok = file.Close() && ok;
      // A picture cut short is of no use, and it may fill the disk: it goes.
      if (!ok && ours) ::unlinkat(folder, name.constData(), 0);
      return ok;
    }
  }
  // Anything else under the name (nothing, a link, a hard link, a FIFO, a device,
  // another user's file) is replaced, never written through nor opened.
  return ReplaceWithNewFile(folder, name, head, img);
}

QImage LoadBitmap(const QString& path) {
  // A regular file only, checked before it is opened, never through a link, and never
  // waiting.
  const std::optional<Place> place = Walk(QFile::encodeName(path), LastPart::Keep);
  struct stat st {};
  if (!place || ::fstatat(place->folder.get(), place->name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return QImage();
  const Fd file = OpenChecked(place->folder.get(), place->name, st, O_RDONLY);
  if (!file) return QImage();
  const qint64 size = st.st_size;

  uchar p[kHeaders];
  if (size >= kHeaders && ReadAll(file.get(), reinterpret_cast<char*>(p), kHeaders, 0) && p[0] == 'B' &&
      p[1] == 'M') {
    const qint32 w = qFromLittleEndian<qint32>(p + 18), h = qFromLittleEndian<qint32>(p + 22);
    const quint16 bits = qFromLittleEndian<quint16>(p + 28);
    const quint32 offset = qFromLittleEndian<quint32>(p + 10), compression = qFromLittleEndian<quint32>(p + 30);
    if (bits == 32 && compression == 0 && offset == kHeaders && w > 0 && w <= kMaxSide && h < 0 && h >= -kMaxSide) {
      const qint64 rows = -qint64(h), rowBytes = qint64(w) * 4, all = rowBytes * rows;
      // No room is made for rows the file does not hold.
      if (kHeaders + all > size || all > kMaxBytes) return QImage();
      QImage img(w, int(rows), QImage::Format_RGB32);
      if (img.isNull()) return QImage();
      if (img.bytesPerLine() == rowBytes) {
        // The rows follow one another in the image as in the file: one read.
        if (!ReadAll(file.get(), reinterpret_cast<char*>(img.bits()), all, kHeaders)) return QImage();
      } else {
        for (qint64 y = 0; y < rows; ++y)
          if (!ReadAll(file.get(), reinterpret_cast<char*>(img.scanLine(int(y))), rowBytes, kHeaders + y * rowBytes))
            return QImage();
      }
      img.setDotsPerMeterX(qFromLittleEndian<qint32>(p + 38));
      img.setDotsPerMeterY(qFromLittleEndian<qint32>(p + 42));
      return img;
    }
  }

  // Any other bitmap through Qt's reader, from the bytes read here, within the bound.
  if (size > kMaxBytes) return QImage();
  QByteArray bytes(size, Qt::Uninitialized);
  if (!ReadAll(file.get(), bytes.data(), size, 0)) return QImage();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  // No more pixels than the file holds at one bit each (the densest bitmap short of a
  // compressed one), and within the bound.
  const QSize claimed = reader.size();
  const qint64 pixels = qint64(claimed.width()) * claimed.height();
  if (!claimed.isValid() || pixels > size * 8 || pixels * 4 > kMaxBytes) return QImage();
  return reader.read();
}

}  // namespace tk
