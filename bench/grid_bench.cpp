// The fixed page and the neighbour grids on the canvas, and a page of dots through
// the printer to a PDF file.

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QPrinter>

#include "bench_support.h"
#include "render/common/dialogs.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/fixed_page.h"
#include "render/grid/neighbour_grids.h"

namespace tk {
namespace {

// The shipped holiday lists and a month chosen.
struct GridRig : BenchRig {
  // Copies only the two holiday lists, not the almanac, and sets just the font size and Japanese
  // weekdays on top of the selected month, so these grids run without the common month-page
  // settings.
  GridRig() : BenchRig({"Saizitsu.dat", "Kyuzitsu.dat"}) {
    state.selection = {2024, 3, "2024", "3"};
    state.settings.fontSize = SettingValue::Num(15);
    state.settings.dateStyleWeekdayJapanese = SettingValue::Num(1);
  }
};

void BM_PreviewFixedToImage(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    rig.canvas.ClearWhite();
    RunPreviewRenderers(rig.ctx, {PreviewFixed});
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}
BENCHMARK(BM_PreviewFixedToImage)->Unit(benchmark::kMillisecond);

void BM_PreviewGridsToImage(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    rig.canvas.ClearWhite();
    RunPreviewRenderers(rig.ctx, {PreviewPreviousMonthGrid, PreviewNextMonthGrid});
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}
BENCHMARK(BM_PreviewGridsToImage)->Unit(benchmark::kMillisecond);

void BM_FixedPageRecordOnly(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    // A fresh surface each pass, so the op list measured never holds an earlier pass's page.
    RecordingSurface s;
    DrawFixedPage(rig.state, s, 1);
    benchmark::DoNotOptimize(s.ops().data());
  }
}
BENCHMARK(BM_FixedPageRecordOnly)->Unit(benchmark::kMicrosecond);

// A page of 20,000 dots in strips, as the shaded layouts draw them.
void PlotStrips(DrawingSurface& s) {
  s.SetCharacterUnits();
  s.SetForeColour(ColourBlack);
  // Five strips of 4,000 dots make the 20,000: i / 25 steps x by 0.1 over 160 columns (15.9 units
  // wide) and i % 25 steps y by 0.05 over 25 rows (1.2 units high). Because strip % 4 picks the x
  // offset, strip 4 starts at x 10 like strip 0, but 24 units lower (y 34).
  for (int strip = 0; strip < 5; ++strip)
    for (int i = 0; i < 4000; ++i)
      s.PlotDot(float(10 + 17 * (strip % 4) + (i / 25) * 0.1), float(10 + 6 * strip + (i % 25) * 0.05));
}

void BM_Dots20000Record(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    PlotStrips(rig.printer);
    benchmark::DoNotOptimize(rig.printer.ops().data());
    // Drops the recorded page so the next pass does not add its 20,000 dots to this one's.
    rig.printer.DiscardPage();
  }
}
BENCHMARK(BM_Dots20000Record)->Unit(benchmark::kMicrosecond);

void BM_Dots20000RecordAndPrintPdf(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    PlotStrips(rig.printer);
    // Each pass records and then ends a whole document, so the timing covers the PDF output too.
    if (!rig.printer.EndDocument()) bs.SkipWithError("printer refused the page");
  }
  // Read once after the loop, this is the size of the file the last pass left.
  bs.counters["pdf_bytes"] = double(QFileInfo(rig.dir.filePath("bench.pdf")).size());
}
BENCHMARK(BM_Dots20000RecordAndPrintPdf)->Unit(benchmark::kMillisecond);

void BM_Dots20000OnCanvas(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    // The canvas is cleared each pass so every pass paints onto a blank page.
    rig.canvas.ClearWhite();
    PlotStrips(rig.canvas);
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}
BENCHMARK(BM_Dots20000OnCanvas)->Unit(benchmark::kMillisecond);

void BM_PrintFixedToPdf(benchmark::State& bs) {
  GridRig rig;
  for (auto _ : bs) {
    if (!RunPrinterJob(rig.ctx, {PrintFixed})) bs.SkipWithError("job stopped");
  }
}
BENCHMARK(BM_PrintFixedToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
