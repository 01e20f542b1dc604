// Almanac look-ups of one month page and the moon picture.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "almanac/almanac_lookup.h"
#include "almanac/moon_age.h"
#include "almanac/moon_phase.h"
#include "render/common/drawing_surface.h"
#include "render/common/surfaces.h"

namespace {

// A working folder holding the shipped almanac file, made the current directory.
void UseAlmanacFolder() {
  static QTemporaryDir dir;
  static bool ready = [] {
    QFile::copy(QStringLiteral(TEKARIMO_DATA_DIR "/YMDSEKROK.txt"), QDir(dir.path()).filePath("YMDSEKROK.txt"));
    return true;
  }();
  (void)ready;
  QDir::setCurrent(dir.path());
}

// The 31 days of December 2051, the end of the file.
void LookUpMonth() {
  tk::AlmanacDay day;
  day.almanacYear = 2051;
  day.almanacMonth = 12;
  for (int d = 1; d <= 31; ++d) {
    day.almanacDay = d;
    tk::LookUpAlmanacDay(day);
    benchmark::DoNotOptimize(day.rokuyoText);
  }
}

void BM_AlmanacMonthLookUpWarm(benchmark::State& state) {
  UseAlmanacFolder();
  LookUpMonth();
  for (auto _ : state) LookUpMonth();
}
BENCHMARK(BM_AlmanacMonthLookUpWarm)->Unit(benchmark::kMicrosecond);

void BM_AlmanacMonthLookUpCold(benchmark::State& state) {
  UseAlmanacFolder();
  for (auto _ : state) {
    tk::ForgetAlmanacFile();
    LookUpMonth();
  }
}
BENCHMARK(BM_AlmanacMonthLookUpCold)->Unit(benchmark::kMicrosecond);

void BM_AlmanacMonthMoonAges(benchmark::State& state) {
  for (auto _ : state)
    for (int d = 1; d <= 31; ++d) benchmark::DoNotOptimize(tk::MoonAgeOf(2051, 12, d));
}
BENCHMARK(BM_AlmanacMonthMoonAges)->Unit(benchmark::kMicrosecond);

void BM_AlmanacMoonPictureRecording(benchmark::State& state) {
  tk::RecordingSurface surface;
  surface.SetCharacterUnits();
  for (auto _ : state) {
    tk::DrawMoonPhase(surface, 80, 21.6, 10.3, tk::MoonOutline::None);
    surface.ClearOps();
  }
}
BENCHMARK(BM_AlmanacMoonPictureRecording)->Unit(benchmark::kMicrosecond);

// Drawn and painted into the canvas image; the canvas is wiped now and then, untimed.
void BM_AlmanacMoonPicturePreviewCanvas(benchmark::State& state) {
  tk::PreviewCanvas canvas;
  canvas.SetCharacterUnits();
  int n = 0;
  for (auto _ : state) {
    tk::DrawMoonPhase(canvas, 80, 21.6, 10.3, tk::MoonOutline::Black);
    benchmark::DoNotOptimize(canvas.Image().constBits());
    if (++n % 256 == 0) {
      state.PauseTiming();
      canvas.Clear();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_AlmanacMoonPicturePreviewCanvas)->Unit(benchmark::kMicrosecond);

}  // namespace
