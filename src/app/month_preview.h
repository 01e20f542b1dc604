#pragma once
// The small calendar of the chosen month that the print command draws on the print
// window: title, weekday line, day numbers coloured by weekday and holiday.

#include "app/app_state.h"

namespace tk {

class DrawingSurface;

// Draws on the window's own surface, in twips: columns of hScale twips (the print
// command sets 135), rows of 160 twips. Needs the month worked out
// (state.month) and the holiday tables loaded; uses the surface's font and leaves
// its fore colour black.
void MonthPreview(AppState& st, DrawingSurface& windowSurface);

}  // namespace tk
