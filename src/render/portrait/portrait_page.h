#pragma once
// The A4 portrait day list (templates 5 to 10): a heading, the name field, one row per
// day (mark, day number, weekday name), an empty memo column and an almanac column with
// each day's moon box and almanac items, the frame, the rules and the footer; on A4
// (rows 1.8 high) or on the tall sheet (rows 2 high). The six templates differ only in
// how a row is marked (colour, "●"/"■" mark or dot shading, from MarkDayRow) and in
// the date column that goes with it (DayListColumns); the printer and the preview run
// the same page.

#include <functional>

#include "almanac/moon_phase.h"
#include "app/app_state.h"
#include "render/common/day_marking.h"
#include "render/common/shade.h"

namespace tk {

class DrawingSurface;

// The date column of a variant, in columns from originX (texts) and lineOriginX (rule).
struct DayListColumns {
  bool markSlot = false;    // the "●"/"■" mark is printed
  double markX = 0;         // the mark
  double numberEnd = 18.5;  // the number's cursor is this less the length of " d"
  double weekdayX = 20.5;   // the weekday name
  double dateRuleX = 26;    // the rule between the date column and the memo column
  double tallLift = 0;      // the row texts stand this much higher on the tall sheet
};
const DayListColumns& DayListColumnsOf(DayMarking variant);

// Row pitch: 2 on the tall sheet (paperType 1), else 1.8.
double DayListRowPitch(const DisplayOptions& display);

// The dot shading over the date column of day d: x 14 to 26, y pitch × (d + 1) + c − 4.1
// to pitch × (d + 2) + c − 4.1 with c 5 on A4 and 4.66 on the tall sheet, dots every
// 0.05 both ways.
ShadeArea DayListShadeArea(int day, const DisplayOptions& display);

// originX = left margin / 2 + 1, lineOriginX = originX, originY = top margin / 4 + 3,
// the margins read strictly from the preview window's boxes (a margin that is not a
// number stops the page).
void SetPortraitOrigin(AppState& st);

// Called once before each row rule; the renderers let pending timer events run there.
using RowRulePump = std::function<void()>;

// Lets pending events other than user input run (timers; user commands wait until the
// page is done).
void LetTimersRun();

// Draws the page from the origin that is set: character units, holiday tables, the
// month, then every item down to the footer, the almanac items of each row as the
// display options say (the moon picture with the given outline).
void DrawPortraitPage(AppState& st, DrawingSurface& surface, DayMarking variant, MoonOutline outline,
                      const RowRulePump& pump = LetTimersRun);

// The printer renderers: the paper and display questions, the print font and the print
// dialog (ShadeHol and MarkHol open the dialog before they set the font), the margins,
// the page, the end of the document. Cancel in the first two questions cancels the job.
void PrintPortraitSatRed(AppContext& ctx);
void PrintPortraitSatBlue(AppContext& ctx);
void PrintPortraitShadeSatHol(AppContext& ctx);
void PrintPortraitShadeHol(AppContext& ctx);
void PrintPortraitMarkSatHol(AppContext& ctx);
void PrintPortraitMarkHol(AppContext& ctx);

// The preview twins on the canvas: A4 with every item shown (paperType 0 and the four
// flags 1, left so), no question, no print dialog, no end of document, the moon picture
// with its outline square.
void PreviewPortraitSatRed(AppContext& ctx);
void PreviewPortraitSatBlue(AppContext& ctx);
void PreviewPortraitShadeSatHol(AppContext& ctx);
void PreviewPortraitShadeHol(AppContext& ctx);
void PreviewPortraitMarkSatHol(AppContext& ctx);
void PreviewPortraitMarkHol(AppContext& ctx);

}  // namespace tk
