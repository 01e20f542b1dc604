#pragma once
// The moon and almanac items of one day cell of a month grid (landscape and
// three-month pages): the lunisolar date, the solar term or seasonal day and the
// rokuyō in black at 6 points, the moon age, and the moon picture, each where the
// page puts it and as the display options ask.

#include "almanac/moon_phase.h"
#include "app/app_state.h"

namespace tk {

class DrawingSurface;

// Where a cell's items stand, in absolute character cells.
struct CellItemPlaces {
  double lunarX = 0, lunarY = 0;    // lunisolar date, from its left end
  double sekkiEndX = 0, upperY = 0;  // solar term, ending at sekkiEndX by character count
  double rokuyoEndX = 0, lowerY = 0; // rokuyō, likewise; the moon age stands on this line
  double ageX = 0;                   // moon age, from its left end
  double moonX = 0, moonY = 0;       // centre of the moon picture
};

// Sets the almanac date to the selection's month and the day, and looks it up; the
// almanac file is read only when the almanac texts are shown.
void LookUpCellDate(AppState& st, int day);

// Prints the texts of the looked-up date, the moon age and the moon picture (with the
// given outline) that the display options ask for, and keeps the moon's centre in
// moonX and moonY. Leaves the fore colour black.
void DrawCellItems(DrawingSurface& surface, AppState& st, const CellItemPlaces& places, MoonOutline outline);

}  // namespace tk
