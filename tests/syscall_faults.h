#pragma once
// Failures the system gives rarely, on demand: a seccomp filter that makes chosen system
// calls fail with a chosen errno in the calling process from then on. For a forked
// child that is to meet such a failure; it cannot be taken back.

#include <initializer_list>
#include <utility>

namespace tk::test {

// Each pair: a system call number (__NR_...) and the errno it is to fail with. False
// when the filter could not be set.
bool FailSystemCalls(std::initializer_list<std::pair<long, int>> calls);

}  // namespace tk::test
