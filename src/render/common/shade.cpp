#include "render/common/shade.h"

#include "render/common/drawing_surface.h"
#include "render/common/steps.h"

namespace tk {

void ShadeDateStrip(DrawingSurface& surface, const ShadeArea& a, double lineOriginX, double originY) {
  surface.SetForeColour(ColourBlack);
  // A pitch that never advances would never end.
  if (!(a.pitchX > 0) || !(a.pitchY > 0)) return;
  // The running sums decide where the last column and row fall; the counters bound
  // the loops whatever the numbers (a sum that stops growing ends with its counter).
  const long columns = StepsWithin(a.x1, a.x2, a.pitchX);
  const long rows = StepsWithin(a.y1, a.y2, a.pitchY);
  double x = a.x1;
  for (long i = 0; i < columns && x <= a.x2; ++i, x += a.pitchX) {
    const float px = float(lineOriginX + x);
    double y = a.y1;
    for (long j = 0; j < rows && y <= a.y2; ++j, y += a.pitchY) surface.PlotDot(px, float(originY + y));
  }
}

ShadeArea LandscapeDateStrip(int column, int weekRow, double rowHeight, int hScale) {
  ShadeArea a;
  a.x1 = hScale * (17.0 * column + 4);
  a.x2 = hScale * (17.0 * column + 21);
  a.y1 = (weekRow - 1) * rowHeight + 8;
  a.y2 = (weekRow - 1) * rowHeight + 9.3;
  a.pitchX = 0.1;
  a.pitchY = 0.05;
  return a;
}

}  // namespace tk
