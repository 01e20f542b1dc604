#pragma once
// Counted stepping for the drawing loops. A loop "from a, adding s each time, while
// the value does not exceed b" never ends once a + s rounds back to a (a huge
// coordinate), so the loops count their steps instead and keep the running sum only
// for the values they draw at.

namespace tk {

// The most steps one loop takes; a range that would need more is cut there.
inline constexpr int kMaxRunningSteps = 4096;

// How many values from, from + step, from + 2·step, ... (each the previous one plus
// step, in double precision) do not exceed to: the count in exact arithmetic, one less
// where the running sum overshoots the end on the last step, as such a loop gives.
// Where the sum stops growing (a step below the precision of the values) the count is
// the exact-arithmetic one. 0 when the step is not positive or the range is empty or
// not finite.
int RunningStepCount(double from, double to, double step);

}  // namespace tk
