#include "render/common/shade.h"

#include "render/common/drawing_surface.h"

namespace tk {

void ShadeDateStrip(DrawingSurface& surface, const ShadeArea& a, double lineOriginX, double originY) {
  surface.SetForeColour(ColourBlack);
  // A pitch that never advances would never end.
  if (!(a.pitchX > 0) || !(a.pitchY > 0)) return;
  for (double x = a.x1; x <= a.x2; x += a.pitchX) {
    const float px = float(lineOriginX + x);
    for (double y = a.y1; y <= a.y2; y += a.pitchY) surface.PlotDot(px, float(originY + y));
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
