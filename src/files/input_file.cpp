#include "files/input_file.h"

#include "files/seams.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tk {

namespace {

// What a failed walk or stat of a name means for the caller.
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

CheckedFile::CheckedFile(const QString& path, int flags, mode_t mode) { Open(path, flags, mode); }

void CheckedFile::Open(const QString& path, int flags, mode_t mode) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  auto refuse = [this](FileFailure failure, const Refusal& why) {
    failure_ = failure;
    refusal_ = why;
    fd_ = UniqueFd();
  };
  std::optional<Place> place = Walk(QFile::encodeName(path), LastPart::Follow, &refusal_);
  if (!place) return refuse(refusal_.what ? FileFailure::Error : FailureOf(refusal_.error), refusal_);
  seams::AfterWalk();
  const int folder = place->folder.get();
  const QByteArray& name = place->name;

  // A name that is plainly no regular file is not even opened: opening some devices
  // has effects of its own.
  struct stat checked {};
  if (::fstatat(folder, name.constData(), &checked, AT_SYMLINK_NOFOLLOW) == 0) {
    // The walk followed any link there: one there now was put there since.
    if (S_ISLNK(checked.st_mode)) return refuse(FileFailure::Error, Refusal::Changed());
    if (!S_ISREG(checked.st_mode)) return refuse(FileFailure::NotRegular, Refusal::NotRegular());
    if (writing) {
      if (std::optional<Refusal> no = InPlaceRefusal(folder, name, checked)) return refuse(FileFailure::Error, *no);
    }
    seams::AfterCheck();
    fd_ = OpenChecked(folder, name, checked, flags, &refusal_);
    if (!fd_) return refuse(FileFailure::Error, refusal_);
    // Where the folder counts as one others may write, another user may have made this
    // name there for a file of this user's elsewhere: a write goes only to a file with
    // one name, as the open file has it.
    struct stat dir {};
    if (writing && checked.st_nlink > 1 && (place->shared || ::fstat(folder, &dir) != 0 || OthersMayWrite(dir)))
      return refuse(FileFailure::Error, Refusal::Because("a file with more than one name in a folder others may write"));
    status_ = checked;
  } else {
    if (errno != ENOENT || !(flags & O_CREAT)) return refuse(FailureOf(errno), Refusal::Errno(errno));
    seams::AfterCheck();
    // Made here and only here: a name taken meanwhile, by a link or anything else, is
    // not the missing file that was checked.
    int fd;
    do {
      fd = ::openat(folder, name.constData(),
                    (flags & O_ACCMODE) | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    } while (fd < 0 && errno == EINTR);
    fd_ = UniqueFd(fd);
    if (!fd_ || ::fstat(fd_.get(), &status_) != 0) return refuse(FileFailure::Error, Refusal::Errno(errno));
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
    seams::AtRead(fd_.get());
    const ssize_t n = ::read(fd_.get(), buffer.data() + got, size_t(buffer.size() - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      // EAGAIN too: a file that would make the read wait is no file of ours.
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

InputBytes ReadInputFile(const QString& path, qsizetype limit) {
  InputBytes out;
  CheckedFile file(path, O_RDONLY);
  out.failure = file.ReadWhole(limit, out.bytes);
  return out;
}

}  // namespace tk
