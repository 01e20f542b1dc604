#pragma once
// A working folder where writing can be made to fail for want of room, for real.
// Where the process may, the folder is a tiny tmpfs mounted in a private mount
// namespace, and squeezing it fills that file system; otherwise squeezing lowers the
// process's file-size limit (RLIMIT_FSIZE, SIGXFSZ ignored), which child processes
// inherit as well.

#include <QString>
#include <QStringList>

#include "test_support.h"

namespace tk::test {

class CrampedDir : public WorkDir {
 public:
  enum class Way { None, FullFileSystem, FileSizeLimit };

  // Becomes the current directory. With allowTmpfs false the file-size limit is used;
  // a tmpfs holds tmpfsMegabytes in all.
  explicit CrampedDir(bool allowTmpfs = true, int tmpfsMegabytes = 1);
  ~CrampedDir();

  Way way() const { return way_; }
  bool usable() const { return way_ != Way::None; }
  // How the folder is cramped, or why it cannot be.
  QString how() const { return how_; }

  // From now on new data beyond room bytes (a multiple of 4096) cannot be written.
  void Squeeze(qint64 room = 0);
  // Gives the room back.
  void Release();

  // The names in the folder, without the filler that takes up the room.
  QStringList Names() const;

 private:
  bool MountTmpfs(int megabytes);

  Way way_ = Way::None;
  QString how_;
  bool squeezed_ = false;
  unsigned long long oldLimit_ = 0;
  unsigned long long oldMax_ = 0;
};

}  // namespace tk::test
