#pragma once
// Opening the program's files without ever waiting on them, and reading them within a
// bound. The name is reached the one way every file is (file_walk.h): a link is
// followed where the shared-folder rule lets it be, and the file opened is the one
// checked. A FIFO, a device, a socket or a folder under a file's name is refused
// before it is opened. The descriptor stays non-blocking while it is read, so not
// even a file the system calls regular can make a read wait. No read goes past its
// bound, whatever size the file claims or grows to while it is read.

#include <QByteArray>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

#include "files/file_walk.h"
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
  // Opens path with flags: O_RDONLY, or for the in-place write O_WRONLY or O_RDWR,
  // with O_CREAT to make a missing file (with mode, before the umask). A file opened
  // for writing must pass the rule of an in-place write (InPlaceRefusal), and have a
  // single name where its folder counts as one others may write; a missing one is made
  // where the walk found its name, and only there (O_EXCL). Anything put in the checked
  // file's place before the open is refused.
  CheckedFile(const QString& path, int flags, mode_t mode = 0666);
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  // None when the file is open and regular.
  FileFailure failure() const { return failure_; }
  bool ok() const { return failure_ == FileFailure::None; }
  int fd() const { return fd_.get(); }
  // The open file's status, taken at the open (when ok()).
  const struct stat& status() const { return status_; }
  // Why it was refused (when not ok()).
  const Refusal& refusal() const { return refusal_; }

  // Reads the file from its start when it holds at most limit bytes. A file that says
  // it is larger is refused without a read; one that grows past limit while read is
  // refused after limit + 1 bytes (TooLarge, bytes empty).
  FileFailure ReadWhole(qsizetype limit, QByteArray& bytes);

  // Closes the file; false when the system reports a failure.
  bool Close() { return fd_.Close(); }

 private:
  void Open(const QString& path, int flags, mode_t mode);
  FileFailure ReadUpTo(qsizetype most, QByteArray& bytes);

  UniqueFd fd_;
  FileFailure failure_ = FileFailure::Error;
  Refusal refusal_;
  struct stat status_ {};
};

// Opens path for reading as CheckedFile does and reads it whole, within limit bytes.
struct InputBytes {
  FileFailure failure = FileFailure::None;
  QByteArray bytes;
};
InputBytes ReadInputFile(const QString& path, qsizetype limit);

}  // namespace tk
