#include "render/common/steps.h"

#include <cmath>

namespace tk {

int RunningStepCount(double from, double to, double step) {
  if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step) || from > to) return 0;
  // The exact-arithmetic count, read with a little slack so that a quotient rounded
  // just below a whole number still counts its last step; the running sum decides it.
  const double q = (to - from) / step;
  if (!(q < kMaxRunningSteps)) return kMaxRunningSteps;
  int n = int(std::floor(q + 1e-9)) + 1;
  double last = from;
  for (int i = 1; i < n; ++i) last += step;
  if (last > to) --n;
  return n;
}

}  // namespace tk
