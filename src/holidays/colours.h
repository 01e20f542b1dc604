#pragma once
// Colours as 24-bit values with red in the low byte: red + 256 * green + 65536 * blue.

#include <QColor>
#include <cstdint>

namespace tk {

using Colour = std::uint32_t;

constexpr Colour ColourBlack = 0x000000;
constexpr Colour ColourRed = 0x0000FF;
constexpr Colour ColourBlue = 0xFF0000;
constexpr Colour ColourOrange = 0x0080FF;   // red 255, green 128, blue 0
constexpr Colour ColourMagenta = 0xFF00FF;
constexpr Colour ColourWhite = 0xFFFFFF;
constexpr Colour ColourMoonShadow = 0x993333;  // red 51, green 51, blue 153

constexpr Colour MakeColour(int red, int green, int blue) {
  return Colour(red) | (Colour(green) << 8) | (Colour(blue) << 16);
}
inline QColor ToQColor(Colour c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline Colour FromQColor(const QColor& q) { return MakeColour(q.red(), q.green(), q.blue()); }

}  // namespace tk
