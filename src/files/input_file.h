#pragma once
// Opening the program's files without ever waiting on them, and reading them within a
// bound. A FIFO, a device, a socket or a folder under a file's name is refused, not
// opened in a way that can block; a link is followed as any open follows it. No read
// goes past its bound, whatever size the file claims or grows to while it is read.

#include <QByteArray>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

#include "files/unique_fd.h"

namespace tk {

enum class FileFailure {
  None,
  Missing,     // no file of that name (nor where its link leads)
  NotRegular,  // a FIFO, device, socket or folder
  TooLarge,    // more bytes than the bound
  Error,       // refused by the system or failed while read
};

// A file opened and checked to be a regular file. Closed with its owner.
class CheckedFile {
 public:
  // Opens path with flags (O_RDONLY, or O_RDWR | O_CREAT with mode) plus O_NONBLOCK,
  // O_CLOEXEC and O_NOCTTY, so nothing waits for a FIFO's other end. Anything but a
  // regular file is closed again at once; a regular one has O_NONBLOCK taken off.
  CheckedFile(const QString& path, int flags, mode_t mode = 0666);
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  // None when the file is open and regular.
  FileFailure failure() const { return failure_; }
  bool ok() const { return failure_ == FileFailure::None; }
  int fd() const { return fd_.get(); }
  // The open file's status, taken at the open (when ok()).
  const struct stat& status() const { return status_; }

  // Reads the file from its start when it holds at most limit bytes. A file that says
  // it is larger is refused without a read; one that grows past limit while read is
  // refused after limit + 1 bytes (TooLarge, bytes empty).
  FileFailure ReadWhole(qsizetype limit, QByteArray& bytes);

  // Reads the first limit bytes of the file, and one more to tell whether there are
  // more: then TooLarge, with the first limit bytes in bytes.
  FileFailure ReadStart(qsizetype limit, QByteArray& bytes);

  // Closes the file; false when the system reports a failure.
  bool Close() { return fd_.Close(); }

 private:
  FileFailure ReadUpTo(qsizetype most, QByteArray& bytes);

  UniqueFd fd_;
  FileFailure failure_ = FileFailure::Error;
  struct stat status_ {};
};

// Opens path for reading as CheckedFile does and reads it whole, within limit bytes.
struct InputBytes {
  FileFailure failure = FileFailure::None;
  QByteArray bytes;
};
InputBytes ReadInputFile(const QString& path, qsizetype limit);

}  // namespace tk
