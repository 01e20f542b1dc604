// The preview command, the redraw after a margin edit, and a spin-button click through
// to the new picture.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <deque>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/application.h"
#include "app/main_window.h"
#include "preview/preview_window.h"
#include "printwindow/layout_table.h"
#include "printwindow/print_window.h"
#include "render/common/dialogs.h"
#include <QToolButton>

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

}  // namespace

namespace {

void BM_PreviewCommandLandscapeShaded(benchmark::State& state) {
  PreviewRig rig(3);
  rig.printer.setPageOrientation(QPageLayout::Landscape);
  for (auto _ : state) rig.app->form5().Command13Click();
}
BENCHMARK(BM_PreviewCommandLandscapeShaded)->Unit(benchmark::kMillisecond);

// The redraw after a margin edit (what the 10 ms timer does: the page on the canvas,
// the canvas file written and read back, the reduction, the window's picture), for
// every template.
void BM_MarginRedraw(benchmark::State& state) {
  const int templateNo = int(state.range(0));
  PreviewRig rig(templateNo);
  if (tk::FindLayout(templateNo)->landscapeButton()) rig.printer.setPageOrientation(QPageLayout::Landscape);
  rig.app->form5().Command13Click();
  int margin = 0;
  for (auto _ : state) {
    rig.app->form6().text1()->setText(QString::number(++margin % 20));
    rig.app->form6().Timer1Tick();
  }
}
BENCHMARK(BM_MarginRedraw)->DenseRange(1, 21)->Unit(benchmark::kMillisecond);

// Every template printed from its picture button to a PDF file, every item shown; the
// file's size is reported.
void BM_PrintTemplateToPdf(benchmark::State& state) {
  const int templateNo = int(state.range(0));
  PreviewRig rig(templateNo);
  const tk::LayoutRow* row = tk::FindLayout(templateNo);
  if (row->landscapeButton()) rig.printer.setPageOrientation(QPageLayout::Landscape);
  using R = tk::MsgResult;
  std::deque<R> answers;  // empty: each box's default
  switch (row->family) {
    case tk::Family::Landscape:
    case tk::Family::ThreeMonth: answers = {R::Yes, R::No, R::No, R::No, R::Yes}; break;
    case tk::Family::Portrait: answers = {R::Yes, R::Yes, R::No, R::No, R::No, R::No, R::Yes}; break;
    default: break;
  }
  for (auto _ : state) {
    const int before = rig.app->printer.pagesPrinted();
    rig.dialogs.answers = answers;
    rig.app->form5().PictureButtonClick(row->button);
    if (rig.app->printer.pagesPrinted() != before + 1) state.SkipWithError("nothing printed");
  }
  state.counters["pdf_bytes"] = double(QFileInfo(rig.dir.filePath("out.pdf")).size());
}
BENCHMARK(BM_PrintTemplateToPdf)->DenseRange(1, 21)->Unit(benchmark::kMillisecond);

// From a click on the top margin's up arrow to the new picture painted in the window:
// the edit, the 10 ms timer, the redraw and the repaint.
void BM_SpinClickToPicture(benchmark::State& state) {
  const int templateNo = int(state.range(0));
  PreviewRig rig(templateNo);
  if (tk::FindLayout(templateNo)->landscapeButton()) rig.printer.setPageOrientation(QPageLayout::Landscape);
  rig.app->form5().Command13Click();
  tk::PreviewWindow& w = rig.app->form6();
  QCoreApplication::processEvents();
  int step = 1;
  for (auto _ : state) {
    // Up to 50 and back down, so every click changes the margin.
    const int value = w.text1()->text().toInt();
    if (value >= 50) step = -1;
    if (value <= -50) step = 1;
    const int before = w.redraws();
    (step > 0 ? w.upDown1()->up() : w.upDown1()->down())->click();
    QElapsedTimer wait;
    wait.start();
    while (w.redraws() == before && wait.elapsed() < 1000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
    w.picture1()->repaint();
    if (w.redraws() == before) state.SkipWithError("no redraw");
  }
}
BENCHMARK(BM_SpinClickToPicture)->DenseRange(1, 21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

void BM_PreviewCommandTripShaded(benchmark::State& state) {
  PreviewRig rig(14);
  for (auto _ : state) rig.app->form5().Command13Click();
}
BENCHMARK(BM_PreviewCommandTripShaded)->Unit(benchmark::kMillisecond);


}  // namespace
