#pragma once
// Window geometry is laid out in twips (1/1440 inch) and placed in screen pixels.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

#include "render/common/surfaces.h"

namespace tk {

inline double TwipsPerPixelX() { return 1440.0 / ScreenDpiX(); }
inline double TwipsPerPixelY() { return 1440.0 / ScreenDpiY(); }
inline int TwipsToPxX(double twips) { return int(std::lround(twips / TwipsPerPixelX())); }
inline int TwipsToPxY(double twips) { return int(std::lround(twips / TwipsPerPixelY())); }
inline QRect TwipsRect(double left, double top, double width, double height) {
  return QRect(TwipsToPxX(left), TwipsToPxY(top), TwipsToPxX(width), TwipsToPxY(height));
}
inline QSize TwipsSize(double width, double height) { return QSize(TwipsToPxX(width), TwipsToPxY(height)); }

}  // namespace tk
