// The heaviest day list (tall sheet, shaded, every item): recorded only, drawn on the
// preview canvas, and printed to a PDF file; and the preview redraw after a margin edit.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>

#include "app/application.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/portrait/portrait_page.h"

namespace tk {
namespace {

// The shipped holiday lists and almanac, March 2024, every item on the tall sheet.
struct PortraitRig : BenchRig {
  PortraitRig() : BenchRig({"Saizitsu.dat", "Kyuzitsu.dat", "YMDSEKROK.txt"}) {
    qprinter.setPageSize(QPageSize(QSizeF(210, 320), QPageSize::Millimeter));
    SelectMarch2024();
    CommonSettings();
    state.display = DisplayOptions{1, 1, 1, 1, 1};
  }
};

void BM_PortraitRecordShadeSatHolTall(benchmark::State& bs) {
  PortraitRig rig;
  SetPortraitOrigin(rig.state);
  RecordPages(
      bs, [&](RecordingSurface& s) { DrawPortraitPage(rig.state, s, DayMarking::ShadeSatHol, MoonOutline::None); },
      true);
}
BENCHMARK(BM_PortraitRecordShadeSatHolTall)->Unit(benchmark::kMicrosecond);

// The same page painted on the preview canvas (tall sheet, as a print would draw it).
void BM_PortraitCanvasShadeSatHolTall(benchmark::State& bs) {
  PortraitRig rig;
  SetPortraitOrigin(rig.state);
  for (auto _ : bs) {
    rig.canvas.ClearWhite();
    DrawPortraitPage(rig.state, rig.canvas, DayMarking::ShadeSatHol, MoonOutline::Black);
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}
BENCHMARK(BM_PortraitCanvasShadeSatHolTall)->Unit(benchmark::kMillisecond);

// The whole print job: the questions answered for the tall sheet with every item, the
// page, the PDF.
void PrintTallToPdf(benchmark::State& bs, void (*renderer)(AppContext&)) {
  PortraitRig rig;
  RunJobsToPdf(bs, rig, {renderer},
               {MsgResult::No, MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::No,
                MsgResult::Yes});
}

void BM_PortraitPrintShadeSatHolTallToPdf(benchmark::State& bs) { PrintTallToPdf(bs, PrintPortraitShadeSatHol); }
BENCHMARK(BM_PortraitPrintShadeSatHolTallToPdf)->Unit(benchmark::kMillisecond);
// The colour day list, without shading, for comparison.
void BM_PortraitPrintSatRedTallToPdf(benchmark::State& bs) { PrintTallToPdf(bs, PrintPortraitSatRed); }
BENCHMARK(BM_PortraitPrintSatRedTallToPdf)->Unit(benchmark::kMillisecond);

// The preview renderer alone, painted into the canvas image.
void BM_PortraitPreviewShadeSatHolToImage(benchmark::State& bs) {
  PortraitRig rig;
  RunPreviewsToImage(bs, rig, {PreviewPortraitShadeSatHol});
}
BENCHMARK(BM_PortraitPreviewShadeSatHolToImage)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace tk

