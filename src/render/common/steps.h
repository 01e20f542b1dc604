#pragma once
// Loops over drawing positions count their steps: a coordinate summed in floating
// point stops growing once it is large enough (a huge margin), so it never serves as
// the only end test.

#include <cmath>

namespace tk {

// At most how many values a running sum from `from` by `pitch` takes up to `to`: one
// more than the exact quotient, to leave room for rounding; 0 for an empty, unbounded
// or non-advancing span. Never more than 100000.
inline long StepsWithin(double from, double to, double pitch) {
  if (!(pitch > 0)) return 0;
  const double n = std::floor((to - from) / pitch) + 2;
  if (!(n >= 1) || !std::isfinite(n)) return 0;
  return n > 1e5 ? 100000L : long(n);
}

}  // namespace tk
