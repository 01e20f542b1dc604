#pragma once
// The small grids of the month before and the month after, above the three-month
// pages: title, weekday headings and day numbers, text only, in 12-point type.

#include "app/app_state.h"

namespace tk {

class DrawingSurface;

enum class NeighbourMonth { Previous, Next };

// Draws one grid on the surface. The month is the one in the main window's boxes,
// stepped by one; the base position is the landscape one when orientation is 2.
// Throws RenderStop on a bad margin, an unreadable holiday file or a month that
// cannot be worked out; the calendar selection is then left as it was.
void DrawNeighbourMonthGrid(AppState& st, DrawingSurface& surface, NeighbourMonth which, int orientation);

// On the printer's open page, placed by the printer's orientation; no print dialog,
// no end of document.
void PrintPreviousMonthGrid(AppContext& ctx);
void PrintNextMonthGrid(AppContext& ctx);

// On the preview canvas, always at the portrait position.
void PreviewPreviousMonthGrid(AppContext& ctx);
void PreviewNextMonthGrid(AppContext& ctx);

}  // namespace tk
