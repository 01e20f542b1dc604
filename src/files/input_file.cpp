#include "files/input_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tk {

namespace {

// What a failed open or stat of a name means for the caller.
FileFailure FailureOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileFailure::Missing;
    case EISDIR:
    case ENXIO:  // a FIFO without a reader, opened for writing, or a socket
      return FileFailure::NotRegular;
    default:
      return FileFailure::Error;
  }
}

// The first buffer of a read: the size the file claims, so a file that lies about it
// costs at most doublings up to the bound.
constexpr qsizetype kFirstChunk = 64 * 1024;

}  // namespace

CheckedFile::CheckedFile(const QString& path, int flags, mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  if (name.isEmpty()) {
    failure_ = FileFailure::Missing;
    return;
  }
  // A name that is plainly no regular file is not even opened: opening some devices
  // has effects of its own.
  struct stat before {};
  if (::stat(name.constData(), &before) == 0) {
    if (!S_ISREG(before.st_mode)) {
      failure_ = FileFailure::NotRegular;
      return;
    }
  } else if (errno != ENOENT || !(flags & O_CREAT)) {
    failure_ = FailureOf(errno);
    return;
  }

  // The name may have changed since: the open itself never waits, and the check that
  // counts is the one on the open file.
  int fd;
  do {
    fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  fd_ = UniqueFd(fd);
  if (!fd_) {
    failure_ = FailureOf(errno);
    return;
  }
  if (::fstat(fd_.get(), &status_) != 0) {
    failure_ = FileFailure::Error;
    Close();
    return;
  }
  if (!S_ISREG(status_.st_mode)) {
    failure_ = FileFailure::NotRegular;
    Close();
    return;
  }
  const int fileFlags = ::fcntl(fd_.get(), F_GETFL);
  if (fileFlags < 0 || ::fcntl(fd_.get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0) {
    failure_ = FileFailure::Error;
    Close();
    return;
  }
  failure_ = FileFailure::None;
}

FileFailure CheckedFile::ReadUpTo(qsizetype most, QByteArray& bytes) {
  bytes.clear();
  if (!ok()) return failure_;
  const qsizetype claimed = status_.st_size > 0 ? qsizetype(std::min<off_t>(status_.st_size, most - 1)) : 0;
  QByteArray buffer;
  buffer.resize(std::min(most, claimed + 1));
  qsizetype got = 0;
  for (;;) {
    if (got == buffer.size()) {
      if (got >= most) break;
      buffer.resize(std::min(most, std::max(got * 2, kFirstChunk)));
    }
    const ssize_t n = ::read(fd_.get(), buffer.data() + got, size_t(buffer.size() - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return FileFailure::Error;
    }
    if (n == 0) break;
    got += n;
  }
  buffer.truncate(got);
  bytes = std::move(buffer);
  return FileFailure::None;
}

FileFailure CheckedFile::ReadWhole(qsizetype limit, QByteArray& bytes) {
  bytes.clear();
  if (!ok()) return failure_;
  if (status_.st_size > limit) return FileFailure::TooLarge;
  const FileFailure read = ReadUpTo(limit + 1, bytes);
  if (read != FileFailure::None) return read;
  if (bytes.size() > limit) {
    bytes.clear();
    return FileFailure::TooLarge;
  }
  return FileFailure::None;
}

FileFailure CheckedFile::ReadStart(qsizetype limit, QByteArray& bytes) {
  const FileFailure read = ReadUpTo(limit + 1, bytes);
  if (read != FileFailure::None) return read;
  if (bytes.size() > limit) {
    bytes.truncate(limit);
    return FileFailure::TooLarge;
  }
  return FileFailure::None;
}

InputBytes ReadInputFile(const QString& path, qsizetype limit) {
  InputBytes out;
  CheckedFile file(path, O_RDONLY);
  out.failure = file.ReadWhole(limit, out.bytes);
  return out;
}

}  // namespace tk
