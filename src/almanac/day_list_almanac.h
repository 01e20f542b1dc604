#pragma once
// The almanac items at the end of one row of the portrait day list: solar term or
// seasonal day, rokuyō, moon age, lunisolar date and the moon picture.
//
// Row pitch 1.8 on A4 (paperType 0) and 2 on the tall sheet (paperType 1); the text
// line of row dayNo is at originY + pitch × dayNo + 3.4, on the tall sheet 0.11 higher
// for the solar term and 0.15 higher for the other texts. All texts are 6 points.

#include "almanac/moon_phase.h"
#include "app/app_state.h"

namespace tk {

class DrawingSurface;

// The texts of the row dayNo as the display options ask, from the AlmanacDay texts.
void DrawPortraitDayTexts(const AppState& st, DrawingSurface& surface);

// One day row: the date calendarYear / calendarMonth / dayNo into the AlmanacDay, the
// almanac texts looked up when any of them is shown (showAlmanacText or showLunarDate
// is 1), the moon age, the row's texts, and the moon picture at (moonX, moonY) when
// showMoonPhase is not 0. Stops the page (RenderStop) when a text is to be shown and
// YMDSEKROK.txt cannot be read.
void DrawPortraitDayAlmanac(AppState& st, DrawingSurface& surface, MoonOutline outline);

// The same on the printer and on the preview canvas.
void PrintPortraitDayAlmanac(AppContext& ctx);
void PreviewPortraitDayAlmanac(AppContext& ctx);
void PrintPortraitDayTexts(AppContext& ctx);
void PreviewPortraitDayTexts(AppContext& ctx);

// Where a lunisolar text of len characters starts, in columns from originX before the
// page's hScale and the −1: 65 − len for 5 characters, 65.5 − len for 6, 65.9 − len
// for 7; any other length ends where a 7-character text ends (65.9 − len).
double LunarDateOffset(int len);

}  // namespace tk
