// The landscape month page with every item: recorded only, redrawn on the preview
// canvas (as each margin edit does), and printed to a PDF file.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>

#include "bench_support.h"
#include "render/common/dialogs.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/landscape/landscape_page.h"

namespace tk {
namespace {

// The shipped holiday lists and almanac, a landscape printer and every item shown.
struct LandscapeRig : BenchRig {
  LandscapeRig() : BenchRig({"Saizitsu.dat", "Kyuzitsu.dat", "YMDSEKROK.txt"}) {
    qprinter.setPageOrientation(QPageLayout::Landscape);
    ShowEverything();
  }
};

void RecordPage(benchmark::State& bs, DayMarking v) {
  LandscapeRig rig;
  ReadChosenMonth(rig.state);
  SetLandscapeOrigin(rig.state);
  RecordPages(bs, [&](RecordingSurface& s) { DrawLandscapePage(rig.state, s, MonthGridMarking(v), MoonOutline::None); });
}

void BM_LandscapeRecordSatRed(benchmark::State& bs) { RecordPage(bs, DayMarking::SatRed); }
BENCHMARK(BM_LandscapeRecordSatRed)->Unit(benchmark::kMicrosecond);
void BM_LandscapeRecordShadeSatHol(benchmark::State& bs) { RecordPage(bs, DayMarking::ShadeSatHol); }
BENCHMARK(BM_LandscapeRecordShadeSatHol)->Unit(benchmark::kMicrosecond);

// The preview redraw: canvas cleared, the page drawn and painted into the image.
void PreviewToImage(benchmark::State& bs, void (*renderer)(AppContext&), const char* topMargin = "0") {
  LandscapeRig rig;
  rig.state.boxes.form6Text1 = QString::fromLatin1(topMargin);
  RunPreviewsToImage(bs, rig, {renderer});
}

void BM_LandscapePreviewSatRedToImage(benchmark::State& bs) { PreviewToImage(bs, PreviewLandscapeSatRed); }
BENCHMARK(BM_LandscapePreviewSatRedToImage)->Unit(benchmark::kMillisecond);
void BM_LandscapePreviewShadeSatHolToImage(benchmark::State& bs) { PreviewToImage(bs, PreviewLandscapeShadeSatHol); }
BENCHMARK(BM_LandscapePreviewShadeSatHolToImage)->Unit(benchmark::kMillisecond);
// A top margin so large that the page lies far off the canvas (and adding a moon row's
// step no longer moves a coordinate): the page still ends, in about the normal time.
void BM_LandscapePreviewShadeSatHolTopMargin1e16(benchmark::State& bs) {
  PreviewToImage(bs, PreviewLandscapeShadeSatHol, "1e16");
}
BENCHMARK(BM_LandscapePreviewShadeSatHolTopMargin1e16)->Unit(benchmark::kMillisecond);

// One print job: questions answered to show everything, page, PDF; the file's size.
double PrintOnce(LandscapeRig& rig, void (*renderer)(AppContext&)) {
  rig.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
  if (!RunPrinterJob(rig.ctx, {renderer})) return 0;
  return double(QFileInfo(rig.dir.filePath("bench.pdf")).size());
}

void PrintToPdf(benchmark::State& bs, void (*renderer)(AppContext&), bool againstUnshaded = false) {
  LandscapeRig rig;
  double unshaded = 0;
  if (againstUnshaded) unshaded = PrintOnce(rig, PrintLandscapeSatRed);
  double bytes = 0;
  for (auto _ : bs) {
    bytes = PrintOnce(rig, renderer);
    if (bytes == 0) bs.SkipWithError("job stopped");
  }
  bs.counters["pdf_bytes"] = bytes;
  if (againstUnshaded && unshaded > 0) bs.counters["size_vs_template_1"] = bytes / unshaded;
}

// Templates 1 to 4. The shaded ones also report their file's size over template 1's.
void BM_LandscapePrintSatRedToPdf(benchmark::State& bs) { PrintToPdf(bs, PrintLandscapeSatRed); }
BENCHMARK(BM_LandscapePrintSatRedToPdf)->Unit(benchmark::kMillisecond);
void BM_LandscapePrintSatBlueToPdf(benchmark::State& bs) { PrintToPdf(bs, PrintLandscapeSatBlue); }
BENCHMARK(BM_LandscapePrintSatBlueToPdf)->Unit(benchmark::kMillisecond);
void BM_LandscapePrintShadeSatHolToPdf(benchmark::State& bs) { PrintToPdf(bs, PrintLandscapeShadeSatHol, true); }
BENCHMARK(BM_LandscapePrintShadeSatHolToPdf)->Unit(benchmark::kMillisecond);
void BM_LandscapePrintShadeHolToPdf(benchmark::State& bs) { PrintToPdf(bs, PrintLandscapeShadeHol, true); }
BENCHMARK(BM_LandscapePrintShadeHolToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
