#pragma once
// The moon and almanac items of one day cell of a month grid (landscape and
// three-month pages): the lunisolar date, the solar term or seasonal day and the
// rokuyō in black at 6 points, the moon age, and the moon picture, each where the
// page puts it and as the display options ask.

#include "almanac/moon_phase.h"
#include "app/app_state.h"
#include "render/common/grid_marking.h"
#include "render/common/shade.h"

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

// Marks the cell of a day (week row and column from 1 and 0): the fore colour and
// dayColour take the number's colour, the date strip (strip, placed from lineOriginX
// and originY) is dot-shaded where the variant shades the day, the day is looked up,
// and weekRows is set at the first cell. Returns the number's colour.
Colour MarkGridCell(AppState& st, DrawingSurface& surface, const MarkingRule& marking, int day, int weekRow,
                    int column, const ShadeArea& strip, double lineOriginX, double originY);

// The day number of a cell at S + 1 points in its colour: its line from the cell's top,
// x from where the column's number starts; one column further right in week row 1 and
// for days up to 9.
void PrintGridDayNumber(DrawingSurface& surface, Colour colour, double S, double top, double x, int day,
                        int weekRow);

// Prints the texts of the looked-up date, the moon age and the moon picture (with the
// given outline) that the display options ask for, and keeps the moon's centre in
// moonX and moonY. Leaves the fore colour black.
void DrawCellItems(DrawingSurface& surface, AppState& st, const CellItemPlaces& places, MoonOutline outline);

}  // namespace tk
