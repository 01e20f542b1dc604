/*
 * Installs a seccomp filter that makes chosen system calls fail with a given errno, so tests can
 * reach error paths. Statement and Jump build the classic BPF instructions that make up the
 * filter.
 */
#include "syscall_faults.h"

#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <vector>

namespace tk::test {

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#elif defined(__i386__)
constexpr unsigned kArch = AUDIT_ARCH_I386;
#else
#error "no seccomp architecture for this machine"
#endif

sock_filter Statement(unsigned short code, unsigned k) { return sock_filter{code, 0, 0, k}; }
sock_filter Jump(unsigned short code, unsigned k, unsigned char yes, unsigned char no) {
  return sock_filter{code, yes, no, k};
}

}  // namespace

bool FailSystemCalls(std::initializer_list<std::pair<long, int>> calls) {
  std::vector<sock_filter> program;
  // Calls of another architecture are let through as they are.
  program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
  // On a matching architecture, skip the allow and go load the call number; otherwise fall through
  // to allow.
  program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0));
  program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  program.push_back(Statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
  for (const auto& [call, error] : calls) {
    // A match falls into the errno return just below; a miss skips it to test the next pair.
    program.push_back(Jump(BPF_JMP | BPF_JEQ | BPF_K, unsigned(call), 0, 1));
    program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (unsigned(error) & SECCOMP_RET_DATA)));
  }
  program.push_back(Statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
  // The no-new-privileges bit lets an unprivileged process install the filter.
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace tk::test
