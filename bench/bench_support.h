#pragma once
// A working folder with shipped data files, and a context around it, for benchmarks.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/app_state.h"
#include "render/common/dialogs.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"

namespace tk {

struct BenchRig {
  QTemporaryDir dir;
  QString oldDir = QDir::currentPath();
  AppState state;
  ScriptedDialogs dialogs;
  QPrinter qprinter{QPrinter::HighResolution};
  PrinterSurface printer{qprinter};
  PreviewCanvas canvas{96, 96};
  AppContext ctx{state, dialogs, printer, canvas};

  // Copies the named files of data/ into the folder, which becomes the current one;
  // the printer prints A4 to a PDF file there; the main window's boxes hold March 2024.
  explicit BenchRig(std::initializer_list<const char*> dataFiles) {
    QDir::setCurrent(dir.path());
    for (const char* f : dataFiles) QFile::copy(QStringLiteral(TEKARIMO_DATA_DIR "/") + f, dir.filePath(f));
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(dir.filePath("bench.pdf"));
    qprinter.setPageSize(QPageSize(QPageSize::A4));
    state.boxes.form1Text1 = "2024";
    state.boxes.form1Text2 = "3";
  }
  ~BenchRig() { QDir::setCurrent(oldDir); }

  // The settings of a month-grid page: 15 points, the 年月 title with Japanese
  // weekdays, the name field, the thick frame.
  void CommonSettings() {
    PrintSettings& s = state.settings;
    s.fontName = SettingValue::Str(QStringLiteral("ＭＳ Ｐゴシック"));
    s.fontSize = SettingValue::Num(15);
    s.dateStyleWeekdayJapanese = SettingValue::Num(1);
    s.nameFieldOff = SettingValue::Num(0);
    s.frameBold = SettingValue::Num(1);
  }

  // A month-grid page with everything on it: the common settings, every moon and
  // almanac item.
  void ShowEverything() {
    CommonSettings();
    state.display.showMoonPhase = state.display.showMoonAge = state.display.showAlmanacText = 1;
  }

  // March 2024 with its texts as the print command sets them.
  void SelectMarch2024() { state.selection = {2024, 3, QStringLiteral("2024"), QStringLiteral("3")}; }
};

using BenchRenderers = std::vector<std::function<void(AppContext&)>>;

// Records the page a pass: draw(surface) draws it on a fresh recording surface. Counts
// the ops of the page, and with countDots the shading dots too.
template <class DrawFn>
void RecordPages(benchmark::State& bs, DrawFn draw, bool countDots = false) {
  size_t ops = 0;
  for (auto _ : bs) {
    RecordingSurface s;
    draw(s);
    ops = s.ops().size();
    benchmark::DoNotOptimize(s.ops().data());
  }
  bs.counters["ops"] = double(ops);
  if (countDots) {
    RecordingSurface s;
    draw(s);
    size_t dots = 0;
    for (const DrawOp& op : s.ops()) dots += op.dots.size();
    bs.counters["dots"] = double(dots);
  }
}

// The preview redraw's drawing: canvas cleared, the page drawn and painted into the image.
inline void RunPreviewsToImage(benchmark::State& bs, BenchRig& rig, const BenchRenderers& renderers) {
  for (auto _ : bs) {
    rig.canvas.ClearWhite();
    if (RunPreviewRenderers(rig.ctx, renderers)) bs.SkipWithError("preview stopped");
    benchmark::DoNotOptimize(rig.canvas.Image().constBits());
  }
}

// One whole print job a pass, to the PDF file; answers are the message boxes' answers
// of each job.
inline void RunJobsToPdf(benchmark::State& bs, BenchRig& rig, const BenchRenderers& renderers,
                         std::initializer_list<MsgResult> answers = {}) {
  for (auto _ : bs) {
    rig.dialogs.answers.assign(answers.begin(), answers.end());
    if (!RunPrinterJob(rig.ctx, renderers)) bs.SkipWithError("job stopped");
  }
  bs.counters["pdf_bytes"] = double(QFileInfo(rig.dir.filePath("bench.pdf")).size());
}

}  // namespace tk
