#include "app/file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr int kSuffixLength = 6;
const char kSuffixChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool SuffixChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// Words and dates ("backup", "240101") are what people name their own copies, so a
// suffix of lower-case letters only or of digits only is never one of ours.
bool MixedSuffix(const QString& s) {
  bool allLower = true, allDigits = true;
  for (QChar c : s) {
    allLower = allLower && c >= u'a' && c <= u'z';
    allDigits = allDigits && c >= u'0' && c <= u'9';
  }
  return !allLower && !allDigits;
}

QString RandomSuffix() {
  QString s;
  do {
    s.clear();
    for (int i = 0; i < kSuffixLength; ++i)
      s += QLatin1Char(kSuffixChars[QRandomGenerator::global()->bounded(int(sizeof kSuffixChars) - 1)]);
  } while (!MixedSuffix(s));
  return s;
}

QString Reason(const char* step, int error) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(step), QString::fromLocal8Bit(std::strerror(error)));
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes all of bytes, going on after short writes; false with errno set otherwise.
bool WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why) {
  auto fail = [why](const char* step, int error) {
    if (why) *why = Reason(step, error);
    return false;
  };

  QString target = path;
  const QFileInfo info(path);
  if (info.isSymLink() && info.exists()) target = info.canonicalFilePath();
  const QByteArray finalName = QFile::encodeName(target);

  struct stat old {};
  const mode_t mode = ::stat(finalName.constData(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();

  QByteArray tempName;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempName = QFile::encodeName(TempFileName(target));
    fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return fail("open", errno);
  }
  if (fd < 0) return fail("open", EEXIST);

  auto abandon = [&](const char* step) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tempName.constData());
    return fail(step, error);
  };
  if (!WriteAll(fd, bytes)) return abandon("write");
  if (::fchmod(fd, mode) != 0) return abandon("fchmod");
  if (::fsync(fd) != 0) return abandon("fsync");
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon("close");
  if (::rename(tempName.constData(), finalName.constData()) != 0) return abandon("rename");

  // Make the new name itself durable; a folder that cannot be synced still holds
  // either the old or the new file whole.
  const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
  const int dfd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

QString TempFileName(const QString& path) { return path + u'.' + RandomSuffix(); }

bool IsTempFileOf(const QString& name, const QString& file) {
  if (name.size() != file.size() + 1 + kSuffixLength || !name.startsWith(file) || name[file.size()] != u'.')
    return false;
  const QString suffix = name.right(kSuffixLength);
  for (QChar c : suffix)
    if (!SuffixChar(c)) return false;
  return MixedSuffix(suffix);
}

int RemoveStrayTempFiles(const QString& dir, const QStringList& files) {
  const QDir folder(dir.isEmpty() ? QStringLiteral(".") : dir);
  int removed = 0;
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QString& name : names) {
    bool ours = false;
    for (const QString& file : files) ours = ours || IsTempFileOf(name, file);
    if (!ours) continue;
    const QByteArray path = QFile::encodeName(folder.filePath(name));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlink(path.constData()) == 0) ++removed;
  }
  return removed;
}

}  // namespace tk
