// Huge but finite margins and coordinates: every drawing loop counts its steps, far-off
// items are not painted, and every page ends with about the ops of a normal page.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <limits>

#include "almanac/moon_phase.h"
#include "app/application.h"
#include "preview/preview_window.h"
#include "printwindow/layout_table.h"
#include "printwindow/print_window.h"
#include "render/common/page_furniture.h"
#include "render/common/renderer.h"
#include "render/common/shade.h"
#include "render/common/steps.h"
#include "render/grid/fixed_page.h"
#include "render/grid/neighbour_grids.h"
#include "render/landscape/landscape_page.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The classic running-sum loop, stopped after `cap` values when it would not end.
int RunningSumCount(double from, double to, double step, int cap) {
  int n = 0;
  for (double v = from; v <= to && n < cap; v += step) ++n;
  return n;
}

// The margins that used to hang a page, each with a normal other margin, and both huge.
struct Margins {
  const char* top;
  const char* left;
};
const Margins kHugeMargins[] = {
    {"1e16", "0"},  {"5e15", "0"},  {"1e100", "0"}, {"-1e308", "0"}, {"0", "1e16"},
    {"0", "5e15"},  {"0", "1e100"}, {"0", "-1e308"}, {"1e16", "-1e308"}, {"1.7e308", "1.7e308"},
};

// The margin boxes and their kept copies.
void UseMargins(AppState& st, const Margins& m) {
  st.boxes.form6Text1 = m.top;
  st.boxes.form6Text2 = m.left;
  st.origin.marginTopText = QString::fromLatin1(m.top);
  st.origin.marginLeftText = QString::fromLatin1(m.left);
}

size_t DotCount(const DisplayList& ops) {
  size_t n = 0;
  for (const DrawOp& op : ops) n += op.dots.size();
  return n;
}

// A page is bounded when it has the dots of the same page at margin 0 and not
// many more ops: at coordinates this coarse the moon rows of a picture may span a
// rounding step more or less than 1.5 rows. It was drawn to its end when it has all
// its day numbers and its footer.
void ExpectBoundedLike(const DisplayList& huge, const DisplayList& normal) {
  EXPECT_LE(huge.size(), 2 * normal.size());
  EXPECT_EQ(DotCount(huge), DotCount(normal));
  EXPECT_EQ(test::Days(huge).size(), 31u);
  EXPECT_EQ(huge.back().kind, DrawOp::Kind::Text);
  EXPECT_EQ(huge.back().text.trimmed(), normal.back().text.trimmed());
}

// ---- counted steps ----------------------------------------------------------

TEST(RunningSteps, CountsAsTheRunningSumWhereItEndsAndStopsWhereItWouldNot) {
  // Where the running sum ends, the count is its count: the moon rows of every
  // centre a page uses, the shading columns and rows, the frame insets.
  for (double y = -60; y <= 60; y += 0.013) {
    EXPECT_EQ(RunningStepCount(y - 0.75, y + 0.75, 0.02), RunningSumCount(y - 0.75, y + 0.75, 0.02, 1000)) << y;
    EXPECT_EQ(RunningStepCount(y - 0.8, y - 0.75, 0.02), 3) << y;
    EXPECT_EQ(RunningStepCount(y + 0.75, y + 0.8, 0.02), 3) << y;
  }
  for (int c = 0; c <= 6; ++c)
    EXPECT_EQ(RunningStepCount(17.0 * c + 4, 17.0 * c + 21, 0.1), RunningSumCount(17.0 * c + 4, 17.0 * c + 21, 0.1, 1000));
  for (double h : {6.3, 7.6})
    for (int w = 1; w <= 6; ++w) {
      const double y1 = (w - 1) * h + 8, y2 = (w - 1) * h + 9.3;
      EXPECT_EQ(RunningStepCount(y1, y2, 0.05), RunningSumCount(y1, y2, 0.05, 1000));
    }
  EXPECT_EQ(RunningStepCount(0, 0.1, 0.02), 6);
  EXPECT_EQ(RunningStepCount(0, 0.05, 0.01), 6);

  // Where adding the step no longer changes the value the sum never ends; the count
  // stays that of exact arithmetic.
  for (double y : {5e15 / 7, 1e16 / 7, 7e15, 1e17, 1e100, -1e300, 1.7e308}) {
    const int rows = RunningStepCount(y - 0.75, y + 0.75, 0.02);
    EXPECT_GE(rows, 1) << y;
    EXPECT_LE(rows, 200) << y;
  }

  struct Case {
    double from, to, step;
    int count;
  };
  const Case edges[] = {
      {0, 1, 0, 0},           {0, 1, -0.1, 0},  {0, 1, kNaN, 0},     {kNaN, 1, 0.1, 0},   {0, kInf, 0.1, 0},
      {-kInf, 0, 0.1, 0},     {1, 0, 0.1, 0},   {5, 5, 0.1, 1},      {0, 1, 2, 1},        {0, 1, 0.5, 3},
      {0, 1e300, 1e-300, kMaxRunningSteps},     {0, 1, 1e-300, kMaxRunningSteps},
  };
  for (const Case& c : edges) EXPECT_EQ(RunningStepCount(c.from, c.to, c.step), c.count) << c.from << " " << c.to;
}

TEST(RunningSteps, MoonShadingAndFrameEndAtAnyCoordinate) {
  RecordingSurface normal;
  normal.SetCharacterUnits();
  DrawMoonPhase(normal, 40, 20, 10, MoonOutline::Black);
  for (double at : {5e15 / 7, 1e16 / 7, 7e15, 1e100 / 7, -1e308 / 7, 1.7e308}) {
    SCOPED_TRACE(at);
    for (double age : {3.0, 10.0, 18.0, 27.0}) {
      RecordingSurface s;
      s.SetCharacterUnits();
      DrawMoonPhase(s, 40, at, age, MoonOutline::Black);
      DrawMoonPhase(s, at, 20, age, MoonOutline::None);
      EXPECT_LE(s.ops().size(), 3 * 2 * normal.ops().size());
    }
    RecordingSurface s;
    s.SetCharacterUnits();
    ShadeDateStrip(s, LandscapeDateStrip(3, 2, 6.3), at, at);
    EXPECT_EQ(DotCount(s.ops()), 171u * 26);
    s.ClearOps();
    ThickFrame(s, at, at, at + 119, at + 40, CompanionRule{at, at + 119, at + 2});
    EXPECT_EQ(s.ops().size(), 72u);
  }
}

// ---- painting ---------------------------------------------------------------

TEST(RunningSteps, FarOffAndInfiniteItemsAreNotPainted) {
  // Items far off the image, or at infinite or undefined places, leave it white;
  // an item on it still paints.
  PreviewCanvas canvas(96, 96);
  canvas.SetSizeTwips(2000, 2000);
  canvas.SetCharacterUnits();
  for (float far : {1e15f, -1e15f, 3e38f, float(kInf), -float(kInf), float(kNaN)}) {
    canvas.DrawLine(far, far, far + 5, far, ColourBlack);
    canvas.DrawLine(far, 1, far, 5, ColourBlack);
    canvas.DrawBox(far, 1, far + 3, 4, ColourBlack);
    canvas.FillBox(1, far, 3, far + 1, ColourBlack);
    canvas.DrawArc(far, far, 1.5, ColourBlack, 4.7124f, 1.5708f, 2);
    canvas.PlotDot(far, 2);
    canvas.PlotDot(2, far);
    canvas.SetCursorX(far);
    canvas.SetCursorY(far);
    canvas.PrintItems({PrintItem::Text(QStringLiteral("遠い"))});
  }
  const QImage& blank = canvas.Image();
  for (int y = 0; y < blank.height(); ++y)
    for (int x = 0; x < blank.width(); ++x) ASSERT_EQ(blank.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
  canvas.DrawLine(1, 1, 10, 1, ColourBlack);
  const QImage& drawn = canvas.Image();
  EXPECT_EQ(drawn.pixel(int(5 * 120 * 96 / 1440.0), int(240 * 96 / 1440.0)), qRgb(0, 0, 0));
}

// ---- whole pages on the recording surface and the canvas ----------------------

void LandscapeMonth(AppState& st) {
  st.boxes.form1Text1 = "2024";
  st.boxes.form1Text2 = "3";
  st.selection = {2024, 3, "2024", "3"};
  st.settings.fontName = SettingValue::Str(kDefaultPrintFace);
  st.settings.fontSize = SettingValue::Num(15);
  st.settings.fontBold = SettingValue::Bool(false);
  st.settings.fontItalic = SettingValue::Bool(false);
  st.settings.frameBold = SettingValue::Num(1);
}

TEST(HugeMargins, LandscapePreviewsEndWithTheOpsOfANormalPage) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  for (auto preview : {PreviewLandscapeSatRed, PreviewLandscapeSatBlue, PreviewLandscapeShadeSatHol,
                       PreviewLandscapeShadeHol}) {
    test::Rig normal;
    LandscapeMonth(normal.state);
    ASSERT_EQ(RunPreviewRenderers(normal.c(), {preview}), std::nullopt);
    for (const Margins& m : kHugeMargins) {
      SCOPED_TRACE(std::string(m.top) + " / " + m.left);
      test::Rig rig;
      LandscapeMonth(rig.state);
      UseMargins(rig.state, m);
      EXPECT_EQ(RunPreviewRenderers(rig.c(), {preview}), std::nullopt);
      ExpectBoundedLike(rig.canvas->ops(), normal.canvas->ops());
      const QImage& image = rig.canvas->Image();  // painted, off the canvas
      EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
    }
  }
}

TEST(HugeMargins, LandscapePageAtAnOriginBeyondSinglePrecisionEnds) {
  // Far enough that the single-precision coordinates become infinite.
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  test::Rig normal;
  LandscapeMonth(normal.state);
  ASSERT_EQ(RunPreviewRenderers(normal.c(), {PreviewLandscapeShadeSatHol}), std::nullopt);
  for (double origin : {1e39, -1e39, 1e300}) {
    test::Rig rig;
    LandscapeMonth(rig.state);
    rig.state.display.showMoonPhase = rig.state.display.showMoonAge = rig.state.display.showAlmanacText = 1;
    rig.state.origin.originX = rig.state.origin.lineOriginX = origin;
    rig.state.origin.originY = origin;
    DrawLandscapePage(rig.state, *rig.canvas, MonthGridMarking(DayMarking::ShadeSatHol), MoonOutline::Black);
    ExpectBoundedLike(rig.canvas->ops(), normal.canvas->ops());
    const QImage& image = rig.canvas->Image();
    EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));
  }
}

TEST(HugeMargins, FixedPageAndNeighbourGridsEnd) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  struct Pages {
    std::vector<Renderer> previews, printers;
  };
  const Pages pages[] = {{{PreviewFixed}, {PrintFixed}},
                         {{PreviewPreviousMonthGrid, PreviewNextMonthGrid}, {PrintPreviousMonthGrid, PrintNextMonthGrid}}};
  for (const Pages& page : pages) {
    test::Rig normal;
    LandscapeMonth(normal.state);
    ASSERT_EQ(RunPreviewRenderers(normal.c(), page.previews), std::nullopt);
    ASSERT_TRUE(RunPrinterJob(normal.c(), page.printers));
    for (const Margins& m : kHugeMargins) {
      SCOPED_TRACE(std::string(m.top) + " / " + m.left);
      test::Rig rig;
      LandscapeMonth(rig.state);
      UseMargins(rig.state, m);
      EXPECT_EQ(RunPreviewRenderers(rig.c(), page.previews), std::nullopt);
      EXPECT_EQ(rig.canvas->ops().size(), normal.canvas->ops().size());
      const QImage& image = rig.canvas->Image();
      EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 255, 255));

      // On the printer too: the page ends and goes out, with nothing on the paper.
      EXPECT_TRUE(RunPrinterJob(rig.c(), page.printers));
      EXPECT_EQ(rig.printer->pagesPrinted(), 1);
      EXPECT_EQ(rig.printer->lastPage().size(), normal.printer->lastPage().size());
      EXPECT_TRUE(test::PdfText(dir.file("out.pdf")).trimmed().isEmpty());
      EXPECT_TRUE(rig.dialogs.shown.empty());
    }
  }
}

// Every shaded page printed with a huge margin: the job ends, one page, nothing on
// the paper (the tinted strips lie off it too).
TEST(HugeMargins, ShadedPagesOfEveryFamilyPrintAndEnd) {
  test::WorkDir dir;
  for (const char* f : {"Saizitsu.dat", "Kyuzitsu.dat", "YMDSEKROK.txt"}) dir.CopyData(QString::fromLatin1(f));
  for (int templateNo : {3, 4, 7, 8, 14, 15, 20, 21}) {
    const LayoutRow* row = FindLayout(templateNo);
    ASSERT_NE(row, nullptr);
    for (const Margins& m : {kHugeMargins[0], kHugeMargins[3], kHugeMargins[9]}) {
      SCOPED_TRACE(std::to_string(templateNo) + ": " + m.top + " / " + m.left);
      test::Rig rig;
      rig.SetLandscape(row->landscapeButton());
      LandscapeMonth(rig.state);
      UseMargins(rig.state, m);
      ASSERT_TRUE(RunPrinterJob(rig.c(), row->printers));
      EXPECT_EQ(rig.printer->pagesPrinted(), 1);
      EXPECT_GT(DotCount(rig.printer->lastPage()), 1000u);
      EXPECT_TRUE(test::PdfText(dir.file("out.pdf")).trimmed().isEmpty());
    }
  }
}

// ---- the program: preview, redraw and print -----------------------------------


TEST(HugeMargins, PreviewRedrawAndPrintOfTheLandscapePagesEnd) {
  test::Program p;
  p.qprinter.setPageOrientation(QPageLayout::Landscape);
  p.Print("2024", "3");
  PrintWindow& f5 = p.f5();
  PreviewWindow& f6 = p.app->form6();
  for (int item = 1; item <= 4; ++item) {
    f5.LayoutClick(MenuGroup::PNT1, item);
    f6.SetMargins("0", "0");
    f5.Command13Click();
    const DisplayList normal = p.app->canvas.ops();
    for (const Margins& m : kHugeMargins) {
      SCOPED_TRACE(std::to_string(item) + ": " + m.top + " / " + m.left);
      f6.SetMargins(QString::fromLatin1(m.top), QString::fromLatin1(m.left));
      f5.Command13Click();
      ExpectBoundedLike(p.app->canvas.ops(), normal);
      f6.text1()->setText(QString::fromLatin1(m.top) + " ");
      f6.Timer1Tick();
      ExpectBoundedLike(p.app->canvas.ops(), normal);
      f6.Command1Click();
    }
  }
  EXPECT_TRUE(p.dialogs.shown.empty());

  // Template 1 printed to PDF with the top margin 1e16: one page, nothing on it.
  f5.LayoutClick(MenuGroup::PNT1, 1);
  f6.SetMargins("1e16", "0");
  p.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
  f5.PictureButtonClick(FindLayout(1)->button);
  EXPECT_EQ(p.app->printer.pagesPrinted(), 1);
  EXPECT_GT(p.app->printer.lastPage().size(), 1000u);
  const QString info = test::PdfInfo(p.dir.file("print.pdf"));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
  EXPECT_TRUE(test::PdfText(p.dir.file("print.pdf")).trimmed().isEmpty());

  // And with a normal margin the same page carries the month.
  f6.SetMargins("0", "0");
  p.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
  f5.PictureButtonClick(FindLayout(1)->button);
  EXPECT_TRUE(test::PdfText(p.dir.file("print.pdf")).contains(QRegularExpression("2024\\s*年\\s*3\\s*月")));
}

}  // namespace
}  // namespace tk
