#pragma once
// The A4 portrait month page below the small grids of the previous and the next
// month (templates 18 to 21): title, name field, weekday header, a grid of seven day
// columns and four to six week rows with the day numbers and the moon and almanac
// items, the frame, the rules and the footer. The four templates differ only in how
// weekend days and holidays are marked, which is data (MonthGridMarking); the printer
// and the preview run the same page.
//
// Texts are placed from originX, lines, dots and moons from threeMonthLineOriginX.

#include "app/app_state.h"
#include "render/common/grid_marking.h"
#include "render/common/shade.h"

namespace tk {

class DrawingSurface;

// Which twin draws. The printed 年月 title counts one blank more for its centring than
// the preview's; the preview frames each moon picture in a black square.
enum class ThreeMonthTarget { Printer, Preview };

// originX = L / 2.15 + 5.5, threeMonthLineOriginX = 0.434 L + 1.1 (0.478 L + 1.1 for
// L > 0), originY = T / 7 - 1, from the kept margin copies marginLeftText (L) and
// marginTopText (T): a copy never written reads 0, any other text must be a number
// or the page stops.
void SetThreeMonthOrigin(AppState& st);

// The week rows the month needs (4, 5 or 6), as rowStep 2, 1 or 0: rows are
// 6.3 + 1.3 rowStep high.
int ThreeMonthRowStep(int firstWeekday, int daysInMonth);

// The date strip of a day cell: the top 1.3 rows of week row weekRow across day
// column column, at pitches 0.1 and 0.05 (1/120 inch both ways).
ShadeArea ThreeMonthDateStrip(int column, int weekRow, double rowHeight, int hScale = 1);

// Draws the page from the origin that is set: character units, holiday tables, the
// month, then every item down to the footer. The display options say which moon and
// almanac items the cells show; the almanac file is read only when the almanac texts
// are shown.
void DrawThreeMonthPage(AppState& st, DrawingSurface& surface, const MarkingRule& marking, ThreeMonthTarget target);

// The printer renderers, one print job each: the month from the main window, the
// display questions, the print font, the print dialog; then, on the open page, the
// previous-month and next-month grids (placed by the orientation chosen in the
// dialog) and this page from the kept margin copies; then the end of the document.
// Cancel at the first question or in the print dialog cancels the job.
void PrintThreeMonthSatRed(AppContext& ctx);
void PrintThreeMonthSatBlue(AppContext& ctx);
void PrintThreeMonthShadeSatHol(AppContext& ctx);
void PrintThreeMonthShadeHol(AppContext& ctx);

// The preview twins, run on the canvas after the two preview grids: every moon and
// almanac item shown (the three flags are set to 1 and stay so), no question, no
// print dialog, no end of document; the margin boxes are kept as the copies the
// printers read.
void PreviewThreeMonthSatRed(AppContext& ctx);
void PreviewThreeMonthSatBlue(AppContext& ctx);
void PreviewThreeMonthShadeSatHol(AppContext& ctx);
void PreviewThreeMonthShadeHol(AppContext& ctx);

}  // namespace tk
