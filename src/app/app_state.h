#pragma once
// The program's shared run-time state, in one object handed to the code that needs
// it. Field names follow the names the rest of the program uses for them.

#include <QString>
#include <array>
#include <optional>

#include "app/month.h"
#include "holidays/colours.h"
#include "holidays/holiday_tables.h"
#include "printwindow/print_settings.h"

namespace tk {

class Dialogs;
class PrinterSurface;
class PreviewCanvas;

// The month the user chose.
struct CalendarSelection {
  double calendarYear = 0;
  float calendarMonth = 0;
  QString yearText;   // as printed in titles and footers
  QString monthText;
};

struct DisplayOptions {
  int showMoonPhase = 0;
  int showAlmanacText = 0;
  int showMoonAge = 0;
  double showLunarDate = 0;
  int paperType = 0;  // 0 A4, 1 tall sheet
};

// Where a page stands on the paper, in character cells.
struct PageOrigin {
  double originX = 0;
  double lineOriginX = 0;
  double threeMonthLineOriginX = 0;
  double originY = 0;
  int hScale = 1;
  std::optional<QString> marginTopText;   // kept copies of the margin boxes; unset reads as 0
  std::optional<QString> marginLeftText;
};

// The date of one almanac look-up and its results.
struct AlmanacDay {
  double almanacYear = 0;
  float almanacMonth = 0;
  double almanacDay = 0;
  int dayNo = 0;
  double julianDay = 0;
  double moonAge = 0;
  QString moonAgeText;
  QString sekkiText;
  QString lunarDateText;
  QString rokuyoText;
  double moonX = 0;
  double moonY = 0;
};

// Working values of a page that outlive it.
struct PageWorkState {
  Colour dayColour = ColourBlack;
  double frameInsetX = 0;
  double frameInsetY = 0;
};

struct PrintWindowState {
  int guideDone = 0;
  double guideTop = 1275;
  double guideLeft = 4200;
};

struct PreviewGeometry {
  double printerTopOffsetMm = 0;
  double printerLeftOffsetMm = 0;
  double previewSrcWidth = 0;
  double previewSrcHeight = 0;
  int previewDstWidth = 0;
  int previewDstHeight = 0;
  int printerOrientation = 0;
  std::array<int, 3> orientationMemory{};  // elements 1 and 2
};

// The texts of the boxes and the ticks that pages read while their windows may be
// hidden. The windows keep them up to date; tests set them directly.
struct WindowTexts {
  QString form1Text1;          // year box of the main window
  QString form1Text2;          // month box of the main window
  QString form6Text1 = "0";    // top margin box of the preview window
  QString form6Text2 = "0";    // left margin box of the preview window
  std::array<bool, 5> pnt12Ticked{};  // ticks of the three-month layout items 1..4
};

struct AppState {
  CalendarSelection selection;
  MonthInfo month;
  HolidayTables holidays;
  DisplayOptions display;
  PrintSettings settings;
  PageOrigin origin;
  AlmanacDay almanac;
  PageWorkState work;
  PrintWindowState printWindow;
  PreviewGeometry preview;
  WindowTexts boxes;
  int templateNo = 0;
  bool cancelError = true;  // a Cancel in the print dialog always cancels

  // One page at a time: true while a renderer draws.
  bool rendering = false;
};

// The state with the program's dialogs and drawing surfaces.
struct AppContext {
  AppState& state;
  Dialogs& dialogs;
  PrinterSurface& printer;
  PreviewCanvas& canvas;
};

}  // namespace tk
