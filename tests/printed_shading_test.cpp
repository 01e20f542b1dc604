// Dot shading and line runs as the printer replays them on a PDF: blocks of dots found
// in the recording, each sent as one fill in the tint the dots make, and the printed
// shaded page read back through common renderers at low resolution.

#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QRegularExpression>
#include <algorithm>

#include "render/common/renderer.h"
#include "render/common/shade.h"
#include "render/common/surfaces.h"
#include "render/landscape/landscape_page.h"
#include "printwindow/layout_table.h"
#include "test_support.h"

namespace tk {
namespace {

// ---- blocks of dots ------------------------------------------------------------

TEST(DotGrids, BlocksFollowThePlottingOrder) {
  struct Case {
    const char* name;
    std::vector<QPointF> dots;
    std::vector<std::array<int, 2>> blocks;  // nx, ny of each block, in order
  };
  auto grid = [](double x0, double y0, double px, double py, int nx, int ny, bool columnsFirst) {
    std::vector<QPointF> out;
    for (int a = 0; a < (columnsFirst ? nx : ny); ++a)
      for (int b = 0; b < (columnsFirst ? ny : nx); ++b)
        out.emplace_back(x0 + (columnsFirst ? a : b) * px, y0 + (columnsFirst ? b : a) * py);
    return out;
  };
  auto join = [](std::vector<QPointF> a, const std::vector<QPointF>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"column by column", grid(100, 200, 12, 12, 5, 4, true), {{5, 4}}},
      {"row by row", grid(100, 200, 12, 6, 5, 4, false), {{5, 4}}},
      {"right to left", grid(100, 200, -12, 12, 3, 3, true), {{3, 3}}},
      {"one row", grid(100, 200, 12, 12, 7, 1, true), {{7, 1}}},
      {"one dot", {QPointF(5, 5)}, {{1, 1}}},
      {"two strips", join(grid(0, 0, 12, 12, 4, 3, true), grid(500, 800, 12, 12, 2, 5, true)), {{4, 3}, {2, 5}}},
      {"diagonal", {QPointF(0, 0), QPointF(10, 10), QPointF(20, 20)}, {{1, 1}, {1, 1}, {1, 1}}},
      {"short last column", join(grid(0, 0, 12, 12, 3, 4, true), {QPointF(36, 0), QPointF(36, 12)}), {{3, 4}, {1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<DotGrid> grids = FindDotGrids(c.dots);
    ASSERT_EQ(grids.size(), c.blocks.size());
    size_t at = 0;
    for (size_t i = 0; i < grids.size(); ++i) {
      EXPECT_EQ(grids[i].nx, c.blocks[i][0]);
      EXPECT_EQ(grids[i].ny, c.blocks[i][1]);
      // Every dot of the block lies on it, in order.
      EXPECT_EQ(grids[i].origin, c.dots[at]);
      at += size_t(grids[i].count());
    }
    EXPECT_EQ(at, c.dots.size());
  }
}

TEST(DotGrids, AShadedStripIsOneBlockDespiteSinglePrecisionSteps) {
  RecordingSurface s;
  s.SetCharacterUnits();
  ShadeDateStrip(s, LandscapeDateStrip(6, 4, 7.6), 2.5, 3.1);
  ASSERT_EQ(s.ops().size(), 1u);
  const std::vector<DotGrid> grids = FindDotGrids(s.ops()[0].dots);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(size_t(grids[0].count()), s.ops()[0].dots.size());
  EXPECT_NEAR(grids[0].pitch.x(), 12, 0.01);  // 1/120 inch both ways
  EXPECT_NEAR(grids[0].pitch.y(), 12, 0.01);
}

// ---- the printed page ------------------------------------------------------------

// Grey levels of an image region: the median, and how many pixels are dark.
struct Ink {
  int median = 0;
  int dark = 0;
  int pixels = 0;
};

Ink Measure(const QImage& img, const QRect& r) {
  std::vector<int> greys;
  Ink ink;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const int g = qGray(img.pixel(x, y));
      greys.push_back(g);
      ink.dark += g < 100;
    }
  ink.pixels = int(greys.size());
  if (!greys.empty()) {
    std::nth_element(greys.begin(), greys.begin() + greys.size() / 2, greys.end());
    ink.median = greys[greys.size() / 2];
  }
  return ink;
}

QImage Render(const QString& tool, int dpi, const QString& pdf, const QString& base) {
  const QString png = base + ".png";
  if (tool == "gs") {
    test::RunTool("gs", {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", QStringLiteral("-r%1").arg(dpi),
                         "-sOutputFile=" + png, pdf});
  } else {
    test::RunTool(tool, {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base});
  }
  return QImage(png);
}

TEST(PrintedShading, StripsStayALightTintWithTheirTextAtLowResolution) {
  for (auto renderer : {PrintLandscapeShadeSatHol, PrintLandscapeShadeHol}) {
    test::WorkDir dir;
    dir.CopyData("Saizitsu.dat");
    dir.CopyData("YMDSEKROK.txt");
    test::Rig rig;
    rig.SetLandscape(true);
    AppState& st = rig.state;
    st.boxes.form1Text1 = "2024";
    st.boxes.form1Text2 = "3";
    st.settings.fontSize = SettingValue::Num(15);
    st.settings.dateStyleWeekdayJapanese = SettingValue::Num(1);
    rig.dialogs.answers = {MsgResult::Yes, MsgResult::No, MsgResult::No, MsgResult::No, MsgResult::Yes};
    ASSERT_TRUE(RunPrinterJob(rig.c(), {renderer}));
    const DisplayList& page = rig.printer->lastPage();

    // The 20th (春分, a holiday) is shaded in both layouts: its strip holds the day
    // number, the lunisolar date and the solar term.
    const auto days = test::Days(page);
    ASSERT_TRUE(days.count(20));
    const DrawOp& twenty = *days.at(20);
    QRectF strip;
    for (const DrawOp& op : page) {
      if (op.kind != DrawOp::Kind::Dots) continue;
      QRectF box;
      for (const QPointF& d : op.dots) box |= QRectF(d, QSizeF(1, 1));
      if (box.contains(QPointF(twenty.x2, twenty.y1 + 100))) strip = box;
    }
    ASSERT_FALSE(strip.isNull());
    const QString text = test::PdfText(dir.file("out.pdf"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("春分")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("旧2月11日")));

    const QRectF paint = rig.qprinter.pageLayout().paintRectPoints();
    struct Look {
      const char* tool;
      int dpi;
    };
    const Look looks[] = {{"pdftoppm", 60}, {"pdftoppm", 96}, {"pdftoppm", 150}, {"pdftocairo", 60},
                          {"gs", 60},       {"gs", 150}};
    for (const Look& look : looks) {
      SCOPED_TRACE(QStringLiteral("%1 at %2 dpi").arg(look.tool).arg(look.dpi).toStdString());
      const QImage img = Render(look.tool, look.dpi, dir.file("out.pdf"), dir.file("page"));
      ASSERT_FALSE(img.isNull());
      const double k = look.dpi / 72.0;
      auto px = [&](double twipsX, double twipsY) {
        return QPoint(int((paint.left() + twipsX / 20) * k), int((paint.top() + twipsY / 20) * k));
      };
      // Inside the strip, clear of its edges.
      const QRect r = QRect(px(strip.left(), strip.top()), px(strip.right(), strip.bottom())).adjusted(2, 2, -2, -2);
      const Ink ink = Measure(img, r);
      // A light tint, about a sixth: neither a dark bar nor blank paper.
      EXPECT_GT(ink.median, 180);
      EXPECT_LT(ink.median, 250);
      // The text still shows dark on it, and is not the whole strip.
      EXPECT_GT(ink.dark, 8);
      EXPECT_LT(ink.dark, ink.pixels / 3);
      // A day that is not shaded has no tint behind its number.
      const DrawOp& plain = *days.at(21);
      const QRect blank(px(plain.x1 - 600, plain.y1 + 200), px(plain.x1 - 100, plain.y1 + 260));
      EXPECT_GE(Measure(img, blank).median, 250);
    }
  }
}

// Every other shaded layout, printed with all its items: each dot-shaded strip is a
// light tint at low resolution, never a dark bar, and the page's text is still there.
TEST(PrintedShading, EveryShadedLayoutPrintsItsStripsAsALightTint) {
  using R = MsgResult;
  for (int templateNo : {7, 8, 14, 15, 20, 21}) {
    SCOPED_TRACE(templateNo);
    const LayoutRow* row = FindLayout(templateNo);
    ASSERT_NE(row, nullptr);
    test::WorkDir dir;
    for (const char* f : {"Saizitsu.dat", "YMDSEKROK.txt"}) dir.CopyData(QString::fromLatin1(f));
    test::Rig rig;
    AppState& st = rig.state;
    st.boxes.form1Text1 = "2024";
    st.boxes.form1Text2 = "3";
    st.selection = {2024, 3, "2024", "3"};
    st.boxes.form6Text1 = st.boxes.form6Text2 = "0";
    st.origin.marginTopText = "0";
    st.origin.marginLeftText = "0";
    st.settings.fontSize = SettingValue::Num(15);
    st.settings.dateStyleWeekdayJapanese = SettingValue::Num(1);
    if (row->family == Family::Portrait) rig.dialogs.answers = {R::Yes, R::Yes, R::No, R::No, R::No, R::No, R::Yes};
    if (row->family == Family::ThreeMonth) rig.dialogs.answers = {R::Yes, R::No, R::No, R::No, R::Yes};
    ASSERT_TRUE(RunPrinterJob(rig.c(), row->printers)) << test::NoticeText(rig.dialogs).toStdString();

    std::vector<QRectF> strips;
    for (const DrawOp& op : rig.printer->lastPage()) {
      if (op.kind != DrawOp::Kind::Dots || op.dots.size() < 100) continue;
      QRectF box;
      for (const QPointF& d : op.dots) box |= QRectF(d, QSizeF(1, 1));
      strips.push_back(box);
    }
    ASSERT_FALSE(strips.empty());
    const QString text = test::PdfText(dir.file("out.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("31")));
    if (row->family != Family::Trip) {
      EXPECT_TRUE(text.contains(QString::fromUtf8("春分")));
    }

    const QRectF paint = rig.qprinter.pageLayout().paintRectPoints();
    for (const char* tool : {"pdftoppm", "gs"}) {
      SCOPED_TRACE(tool);
      const int dpi = 60;
      const QImage img = Render(QString::fromLatin1(tool), dpi, dir.file("out.pdf"), dir.file("page"));
      ASSERT_FALSE(img.isNull());
      const double k = dpi / 72.0;
      auto px = [&](double twipsX, double twipsY) {
        return QPoint(int((paint.left() + twipsX / 20) * k), int((paint.top() + twipsY / 20) * k));
      };
      for (const QRectF& strip : strips) {
        const QRect r = QRect(px(strip.left(), strip.top()), px(strip.right(), strip.bottom())).adjusted(1, 1, -1, -1);
        if (r.width() < 3 || r.height() < 3) continue;
        // The tint the dots make (a sixth to a third here): a grey, not a bar.
        const Ink ink = Measure(img, r.intersected(img.rect()));
        EXPECT_GT(ink.median, 140);
        EXPECT_LT(ink.median, 250);
        EXPECT_LT(ink.dark, ink.pixels / 2);
      }
    }
  }
}

// ---- runs of lines ---------------------------------------------------------------

// A row of a picture drawn as overlapping segments prints as painting them in order
// would: the later segment wins where two meet.
TEST(PrintedLines, ARunOfRowsPrintsTheLastPaintOnTop) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  // Rows 1/300 inch apart: blue across, white in the middle, blue again on the right.
  for (int row = 0; row < 30; ++row) {
    const float y = 2000 + 4.8f * row;
    p.DrawLine(1000, y, 1300, y, ColourBlue);
    p.DrawLine(1100, y, 1200, y, ColourWhite);
    p.DrawLine(1180, y, 1300, y, ColourBlue);
  }
  ASSERT_TRUE(p.EndDocument());
  const QRect paint = rig.qprinter.pageLayout().paintRectPixels(1200);
  // 1 twip = 5/6 device unit at 1200 dpi.
  const int y = paint.top() + 2000 * 5 / 6 + 50;
  test::RunTool("pdftoppm", {"-r", "1200", "-aa", "no", "-aaVector", "no", "-x", QString::number(paint.left()), "-y",
                             QString::number(y), "-W", "1200", "-H", "1", "-png", "-singlefile", dir.file("out.pdf"),
                             dir.file("row")});
  const QImage img(dir.file("row.png"));
  ASSERT_FALSE(img.isNull());
  auto at = [&](double twipsX) { return img.pixelColor(int(twipsX * 5 / 6), 0); };
  EXPECT_EQ(at(1050), QColor(Qt::blue));
  EXPECT_EQ(at(1150), QColor(Qt::white));
  EXPECT_EQ(at(1190), QColor(Qt::blue));  // the last segment covers the end of the white one
  EXPECT_EQ(at(1290), QColor(Qt::blue));
  EXPECT_EQ(at(1400), QColor(Qt::white));
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Rows closer than a line's width overlap: they keep their order.
TEST(PrintedLines, OverlappingRowsKeepTheirOrder) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  // A black row, then a white one half a line (1/600 inch) lower over its lower half.
  p.DrawLine(1000, 2000, 1300, 2000, ColourBlack);
  p.DrawLine(1000, 2002.4f, 1300, 2002.4f, ColourWhite);
  p.DrawLine(1000, 2400, 1300, 2400, ColourBlack);
  ASSERT_TRUE(p.EndDocument());
  const QRect paint = rig.qprinter.pageLayout().paintRectPixels(1200);
  const int x = paint.left() + 1100 * 5 / 6, top = paint.top() + 2000 * 5 / 6 - 4;
  test::RunTool("pdftoppm", {"-r", "1200", "-gray", "-aa", "no", "-aaVector", "no", "-x", QString::number(x), "-y",
                             QString::number(top), "-W", "1", "-H", "12", "-png", "-singlefile", dir.file("out.pdf"),
                             dir.file("col")});
  const QImage img(dir.file("col.png"));
  ASSERT_FALSE(img.isNull());
  QString column;
  for (int j = 0; j < img.height(); ++j) column += qGray(img.pixel(0, j)) < 128 ? u'#' : u'.';
  // Two units of black left above the white row (in the other order, four).
  EXPECT_TRUE(column.contains(QRegularExpression("^\\.+##\\.+$"))) << column.toStdString();
}

}  // namespace
}  // namespace tk
