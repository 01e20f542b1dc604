/*
 * Builds the fixed table of the 21 page layouts once and answers lookups on it. A layout can be
 * found by template number, by menu group and item index, or by picture-button number. Each lookup
 * scans the table and returns a pointer into it, or nullptr when nothing matches. Every row
 * carries the layout's menu caption, family, day marking, paper text, button, picture size,
 * printer renderers and preview renderers. The remaining functions give the menu titles, whether a
 * group has any live layout, and the preview copy factors for a family.
 */
#include "printwindow/layout_table.h"

#include "render/grid/fixed_page.h"
#include "render/grid/neighbour_grids.h"
#include "render/landscape/landscape_page.h"
#include "render/trip/trip_sheet.h"
#include "render/portrait/portrait_page.h"
#include "render/threemonth/threemonth_page.h"

namespace tk {

namespace {

// Template numbers run 1 to 21 in row order. Menu indexes start again at 1 in each group. The one
// fixed layout uses index 0, which is what the PNT3 menu item passes to LayoutClick.
std::vector<LayoutRow> BuildTable() {
  const QString satRed = QStringLiteral("土曜赤"), satBlue = QStringLiteral("土曜青"),
                shadeSatHol = QStringLiteral("土休日網掛"), shadeHol = QStringLiteral("休日網掛(土平日)"),
                markSatHol = QStringLiteral("土休日ﾏｰｸ"), markHol = QStringLiteral("休日ﾏｰｸ(土平日)");
  const QString a4Yoko = QStringLiteral("A4横"), a4Tate = QStringLiteral("A4縦"),
                trip = QStringLiteral("A4縦(出張届)"), fixed = QStringLiteral("A4(書式固定)");
  // A caption ending in "(土平日)" goes to label 2 and any other caption to label 1. For example,
  // shadeHol and markHol give 2, and satRed gives 1.
  auto label = [](const QString& caption) { return caption.endsWith(QStringLiteral("(土平日)")) ? 2 : 1; };
  using F = Family;
  using V = DayMarking;
  using G = MenuGroup;
  std::vector<LayoutRow> t;
  // Every row is built through add, so the variant label always comes from the caption and is
  // never passed by hand.
  auto add = [&](int no, G g, int idx, const QString& cap, F fam, V var, int paper, const QString& paperText,
                 int button, QSize pic, std::vector<Renderer> printers, std::vector<Renderer> previews) {
    t.push_back(LayoutRow{no, g, idx, cap, fam, var, label(cap), paper, paperText, button, pic,
                          std::move(printers), std::move(previews)});
  };
  // Button picture sizes in pixels. The landscape pages, the portrait pages, the shaded portrait
  // and trip variants, and the three-month pages each share one size.
  const QSize land(63, 47), tall(46, 65), tallShade(44, 62), three(51, 74);
  // Paper label 4 makes landscapeButton() true, which moves the row's button further left in the
  // window.
  add(1, G::PNT1, 1, satRed, F::Landscape, V::SatRed, 4, a4Yoko, 3, land, {PrintLandscapeSatRed},
      {PreviewLandscapeSatRed});
  add(2, G::PNT1, 2, satBlue, F::Landscape, V::SatBlue, 4, a4Yoko, 2, land, {PrintLandscapeSatBlue},
      {PreviewLandscapeSatBlue});
  add(3, G::PNT1, 3, shadeSatHol, F::Landscape, V::ShadeSatHol, 4, a4Yoko, 4, land, {PrintLandscapeShadeSatHol},
      {PreviewLandscapeShadeSatHol});
  add(4, G::PNT1, 4, shadeHol, F::Landscape, V::ShadeHol, 4, a4Yoko, 10, land, {PrintLandscapeShadeHol},
      {PreviewLandscapeShadeHol});
  add(5, G::PNT2, 1, satRed, F::Portrait, V::SatRed, 3, a4Tate, 6, tall, {PrintPortraitSatRed},
      {PreviewPortraitSatRed});
  add(6, G::PNT2, 2, satBlue, F::Portrait, V::SatBlue, 3, a4Tate, 5, tall, {PrintPortraitSatBlue},
      {PreviewPortraitSatBlue});
  add(7, G::PNT2, 3, shadeSatHol, F::Portrait, V::ShadeSatHol, 3, a4Tate, 9, tallShade, {PrintPortraitShadeSatHol},
      {PreviewPortraitShadeSatHol});
  add(8, G::PNT2, 4, shadeHol, F::Portrait, V::ShadeHol, 3, a4Tate, 11, tallShade, {PrintPortraitShadeHol},
      {PreviewPortraitShadeHol});
  add(9, G::PNT2, 5, markSatHol, F::Portrait, V::MarkSatHol, 3, a4Tate, 7, tall, {PrintPortraitMarkSatHol},
      {PreviewPortraitMarkSatHol});
  add(10, G::PNT2, 6, markHol, F::Portrait, V::MarkHol, 3, a4Tate, 12, tall, {PrintPortraitMarkHol},
      {PreviewPortraitMarkHol});
  // This is the only PNT3 row. Its index is 0, its picture is square, and its paper label 4 places
  // it like a landscape button.
  add(11, G::PNT3, 0, QStringLiteral("メモ欄なし"), F::Fixed, V::None, 4, fixed, 1, QSize(31, 31), {PrintFixed},
      {PreviewFixed});
  add(12, G::PNT21, 1, satRed, F::Trip, V::SatRed, 3, trip, 14, tall, {PrintTripSatRed}, {PreviewTripSatRed});
  add(13, G::PNT21, 2, satBlue, F::Trip, V::SatBlue, 3, trip, 15, tall, {PrintTripSatBlue}, {PreviewTripSatBlue});
  add(14, G::PNT21, 3, shadeSatHol, F::Trip, V::ShadeSatHol, 3, trip, 16, tallShade, {PrintTripShadeSatHol},
      {PreviewTripShadeSatHol});
  add(15, G::PNT21, 4, shadeHol, F::Trip, V::ShadeHol, 3, trip, 17, tallShade, {PrintTripShadeHol},
      {PreviewTripShadeHol});
  add(16, G::PNT21, 5, markSatHol, F::Trip, V::MarkSatHol, 3, trip, 18, tall, {PrintTripMarkSatHol},
      {PreviewTripMarkSatHol});
  add(17, G::PNT21, 6, markHol, F::Trip, V::MarkHol, 3, trip, 19, tall, {PrintTripMarkHol}, {PreviewTripMarkHol});
  // The three-month pages have the two small grids on the same sheet: the printer
  // draws them itself after its questions and print dialog, one job with the page.
  const Renderer prev = PreviewPreviousMonthGrid, next = PreviewNextMonthGrid;
  // Each three-month preview runs three renderers in order: the previous-month grid, the
  // next-month grid, then the page. The printer side stays one renderer.
  add(18, G::PNT12, 1, satRed, F::ThreeMonth, V::SatRed, 3, a4Tate, 20, three, {PrintThreeMonthSatRed},
      {prev, next, PreviewThreeMonthSatRed});
  add(19, G::PNT12, 2, satBlue, F::ThreeMonth, V::SatBlue, 3, a4Tate, 21, three, {PrintThreeMonthSatBlue},
      {prev, next, PreviewThreeMonthSatBlue});
  add(20, G::PNT12, 3, shadeSatHol, F::ThreeMonth, V::ShadeSatHol, 3, a4Tate, 22, three,
      {PrintThreeMonthShadeSatHol}, {prev, next, PreviewThreeMonthShadeSatHol});
  add(21, G::PNT12, 4, shadeHol, F::ThreeMonth, V::ShadeHol, 3, a4Tate, 23, three, {PrintThreeMonthShadeHol},
      {prev, next, PreviewThreeMonthShadeHol});
  return t;
}

}  // namespace

// The function-local static builds the table on the first call only. Its rows therefore keep their
// addresses, and the pointers the Find functions return stay valid after that.
const std::vector<LayoutRow>& LayoutTable() {
  static const std::vector<LayoutRow> table = BuildTable();
  return table;
}

// Returns nullptr for any number outside 1 to 21.
const LayoutRow* FindLayout(int templateNo) {
  for (const LayoutRow& r : LayoutTable())
    if (r.templateNo == templateNo) return &r;
  return nullptr;
}

// Both group and index must match, because indexes repeat across groups. For example, (PNT1, 1) is
// template 1 and (PNT2, 1) is template 5.
const LayoutRow* FindLayout(MenuGroup group, int index) {
  for (const LayoutRow& r : LayoutTable())
    if (r.group == group && r.index == index) return &r;
  return nullptr;
}

// No row uses button 8 or 13, so those numbers give nullptr.
const LayoutRow* FindLayoutByButton(int button) {
  for (const LayoutRow& r : LayoutTable())
    if (r.button == button) return &r;
  return nullptr;
}

// The switch covers every MenuGroup value, so the empty title is returned only for a value outside
// the enum.
QString MenuTitle(MenuGroup group) {
  switch (group) {
    case MenuGroup::PNT1: return QStringLiteral("A4横タイプ");
    case MenuGroup::PNT12: return QStringLiteral("A4縦タイプ(前月・翌月)");
    case MenuGroup::PNT2: return QStringLiteral("A4縦タイプ");
    case MenuGroup::PNT21: return QStringLiteral("A4縦(出張届)");
    case MenuGroup::PNT3: return QStringLiteral("メモ欄なし");
  }
  return QString();
}

// Returns true at the first row of the group that has both printers and previews.
bool HasLiveLayout(const std::vector<LayoutRow>& table, MenuGroup group) {
  for (const LayoutRow& r : table)
    if (r.group == group && r.live()) return true;
  return false;
}

// An unknown template is treated as Fixed, which takes the default factors like Landscape does.
// For example, template 12 is Trip and gives fx 6.8, fy 17.8 and an offset of (10, 20).
CopyGroup PortraitCopyGroup(int templateNo) {
  const LayoutRow* row = FindLayout(templateNo);
  const Family f = row ? row->family : Family::Fixed;
  switch (f) {
    case Family::Portrait: return {6.5, 17.9, 9, 8};
    case Family::Trip: return {6.8, 17.8, 10, 20};
    case Family::ThreeMonth: return {6.8, 18, 10, 6};
    default: return {6, 17.5, -2, 9};
  }
}

// The landscape factors are the same for every template.
CopyGroup LandscapeCopyGroup() { return {8.9, 13.3, 4, 8}; }

}  // namespace tk
