#include "almanac/moon_phase.h"

#include <algorithm>
#include <cmath>

#include "render/common/drawing_surface.h"
#include "render/common/steps.h"
#include "render/common/surfaces.h"

namespace tk {

namespace {

constexpr double kPi = 3.1416;
constexpr double kHalfWidth = 1.6;    // columns
constexpr double kHalfHeight = 0.8;   // rows
constexpr double kRadius = 1.5;       // columns; 0.75 rows
constexpr double kRadiusRows = 0.75;
constexpr double kRowStep = 0.02;     // rows
constexpr float kBottom = 4.7124f;    // arc ends, radians
constexpr float kTop = 1.5708f;

// Which halves the two arcs take, and on which side of the centre they lie.
struct Quarter {
  float limbStart, limbEnd;
  float termStart, termEnd;
  double limbSide, termSide;
};
constexpr Quarter kQuarters[4] = {
    {kBottom, kTop, kBottom, kTop, 1, 1},    // waxing crescent: both on the right
    {kBottom, kTop, kTop, kBottom, 1, -1},   // waxing gibbous: terminator on the left
    {kTop, kBottom, kBottom, kTop, -1, 1},   // waning gibbous: limb on the left
    {kTop, kBottom, kTop, kBottom, -1, -1},  // waning crescent: both on the left
};

// A root of a value that rounding pushed just below zero.
double RootOrZero(double v) { return v < 0 ? 0.0 : std::sqrt(v); }

}  // namespace

void DrawMoonPhase(DrawingSurface& s, double moonX, double moonY, double moonAge, MoonOutline outline) {
  const double left = moonX - kHalfWidth;
  const double right = moonX + kHalfWidth;
  if (outline == MoonOutline::Black)
    s.DrawBox(left, moonY - kHalfHeight, right, moonY + kHalfHeight, ColourBlack);

  // Phase angle within the half month; the terminator's half-axis is the radius × |cos θ|.
  const double theta = moonAge <= 15 ? kPi * moonAge / 15 : kPi * (moonAge - 15) / 15;
  const double aspect = 1 / std::fabs(std::cos(theta));

  if (moonAge < 0.2 || moonAge > 29.3) {
    s.FillBox(left, moonY - kHalfHeight, right, moonY + kHalfHeight, ColourMoonShadow);
    return;
  }

  // The bands of the square above and below the disc. Every row loop counts its
  // steps: far off the page the running y stops growing.
  const long band = StepsWithin(-kHalfHeight, -kRadiusRows, kRowStep);
  double y = moonY - kHalfHeight;
  for (long i = 0; i < band && y <= moonY - kRadiusRows; ++i, y += kRowStep)
    s.DrawLine(left, y, right, y, ColourMoonShadow);
  y = moonY + kRadiusRows;
  for (long i = 0; i < band && y <= moonY + kHalfHeight; ++i, y += kRowStep)
    s.DrawLine(left, y, right, y, ColourMoonShadow);

  // Limb on the lit side, terminator on the side the quarter gives; then the rows:
  // shadow, lit part, shadow.
  const Quarter& q = moonAge <= 7.5    ? kQuarters[0]
                     : moonAge <= 15   ? kQuarters[1]
                     : moonAge <= 22.5 ? kQuarters[2]
                                       : kQuarters[3];
  const bool waxing = moonAge <= 15;
  s.DrawArc(moonX, moonY, kRadius, ColourBlack, q.limbStart, q.limbEnd);
  s.DrawArc(moonX, moonY, kRadius, ColourBlack, q.termStart, q.termEnd, float(aspect));

  const long disc = StepsWithin(-kRadiusRows, kRadiusRows, kRowStep);
  y = moonY - kRadiusRows;
  for (long i = 0; i < disc && y <= moonY + kRadiusRows; ++i, y += kRowStep) {
    const double d = y - moonY;
    const double w = RootOrZero(2.25 - 4 * (d * d));
    const double t = kRadius * RootOrZero(1 - (d / kRadiusRows) * (d / kRadiusRows)) / aspect;
    const double limbX = moonX + q.limbSide * w;
    const double termX = moonX + q.termSide * t;
    // Lit from the terminator to the limb while waxing, from the limb to the terminator after.
    const double litLeft = waxing ? termX : limbX;
    const double litRight = waxing ? limbX : termX;
    s.DrawLine(left, y, litLeft, y, ColourMoonShadow);
    s.DrawLine(litLeft, y, litRight, y, ColourWhite);
    s.DrawLine(litRight, y, right, y, ColourMoonShadow);
  }
}

void PrintMoonPhase(AppContext& ctx) {
  const AlmanacDay& a = ctx.state.almanac;
  DrawMoonPhase(ctx.printer, a.moonX, a.moonY, a.moonAge, MoonOutline::None);
}

void PreviewMoonPhase(AppContext& ctx) {
  const AlmanacDay& a = ctx.state.almanac;
  DrawMoonPhase(ctx.canvas, a.moonX, a.moonY, a.moonAge, MoonOutline::Black);
}

}  // namespace tk
