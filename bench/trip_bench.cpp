// The shaded business-trip sheet (template 14): recorded only, drawn on the preview
// canvas, and printed to a PDF file.

#include <benchmark/benchmark.h>

#include <QFileInfo>

#include "bench_support.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/trip/trip_sheet.h"

namespace tk {
namespace {

// The shipped holiday lists and March 2024 with its texts as the print command sets them.
struct TripRig : BenchRig {
  TripRig() : BenchRig({"Saizitsu.dat", "Kyuzitsu.dat"}) {
    SelectMarch2024();
    CommonSettings();
  }
};

void RecordSheet(benchmark::State& bs, const TripProfile& profile) {
  TripRig rig;
  SetTripOrigin(rig.state, profile);
  RecordPages(bs, [&](RecordingSurface& s) { DrawTripSheet(rig.state, s, profile); }, true);
}

void BM_TripRecordShadeSatHol(benchmark::State& bs) { RecordSheet(bs, TripPrinterProfile(DayMarking::ShadeSatHol)); }
BENCHMARK(BM_TripRecordShadeSatHol)->Unit(benchmark::kMicrosecond);
void BM_TripRecordSatRed(benchmark::State& bs) { RecordSheet(bs, TripPrinterProfile(DayMarking::SatRed)); }
BENCHMARK(BM_TripRecordSatRed)->Unit(benchmark::kMicrosecond);

// The preview redraw's drawing: canvas cleared, the sheet drawn and painted into the image.
void BM_TripPreviewShadeSatHolToImage(benchmark::State& bs) {
  TripRig rig;
  RunPreviewsToImage(bs, rig, {PreviewTripShadeSatHol});
}
BENCHMARK(BM_TripPreviewShadeSatHolToImage)->Unit(benchmark::kMillisecond);

// The whole print job: warning, dialog, sheet, PDF.
void PrintToPdf(benchmark::State& bs, void (*renderer)(AppContext&)) {
  TripRig rig;
  RunJobsToPdf(bs, rig, {renderer});
}

void BM_TripPrintShadeSatHolToPdf(benchmark::State& bs) { PrintToPdf(bs, PrintTripShadeSatHol); }
BENCHMARK(BM_TripPrintShadeSatHolToPdf)->Unit(benchmark::kMillisecond);
void BM_TripPrintSatRedToPdf(benchmark::State& bs) { PrintToPdf(bs, PrintTripSatRed); }
BENCHMARK(BM_TripPrintSatRedToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tk
