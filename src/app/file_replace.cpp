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
// What a temporary file's name carries after the file's own name: no person names a
// copy of their own like this, so only such files are ever cleaned up.
const QString kTempMark = QStringLiteral(".tekarimo-");

bool SuffixChar(QChar c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

QString RandomSuffix() {
  QString s;
  for (int i = 0; i < kSuffixLength; ++i)
    s += QLatin1Char(kSuffixChars[QRandomGenerator::global()->bounded(int(sizeof kSuffixChars) - 1)]);
  return s;
}

QString Reason(const char* step, int error) {
  return QStringLiteral("%1: %2").arg(QString::fromLatin1(step), QString::fromLocal8Bit(std::strerror(error)));
}

// Whether this user may write the existing file: the system's own answer, and for the
// superuser, who passes every check, the file's mode must allow some writer too.
bool MayWrite(const QByteArray& name, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return false;
  if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) return false;
  return ::geteuid() != 0 || (st.st_mode & 0222) != 0;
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

// The file a replacement of path writes: a link is followed to the file it names.
QString ReplacedFile(const QString& path) {
  const QFileInfo info(path);
  return info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
}

}  // namespace

bool ReplaceFileContents(const QString& path, const QByteArray& bytes, QString* why) {
  auto fail = [why](const char* step, int error) {
    if (why) *why = Reason(step, error);
    return false;
  };

  const QString target = ReplacedFile(path);
  const QByteArray finalName = QFile::encodeName(target);

  struct stat old {};
  const bool exists = ::stat(finalName.constData(), &old) == 0;
  if (exists && !MayWrite(finalName, old)) return fail("open", EACCES);
  const mode_t mode = exists ? (old.st_mode & 07777) : NewFileMode();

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

QString TempFileName(const QString& path) {
  const QFileInfo info(path);
  const QString name = u'.' + info.fileName() + kTempMark + RandomSuffix();
  const QString dir = info.path();
  return dir == QLatin1String(".") && !path.startsWith(QLatin1String("./")) ? name : dir + u'/' + name;
}

bool IsTempFileOf(const QString& name, const QString& file) {
  const QString head = u'.' + file + kTempMark;
  if (name.size() != head.size() + kSuffixLength || !name.startsWith(head)) return false;
  for (QChar c : name.right(kSuffixLength))
    if (!SuffixChar(c)) return false;
  return true;
}

bool MayReplace(const QString& path) {
  const QByteArray name = QFile::encodeName(ReplacedFile(path));
  struct stat st {};
  if (::stat(name.constData(), &st) != 0) return true;  // a new file
  return MayWrite(name, st);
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
