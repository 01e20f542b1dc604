#pragma once
// Dot shading of a day's area, as the shaded layouts mark weekends and holidays: a
// square grid of single black dots over a rectangle.

namespace tk {

class DrawingSurface;

// The rectangle to shade and the dot pitches, in character cells counted from a line
// origin (x) and from originY (y).
struct ShadeArea {
  double x1 = 0, x2 = 0;
  double y1 = 0, y2 = 0;
  double pitchX = 0.1;
  double pitchY = 0.05;
};

// Sets the fore colour black, then plots a dot at (lineOriginX + x, originY + y) for
// x from x1 while x <= x2 (outer) and y from y1 while y <= y2 (inner). x and y are
// running sums in double precision, so the last column or row may stop just short of
// the far edge; the columns and rows are counted beforehand (RunningStepCount), so
// the strip ends whatever the origin. Each dot is handed over in single precision.
// Afterwards the fore colour is black and the cursor stands on the last dot.
void ShadeDateStrip(DrawingSurface& surface, const ShadeArea& area, double lineOriginX, double originY);

// The date strip of the landscape grid: the top 1.3 rows of week row weekRow (1..6)
// across day column column (0..6), at pitches 0.1 and 0.05 (1/120 inch both ways).
ShadeArea LandscapeDateStrip(int column, int weekRow, double rowHeight, int hScale = 1);

}  // namespace tk
