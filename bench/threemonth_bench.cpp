// The three-month page with every item, shaded: recorded only, drawn on the preview
// canvas, printed to a PDF file as one job with the two small grids, and the preview
// window's redraw after a margin edit.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>

#include "app/application.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "preview/preview_window.h"
#include "printwindow/layout_table.h"
#include "printwindow/print_window.h"
#include "render/common/dialogs.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/threemonth/threemonth_page.h"

namespace tk {
namespace {

// The shipped holiday lists and almanac, an A4 portrait printer and every item shown.
struct ThreeMonthRig : BenchRig {
  ThreeMonthRig() : BenchRig({"Saizitsu.dat", "Kyuzitsu.dat", "YMDSEKROK.txt"}) {
    ShowEverything();
  }
};

void BM_ThreeMonthRecordShadeSatHol(benchmark::State& bs) {
  ThreeMonthRig rig;
  ReadChosenMonth(rig.state);
  SetThreeMonthOrigin(rig.state);
  RecordPages(bs, [&](RecordingSurface& s) {
    DrawThreeMonthPage(rig.state, s, MonthGridMarking(DayMarking::ShadeSatHol), ThreeMonthTarget::Printer);
  });
}
BENCHMARK(BM_ThreeMonthRecordShadeSatHol)->Unit(benchmark::kMicrosecond);

// The preview renderers of a template (both grids and the page) on a cleared canvas,
// painted into its image.
void PreviewToImage(benchmark::State& bs, int templateNo) {
  ThreeMonthRig rig;
  RunPreviewsToImage(bs, rig, FindLayout(templateNo)->previews);
}

void BM_ThreeMonthPreviewSatRedToImage(benchmark::State& bs) { PreviewToImage(bs, 18); }
BENCHMARK(BM_ThreeMonthPreviewSatRedToImage)->Unit(benchmark::kMillisecond);
void BM_ThreeMonthPreviewShadeSatHolToImage(benchmark::State& bs) { PreviewToImage(bs, 20); }
BENCHMARK(BM_ThreeMonthPreviewShadeSatHolToImage)->Unit(benchmark::kMillisecond);

// The whole print job: questions answered to show everything, grids and page, PDF.
void PrintToPdf(benchmark::State& bs, int templateNo) {
  ThreeMonthRig rig;
  RunJobsToPdf(bs, rig, FindLayout(templateNo)->printers,
               {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes});
}

void BM_ThreeMonthPrintSatRedToPdf(benchmark::State& bs) { PrintToPdf(bs, 18); }
BENCHMARK(BM_ThreeMonthPrintSatRedToPdf)->Unit(benchmark::kMillisecond);
void BM_ThreeMonthPrintShadeSatHolToPdf(benchmark::State& bs) { PrintToPdf(bs, 20); }
BENCHMARK(BM_ThreeMonthPrintShadeSatHolToPdf)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace tk
