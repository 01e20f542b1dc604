#pragma once
// The A4 landscape month page (templates 1 to 4): title, name field, weekday header,
// a grid of seven day columns and five or six week rows with the day numbers and the
// moon and almanac items, the frame, the rules and the footer. The four templates
// differ only in how weekend days and holidays are marked, which is data
// (MonthGridMarking); the printer and the preview run the same page.

#include "almanac/moon_phase.h"
#include "app/app_state.h"
#include "holidays/colours.h"
#include "holidays/holiday_tables.h"
#include "render/common/grid_marking.h"

namespace tk {

class DrawingSurface;

// originX = left margin / 2.15 + 5.5, lineOriginX = originX, originY = top margin / 7 - 1,
// the margins read strictly from the preview window's boxes (a margin that is not a
// number stops the page).
void SetLandscapeOrigin(AppState& st);

// Draws the page from the origin that is set: character units, holiday tables, the
// month, then every item down to the footer. The display options say which moon and
// almanac items the cells show; the almanac file is read only when the almanac texts
// are shown. The moon picture gets the given outline.
void DrawLandscapePage(AppState& st, DrawingSurface& surface, const MarkingRule& marking, MoonOutline outline);

// Week-row rule of the month grids: weekRows 6 when the days spill past the fifth
// week, else 5; rowStep 0 with six rows (rows 6.3 high), 1 otherwise (7.6).
int LandscapeRowStep(int firstWeekday, int daysInMonth);

// The printer renderers: questions, print font, print dialog, margins, page, end of
// document. Cancel at the first question cancels the job.
void PrintLandscapeSatRed(AppContext& ctx);
void PrintLandscapeSatBlue(AppContext& ctx);
void PrintLandscapeShadeSatHol(AppContext& ctx);
void PrintLandscapeShadeHol(AppContext& ctx);

// The preview twins on the canvas: every moon and almanac item shown (the three
// flags are set to 1 and stay so), no question, no print dialog, no end of document,
// the moon picture with its outline square.
void PreviewLandscapeSatRed(AppContext& ctx);
void PreviewLandscapeSatBlue(AppContext& ctx);
void PreviewLandscapeShadeSatHol(AppContext& ctx);
void PreviewLandscapeShadeHol(AppContext& ctx);

}  // namespace tk
