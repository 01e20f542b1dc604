#pragma once
// The 21 page layouts: menu item, caption, family, day marking, labels, picture
// button, printer renderers and preview renderers, in one table.

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "app/app_state.h"
#include "render/common/day_marking.h"

namespace tk {

enum class Family { Landscape, Portrait, Fixed, Trip, ThreeMonth };
// The layout menus: "A4横タイプ", "A4縦タイプ(前月・翌月)", "A4縦タイプ", "A4縦(出張届)", "メモ欄なし".
enum class MenuGroup { PNT1, PNT12, PNT2, PNT21, PNT3 };

// A page renderer: throws RenderStop to stop; run it through RunPrinterJob or
// RunPreviewRenderers.
using Renderer = std::function<void(AppContext&)>;

struct LayoutRow {
  int templateNo;
  MenuGroup group;
  int index;             // the item's number in its menu, from 1 (PNT3: 0)
  QString caption;
  Family family;
  DayMarking variant;
  int variantLabel;      // 1 or 2
  int paperLabel;        // 3 or 4
  QString paperText;
  int button;            // the picture button's number (Command1 .. Command23)
  QSize picture;         // the button picture in pixels
  std::vector<Renderer> printers;  // run in order as one print job
  std::vector<Renderer> previews;  // run in order on the canvas
  // A layout whose pages are not built yet stays greyed in its menu.
  bool live() const { return !printers.empty() && !previews.empty(); }
  bool landscapeButton() const { return paperLabel == 4; }
};

const std::vector<LayoutRow>& LayoutTable();
const LayoutRow* FindLayout(int templateNo);
const LayoutRow* FindLayout(MenuGroup group, int index);
const LayoutRow* FindLayoutByButton(int button);

// Titles of the layout menus.
QString MenuTitle(MenuGroup group);

// Whether the table holds a live layout in the menu group; a menu with none is greyed
// as a whole.
bool HasLiveLayout(const std::vector<LayoutRow>& table, MenuGroup group);

// The portrait copy factors of the preview by family: fx, fy and the copy's offset
// in the preview box.
struct CopyGroup {
  double fx, fy;
  int dx, dy;
};
CopyGroup PortraitCopyGroup(int templateNo);
CopyGroup LandscapeCopyGroup();

}  // namespace tk
