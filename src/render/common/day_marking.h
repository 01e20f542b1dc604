#pragma once
// How a layout marks weekend days and holidays.

namespace tk {

enum class DayMarking { None, SatRed, SatBlue, ShadeSatHol, ShadeHol, MarkSatHol, MarkHol };

}  // namespace tk
