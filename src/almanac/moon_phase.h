#pragma once
// The moon-phase picture: a square 3.2 columns by 1.6 rows in the shadow colour with
// the disc (radius 1.5 columns) in the middle, its lit part white, black arcs on the
// lit limb and the terminator. The lit part is built from horizontal lines 0.02 rows
// apart. The surface must be in character units.

#include "app/app_state.h"

namespace tk {

class DrawingSurface;

enum class MoonOutline { None, Black };

// The picture for moonAge centred on (moonX, moonY). With MoonOutline::Black a black
// outline of the square comes first (the preview draws one, the printer not).
void DrawMoonPhase(DrawingSurface& surface, double moonX, double moonY, double moonAge, MoonOutline outline);

// The picture for ctx.state.almanac's moonX, moonY and moonAge, on the printer and on
// the preview canvas.
void PrintMoonPhase(AppContext& ctx);
void PreviewMoonPhase(AppContext& ctx);

}  // namespace tk
