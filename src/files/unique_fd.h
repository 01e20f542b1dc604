#pragma once
// An open file descriptor that closes with its owner, and a write that goes on after
// short writes.

#include <QtGlobal>
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace tk {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Drop();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Drop(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes it now; false with errno set when the close fails.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  // Closes without touching errno, which may still tell why a step failed.
  void Drop() {
    if (fd_ < 0) return;
    const int saved = errno;
    ::close(fd_);
    errno = saved;
    fd_ = -1;
  }
  int fd_ = -1;
};

// Writes all n bytes at p, going on after short writes; false with errno set otherwise.
inline bool WriteAll(int fd, const char* p, qint64 n) {
  while (n > 0) {
    const ssize_t done = ::write(fd, p, size_t(n));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {
      errno = EIO;
      return false;
    }
    p += done;
    n -= done;
  }
  return true;
}

}  // namespace tk
