#pragma once
// The A4 portrait business-trip sheet (templates 12 to 17): title, name field, column
// headings, one row per day with its number and weekday name, a printed time template
// and four empty columns, the frame, the rules and the footer. The six templates and
// their printer and preview forms differ only in a profile of data (TripProfile); one
// routine draws every sheet.

#include <QString>
#include <array>

#include "app/app_state.h"
#include "render/common/day_marking.h"
#include "render/common/shade.h"

namespace tk {

class Dialogs;
class DrawingSurface;

// The columns of every sheet, as column offsets from the line origin: the frame from
// left to right, the column rules between date, time, destination and company,
// contact, purpose and approval.
struct TripSheetColumns {
  static constexpr double left = 8;
  static constexpr double right = 92;
  static constexpr std::array<double, 5> rules = {20, 37, 52, 67, 86};
};

// What one template draws differently, on the printer or on the preview canvas.
struct TripProfile {
  DayMarking variant = DayMarking::SatRed;
  // The run before the page (printer only).
  bool warning = false;           // PrinterSettingsWarning before the print dialog
  bool faceBeforeDialog = false;  // the print face is set before the dialog, not after
  // Page origin: originY = top margin / originYDivisor + originYOffset.
  double originYDivisor = 4;
  double originYOffset = 3;
  // Row texts at originY + 1.8 d + rowTextBase, less √(S / 20) when they follow the size.
  double rowTextBase = 4.95;
  bool rowTextFollowsSize = true;
  // Time template of rows 2..N: 1.8 k + 6.702 - 0.0429 S below originY when it follows
  // the size, else 1.8 k + 5.98.
  bool templateFollowsSize = true;
  // Footer: the shared page footer (shifted left and at least 9 points by the size),
  // else at originX + 85 in S - 5 points.
  bool footerFollowsSize = true;
  // Frame style "なし": the top rule six-fold rather than one line.
  bool sixFoldTopRule = false;
  // Heading rule one line under "なし" or "細枠", else six-fold; when false, always six-fold.
  bool headingRuleFollowsFrame = true;
};

// The printer and preview profiles of a business-trip day marking.
const TripProfile& TripPrinterProfile(DayMarking variant);
const TripProfile& TripPreviewProfile(DayMarking variant);

// The "注意" box with the printer settings to choose (OK, warning icon).
void PrinterSettingsWarning(Dialogs& dialogs);
QString PrinterSettingsWarningText();
inline const QString kPrinterSettingsWarningTitle = QStringLiteral("注意");

// originX = left margin / 2 + 1, lineOriginX = originX (both stored before the top
// margin is read), originY by the profile; the margins read strictly from the preview
// window's boxes.
void SetTripOrigin(AppState& st, const TripProfile& profile);

// The date strip of day row d: x 8 to 20, y from the rule above the row to the rule
// below it, at pitches 0.1 and 0.05.
ShadeArea TripDateStrip(int day);

// A size worked out from the print size, never below 1 point.
float TripSize(double printSize, double delta);

// Draws the sheet from the origin that is set: character units, holiday tables, the
// month, then every item down to the footer.
void DrawTripSheet(AppState& st, DrawingSurface& surface, const TripProfile& profile);

// The printer renderers: warning (not for template 15), print dialog and print face
// in the profile's order, margins, sheet, end of document.
void PrintTripSatRed(AppContext& ctx);
void PrintTripSatBlue(AppContext& ctx);
void PrintTripShadeSatHol(AppContext& ctx);
void PrintTripShadeHol(AppContext& ctx);
void PrintTripMarkSatHol(AppContext& ctx);
void PrintTripMarkHol(AppContext& ctx);

// The preview twins on the canvas: no warning, no print dialog, no end of document;
// the print face set on the canvas as the printers set it.
void PreviewTripSatRed(AppContext& ctx);
void PreviewTripSatBlue(AppContext& ctx);
void PreviewTripShadeSatHol(AppContext& ctx);
void PreviewTripShadeHol(AppContext& ctx);
void PreviewTripMarkSatHol(AppContext& ctx);
void PreviewTripMarkHol(AppContext& ctx);

}  // namespace tk
