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
    state.selection = {2024, 3, QStringLiteral("2024"), QStringLiteral("3")};
    PrintSettings& s = state.settings;
    s.fontName = SettingValue::Str(QStringLiteral("ＭＳ Ｐゴシック"));
    s.fontSize = SettingValue::Num(15);
    s.dateStyleWeekdayJapanese = SettingValue::Num(1);
    s.nameFieldOff = SettingValue::Num(0);
    s.frameBold = SettingValue::Num(1);
    state.display = DisplayOptions{1, 1, 1, 1, 1};
  }
};

void BM_PortraitRecordShadeSatHolTall(benchmark::State& bs) {
  PortraitRig rig;
  SetPortraitOrigin(rig.state);
  size_t ops = 0, dots = 0;
  for (auto _ : bs) {
    RecordingSurface s;
    DrawPortraitPage(rig.state, s, DayMarking::ShadeSatHol, MoonOutline::None);
    ops = s.ops().size();
    benchmark::DoNotOptimize(s.ops().data());
  }
  RecordingSurface s;
  DrawPortraitPage(rig.state, s, DayMarking::ShadeSatHol, MoonOutline::None);
  for (const DrawOp& op : s.ops()) dots += op.dots.size();
  bs.counters["ops"] = double(ops);
  bs.counters["dots"] = double(dots);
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
  for (auto _ : bs) {
    rig.dialogs.answers = {MsgResult::No, MsgResult::Yes, MsgResult::No, MsgResult::No,
                           MsgResult::No, MsgResult::No, MsgResult::Yes};
    if (!RunPrinterJob(rig.ctx, {renderer})) bs.SkipWithError("job stopped");
  }
  bs.counters["pdf_bytes"] = double(QFileInfo(rig.dir.filePath("bench.pdf")).size());
}

void BM_PortraitPrintShadeSatHolTallToPdf(benchmark::State& bs) { PrintTallToPdf(bs, PrintPortraitShadeSatHol); }
BENCHMARK(BM_PortraitPrintShadeSatHolTallToPdf)->Unit(benchmark::kMillisecond);
// The colour day list, without shading, for comparison.
void BM_PortraitPrintSatRedTallToPdf(benchmark::State& bs) { PrintTallToPdf(bs, PrintPortraitSatRed); }
BENCHMARK(BM_PortraitPrintSatRedTallToPdf)->Unit(benchmark::kMillisecond);

// The preview renderer alone, painted into the canvas image.
void BM_PortraitPreviewShadeSatHolToImage(benchmark::State& bs) {
  PortraitRig rig;
  for (auto _ : bs) {
    rig.canvas.ClearWhite();
    if (RunPreviewRenderers(rig.ctx, {PreviewPortraitShadeSatHol})) bs.SkipWithError("preview stopped");
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}
BENCHMARK(BM_PortraitPreviewShadeSatHolToImage)->Unit(benchmark::kMillisecond);


}  // namespace
}  // namespace tk

