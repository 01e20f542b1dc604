#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QProcess>

#include "render/common/drawing_surface.h"
#include "render/common/surfaces.h"
#include "test_support.h"

namespace tk {
namespace {

TEST(PrintItems, NumberEndingTheLine) {
  RecordingSurface s(1.2);
  s.SetCharacterUnits();
  s.SetFontSize(12);  // model line height 1.2 * 12 pt = 288 twips = 1.2 rows
  s.SetCursorX(10);
  s.SetCursorY(3);
  s.PrintItems({PrintItem::Number(5)});
  ASSERT_EQ(s.ops().size(), 1u);
  EXPECT_EQ(s.ops()[0].text, " 5 ");
  EXPECT_DOUBLE_EQ(s.ops()[0].x1, 1200);
  EXPECT_DOUBLE_EQ(s.ops()[0].y1, 720);
  EXPECT_FLOAT_EQ(s.GetCursorX(), 0);
  EXPECT_FLOAT_EQ(s.GetCursorY(), 4.2f);
}

TEST(PrintItems, KeptCursorContinuesTheLineAcrossSizeAndColourChanges) {
  RecordingSurface s;
  s.SetCharacterUnits();
  s.SetFontSize(12);
  s.SetCursorX(4);
  s.SetCursorY(2);
  s.PrintItems({PrintItem::Text(" 2023"), PrintItem::Number(12), PrintItem::Text("December")}, Line::Keep);
  ASSERT_EQ(s.ops().size(), 3u);
  EXPECT_EQ(s.ops()[0].text + s.ops()[1].text + s.ops()[2].text, " 2023 12 December");
  // Items follow each other with nothing between them.
  EXPECT_DOUBLE_EQ(s.ops()[1].x1, s.ops()[0].x2);
  EXPECT_DOUBLE_EQ(s.ops()[2].x1, s.ops()[1].x2);
  const double endX = s.ops()[2].x2;
  EXPECT_FLOAT_EQ(s.GetCursorY(), 2);
  s.SetFontSize(30);
  s.SetForeColour(ColourRed);
  s.SetCursorY(1.2f);
  s.PrintItems({PrintItem::NumberSingle(3.0f)}, Line::Keep);
  EXPECT_DOUBLE_EQ(s.ops()[3].x1, endX);
  EXPECT_EQ(s.ops()[3].colour, ColourRed);
  EXPECT_EQ(s.ops()[3].font.size, 30);
  EXPECT_EQ(s.ops()[3].text, " 3 ");
}

TEST(Shapes, LeaveTheCursorAtTheirEnd) {
  RecordingSurface s;
  s.SetCharacterUnits();
  s.DrawLine(5, 40, 80, 40, ColourBlack);
  EXPECT_FLOAT_EQ(s.GetCursorY(), 40);
  s.SetForeColour(ColourBlue);
  s.DrawBox(20, 5, 30, 8);
  EXPECT_FLOAT_EQ(s.GetCursorX(), 30);
  EXPECT_FLOAT_EQ(s.GetCursorY(), 8);
  EXPECT_EQ(s.ops().back().colour, ColourBlue);  // a box without a colour takes the fore colour
  s.FillBox(20, 5, 30, 8, ColourWhite);
  EXPECT_EQ(s.ops().back().colour, ColourWhite);
  EXPECT_EQ(s.GetForeColour(), ColourBlue);
  s.PlotDot(7, 9);
  s.PlotDot(7.1f, 9);
  EXPECT_EQ(s.ops().back().dots.size(), 2u);  // consecutive dots share one op
  EXPECT_FLOAT_EQ(s.GetCursorX(), 7.1f);
  s.DrawArc(10, 10, 1.5, ColourBlack, 4.7124f, 1.5708f, 2);
  const DrawOp& arc = s.ops().back();
  EXPECT_DOUBLE_EQ(arc.radius, 180);  // 1.5 columns, measured across
  EXPECT_FLOAT_EQ(s.GetCursorX(), 10);
}

TEST(ImageSurface, ArcOfAspectTwoIsHalfAsWideAsItIsHigh) {
  PreviewCanvas canvas(96, 96);
  canvas.SetCharacterUnits();
  canvas.DrawArc(10, 10, 1.5, ColourBlack, 4.7124f, 1.5708f, 2);
  const QImage& img = canvas.Image();
  // Centre at (1200, 2400) twips = (80, 160) px; half-axes 90 twips across (6 px), 180 down (12 px).
  int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
  for (int y = 140; y < 180; ++y)
    for (int x = 60; x < 100; ++x)
      if (img.pixelColor(x, y) != Qt::white) {
        minX = std::min(minX, x); maxX = std::max(maxX, x);
        minY = std::min(minY, y); maxY = std::max(maxY, y);
      }
  EXPECT_NEAR(minX, 80, 1);  // right half only
  EXPECT_NEAR(maxX, 86, 1);
  EXPECT_NEAR(minY, 148, 1);
  EXPECT_NEAR(maxY, 172, 1);
}

TEST(PrinterSurface, PrintsOneSheetAndNothingWhenEmpty) {
  test::WorkDir dir;
  test::Rig rig(dir.file("page.pdf"));
  PrinterSurface& p = *rig.printer;
  EXPECT_TRUE(p.EndDocument());  // nothing drawn: nothing printed
  EXPECT_FALSE(dir.Exists("page.pdf"));
  p.SetCharacterUnits();
  p.SetFontSize(12);
  p.SetCursorX(10);
  p.SetCursorY(-6);  // above the printable area: clipped, no error
  p.PrintItems({PrintItem::Text("hidden")});
  p.SetCursorX(10);
  p.SetCursorY(5);
  p.PrintItems({PrintItem::Text(" 2024年 3月")});
  EXPECT_TRUE(p.HasPendingPage());
  EXPECT_TRUE(p.EndDocument());
  EXPECT_FALSE(p.HasPendingPage());
  EXPECT_EQ(p.pagesPrinted(), 1);
  ASSERT_TRUE(dir.Exists("page.pdf"));
  QProcess pdftotext;
  pdftotext.start("pdftotext", {dir.file("page.pdf"), "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(20000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QString::fromUtf8("2024年 3月"))) << text.toStdString();
  EXPECT_EQ(p.EndDocument(), true);  // right after another: no blank page
  EXPECT_EQ(p.pagesPrinted(), 1);
}

}  // namespace
}  // namespace tk
