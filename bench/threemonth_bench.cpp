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
  size_t ops = 0;
  for (auto _ : bs) {
    RecordingSurface s;
    DrawThreeMonthPage(rig.state, s, MonthGridMarking(DayMarking::ShadeSatHol), ThreeMonthTarget::Printer);
    ops = s.ops().size();
    benchmark::DoNotOptimize(s.ops().data());
  }
  bs.counters["ops"] = double(ops);
}
BENCHMARK(BM_ThreeMonthRecordShadeSatHol)->Unit(benchmark::kMicrosecond);

// The preview renderers of a template (both grids and the page) on a cleared canvas,
// painted into its image.
void PreviewToImage(benchmark::State& bs, int templateNo) {
  ThreeMonthRig rig;
  const LayoutRow* row = FindLayout(templateNo);
  for (auto _ : bs) {
    rig.canvas.ClearWhite();
    if (RunPreviewRenderers(rig.ctx, row->previews)) bs.SkipWithError("preview stopped");
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}

void BM_ThreeMonthPreviewSatRedToImage(benchmark::State& bs) { PreviewToImage(bs, 18); }
BENCHMARK(BM_ThreeMonthPreviewSatRedToImage)->Unit(benchmark::kMillisecond);
void BM_ThreeMonthPreviewShadeSatHolToImage(benchmark::State& bs) { PreviewToImage(bs, 20); }
BENCHMARK(BM_ThreeMonthPreviewShadeSatHolToImage)->Unit(benchmark::kMillisecond);

// The whole print job: questions answered to show everything, grids and page, PDF.
void PrintToPdf(benchmark::State& bs, int templateNo) {
  ThreeMonthRig rig;
  const LayoutRow* row = FindLayout(templateNo);
  for (auto _ : bs) {
    rig.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
    if (!RunPrinterJob(rig.ctx, row->printers)) bs.SkipWithError("job stopped");
  }
  bs.counters["pdf_bytes"] = double(QFileInfo(rig.dir.filePath("bench.pdf")).size());
}

void BM_ThreeMonthPrintSatRedToPdf(benchmark::State& bs) { PrintToPdf(bs, 18); }
BENCHMARK(BM_ThreeMonthPrintSatRedToPdf)->Unit(benchmark::kMillisecond);
void BM_ThreeMonthPrintShadeSatHolToPdf(benchmark::State& bs) { PrintToPdf(bs, 20); }
BENCHMARK(BM_ThreeMonthPrintShadeSatHolToPdf)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace tk
