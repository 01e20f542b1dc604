#pragma once
// Template 11 ("メモ欄なし"): one month grid in a single box at fixed offsets from
// the page origin, with a title and weekday headings.

#include "app/app_state.h"

namespace tk {

class DrawingSurface;

// Draws the page of the chosen month on the surface, at the landscape base when
// orientation is 2, else at the portrait base; leaves the fore colour black. Throws
// RenderStop on a bad margin, an unreadable holiday file, a month that cannot be
// worked out or a print font size that is not positive. The name-field and frame
// settings are neither read nor changed: the page always draws its own box.
void DrawFixedPage(AppState& st, DrawingSurface& surface, int orientation);

// The print dialog, the page on the printer, the end of document.
void PrintFixed(AppContext& ctx);
// The page on the preview canvas, placed by the printer's current orientation.
void PreviewFixed(AppContext& ctx);

}  // namespace tk
