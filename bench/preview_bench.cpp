// The preview command and the redraw after a margin edit, for the fixed page.

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/application.h"
#include "app/main_window.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "render/common/dialogs.h"

namespace {

struct PreviewRig {
  QTemporaryDir dir;
  QString old = QDir::currentPath();
  tk::ScriptedDialogs dialogs;
  QPrinter printer{QPrinter::HighResolution};
  std::unique_ptr<tk::Application> app;

  explicit PreviewRig(int templateNo) {
    QDir::setCurrent(dir.path());
    for (const char* f : {"Saizitsu.dat", "Kyuzitsu.dat", "Formdata.dat", "GUIDE.bmp", "YMDSEKROK.txt"})
      QFile::copy(QStringLiteral(TEKARIMO_DATA_DIR "/") + QString::fromLatin1(f), QString::fromLatin1(f));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    app = std::make_unique<tk::Application>(dialogs, printer);
    app->quit = [] {};
    app->form1().text1()->setText("2024");
    app->form1().text2()->setText("3");
    app->form1().Command3Click();
    const tk::LayoutRow* row = tk::FindLayout(templateNo);
    app->form5().LayoutClick(row->group, row->index);
  }
  ~PreviewRig() { QDir::setCurrent(old); }
};

void BM_PreviewCommandFixedPage(benchmark::State& state) {
  PreviewRig rig(11);
  for (auto _ : state) rig.app->form5().Command13Click();
}
BENCHMARK(BM_PreviewCommandFixedPage)->Unit(benchmark::kMillisecond);

void BM_MarginRedrawFixedPage(benchmark::State& state) {
  PreviewRig rig(11);
  rig.app->form5().Command13Click();
  int margin = 0;
  for (auto _ : state) {
    rig.app->form6().text1()->setText(QString::number(++margin % 20));
    rig.app->form6().Timer1Tick();
  }
}
BENCHMARK(BM_MarginRedrawFixedPage)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_PreviewCommandLandscapeShaded(benchmark::State& state) {
  PreviewRig rig(3);
  rig.printer.setPageOrientation(QPageLayout::Landscape);
  for (auto _ : state) rig.app->form5().Command13Click();
}
BENCHMARK(BM_PreviewCommandLandscapeShaded)->Unit(benchmark::kMillisecond);

void BM_MarginRedrawLandscapeShaded(benchmark::State& state) {
  PreviewRig rig(3);
  rig.printer.setPageOrientation(QPageLayout::Landscape);
  rig.app->form5().Command13Click();
  int margin = 0;
  for (auto _ : state) {
    rig.app->form6().text1()->setText(QString::number(++margin % 20));
    rig.app->form6().Timer1Tick();
  }
}
BENCHMARK(BM_MarginRedrawLandscapeShaded)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

void BM_PreviewCommandTripShaded(benchmark::State& state) {
  PreviewRig rig(14);
  for (auto _ : state) rig.app->form5().Command13Click();
}
BENCHMARK(BM_PreviewCommandTripShaded)->Unit(benchmark::kMillisecond);

void BM_MarginRedrawTripShaded(benchmark::State& state) {
  PreviewRig rig(14);
  rig.app->form5().Command13Click();
  int margin = 0;
  for (auto _ : state) {
    rig.app->form6().text1()->setText(QString::number(++margin % 20));
    rig.app->form6().Timer1Tick();
  }
}
BENCHMARK(BM_MarginRedrawTripShaded)->Unit(benchmark::kMillisecond);

}  // namespace
