#pragma once
// The pictures of the 21 picture buttons: miniatures of their pages.

#include <QPixmap>

namespace tk {

// The picture of a template's button, at its size.
QPixmap LayoutButtonPicture(int templateNo);
// The pressed picture of the first business-trip button: a filled-in sample sheet.
QPixmap TripPressedPicture();

}  // namespace tk
