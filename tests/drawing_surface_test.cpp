/*
 * Tests three drawing surfaces. The recording surface logs each draw as an op with its text,
 * corners, colour and font. The preview canvas paints a 96 dpi image. The printer surface writes a
 * PDF, which pdftoppm, pdftotext and pdfinfo then check. Coordinates are twips until
 * SetCharacterUnits; after it a column is 120 twips and a row 240, as the recorded corners show.
 * PrintItems lays items out from the cursor and ends the line unless given Line::Keep, while
 * shapes move the cursor to their end point. Printer tests finish with EndDocument, which prints a
 * pending page as one sheet.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QPageLayout>

#include "render/common/drawing_surface.h"
#include "render/common/surfaces.h"
#include "test_support.h"

namespace tk {
namespace {

// In cells the cursor (10, 3) maps to (10 × 120, 3 × 240) = (1200, 720) twips, the op's top-left
// corner. A number prints with a blank on each side.
TEST(PrintItems, NumberEndingTheLine) {
  RecordingSurface s(1.2);
  s.SetCharacterUnits();
  s.SetFontSize(12);  // model line height 1.2 * 12 pt = 288 twips = 1.2 rows
  s.SetCursorX(10);
  s.SetCursorY(3);
  // Without Line::Keep the list ends its line, so X returns to column 0 and Y moves down one line
  // height.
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
  // Line::Keep leaves the cursor just after the last item. Number(12) prints as " 12 ", so the
  // three pieces join exactly into the expected string.
  s.PrintItems({PrintItem::Text(" 2023"), PrintItem::Number(12), PrintItem::Text("December")}, Line::Keep);
  ASSERT_EQ(s.ops().size(), 3u);
  EXPECT_EQ(s.ops()[0].text + s.ops()[1].text + s.ops()[2].text, " 2023 12 December");
  // Items follow each other with nothing between them.
  EXPECT_DOUBLE_EQ(s.ops()[1].x1, s.ops()[0].x2);
  EXPECT_DOUBLE_EQ(s.ops()[2].x1, s.ops()[1].x2);
  const double endX = s.ops()[2].x2;
  EXPECT_FLOAT_EQ(s.GetCursorY(), 2);
  // Changing size, colour and row in between does not reset X, so the next kept item starts where
  // the last one ended (endX).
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
  // A line leaves the cursor at its second end point, (80, 40).
  s.DrawLine(5, 40, 80, 40, ColourBlack);
  EXPECT_FLOAT_EQ(s.GetCursorY(), 40);
  s.SetForeColour(ColourBlue);
  s.DrawBox(20, 5, 30, 8);
  EXPECT_FLOAT_EQ(s.GetCursorX(), 30);
  EXPECT_FLOAT_EQ(s.GetCursorY(), 8);
  EXPECT_EQ(s.ops().back().colour, ColourBlue);  // a box without a colour takes the fore colour
  // An explicit colour is used for this box only; the fore colour stays blue.
  s.FillBox(20, 5, 30, 8, ColourWhite);
  EXPECT_EQ(s.ops().back().colour, ColourWhite);
  EXPECT_EQ(s.GetForeColour(), ColourBlue);
  s.PlotDot(7, 9);
  s.PlotDot(7.1f, 9);
  EXPECT_EQ(s.ops().back().dots.size(), 2u);  // consecutive dots share one op
  EXPECT_FLOAT_EQ(s.GetCursorX(), 7.1f);
  // The radius is recorded in twips from columns: 1.5 × 120 = 180, whatever the aspect. The arc
  // then leaves the cursor at its centre.
  s.DrawArc(10, 10, 1.5, ColourBlack, 4.7124f, 1.5708f, 2);
  const DrawOp& arc = s.ops().back();
  EXPECT_DOUBLE_EQ(arc.radius, 180);  // 1.5 columns, measured across
  EXPECT_FLOAT_EQ(s.GetCursorX(), 10);
}

TEST(ImageSurface, ArcOfAspectTwoIsHalfAsWideAsItIsHigh) {
  // At 96 dpi one pixel is 1440 / 96 = 15 twips, so a column is 8 px and a row 16 px.
  PreviewCanvas canvas(96, 96);
  canvas.SetCharacterUnits();
  canvas.DrawArc(10, 10, 1.5, ColourBlack, 4.7124f, 1.5708f, 2);
  const QImage& img = canvas.Image();
  // Centre at (1200, 2400) twips = (80, 160) px; half-axes 90 twips across (6 px), 180 down (12 px).
  int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
  // The scan window, x 60–99 and y 140–179, covers the whole arc around (80, 160) with room on
  // every side.
  for (int y = 140; y < 180; ++y)
    for (int x = 60; x < 100; ++x)
      if (img.pixelColor(x, y) != Qt::white) {
        minX = std::min(minX, x); maxX = std::max(maxX, x);
        minY = std::min(minY, y); maxY = std::max(maxY, y);
      }
  EXPECT_NEAR(minX, 80, 1);  // right half only
  EXPECT_NEAR(maxX, 86, 1);
  // Height keeps the full radius: 160 − 12 = 148 and 160 + 12 = 172. Only the width is divided by
  // the aspect.
  EXPECT_NEAR(minY, 148, 1);
  EXPECT_NEAR(maxY, 172, 1);
}

TEST(PrinterSurface, PrintsOneSheetAndNothingWhenEmpty) {
  test::WorkDir dir;
  // The rig prints into page.pdf in the work folder, so the file's absence shows that no sheet was
  // printed.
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
  // Text goes out exactly as given, including its leading blank and non-ASCII characters;
  // extracting the PDF's text checks it.
  p.PrintItems({PrintItem::Text(" 2024年 3月")});
  EXPECT_TRUE(p.HasPendingPage());
  EXPECT_TRUE(p.EndDocument());
  EXPECT_FALSE(p.HasPendingPage());
  EXPECT_EQ(p.pagesPrinted(), 1);
  ASSERT_TRUE(dir.Exists("page.pdf"));
  const QString text = test::PdfText(dir.file("page.pdf"));
  EXPECT_TRUE(text.contains(QString::fromUtf8("2024年 3月"))) << text.toStdString();
  // Nothing was drawn since the last end, so no page is pending and the count stays at one.
  EXPECT_EQ(p.EndDocument(), true);  // right after another: no blank page
  EXPECT_EQ(p.pagesPrinted(), 1);
}


// ---- items and cursor ------------------------------------------------------------

TEST(PrintItems, ItemForms) {
  struct Case { PrintItem item; QString text; };
  // Zero and positive numbers get a leading blank; -3 uses that place for its sign. Every number
  // ends with one blank, and a float prints like the double of the same value.
  const Case cases[] = {
      {PrintItem::Number(5), " 5 "},
      {PrintItem::Number(7), " 7 "},
      {PrintItem::Number(0), " 0 "},
      {PrintItem::Number(-3), "-3 "},
      {PrintItem::Number(12.5), " 12.5 "},
      {PrintItem::NumberSingle(12.5f), " 12.5 "},
      {PrintItem::Text(" 2024"), " 2024"},   // a text keeps its blanks
      {PrintItem::Text("年 "), "年 "},
  };
  for (const Case& c : cases) {
    RecordingSurface s;
    s.PrintItems({c.item});
    ASSERT_EQ(s.ops().size(), 1u);
    EXPECT_EQ(s.ops()[0].text, c.text);
  }
  RecordingSurface s;
  // An empty text produces no op at all.
  s.PrintItems({PrintItem::Text("")});
  EXPECT_TRUE(s.ops().empty());
}

TEST(PrintItems, LineEndGoesToTheLeftEdgeOneLineDown) {
  struct Case { double lineFactor; float size; float startY; float endY; };
  // Third case: 1.5 × 10 pt = 15 pt = 300 twips = 1.25 rows, so −2 + 1.25 = −0.75.
  const Case cases[] = {
      {1.2, 12, 3, 4.2f},   // 1.2 * 12 pt = 288 twips
      {1.0, 12, 3, 4.0f},
      {1.5, 10, -2, -0.75f},  // 300 twips
  };
  for (const Case& c : cases) {
    RecordingSurface s(c.lineFactor);
    s.SetCharacterUnits();
    s.SetFontSize(c.size);
    s.SetCursorX(33);
    s.SetCursorY(c.startY);
    // The list ends the line only once, after its last item. ops[1] therefore still sits on the
    // starting row.
    s.PrintItems({PrintItem::Text("a"), PrintItem::Text("b")});
    EXPECT_FLOAT_EQ(s.GetCursorX(), 0);
    EXPECT_NEAR(s.GetCursorY(), c.endY, 1e-5);
    // Both items on the starting line.
    EXPECT_NEAR(s.ops()[1].row(), c.startY, 1e-5);
  }
}

TEST(DrawingSurface, TwipsUntilCharacterUnits) {
  // Before SetCharacterUnits, cursor and shape coordinates are taken as twips.
  RecordingSurface s;
  s.SetCursorX(1200);
  s.SetCursorY(480);
  s.PrintItems({PrintItem::Text("x")}, Line::Keep);
  EXPECT_DOUBLE_EQ(s.ops()[0].x1, 1200);
  EXPECT_DOUBLE_EQ(s.ops()[0].y1, 480);
  // This line moves the cursor to (240, 240) twips. That is why it reads back as (240 / 120, 240 /
  // 240) = (2, 1) once in cells.
  s.DrawLine(0, 0, 240, 240, ColourBlack);
  EXPECT_DOUBLE_EQ(s.ops().back().x2, 240);
  s.SetCharacterUnits();
  // The cursor stays where it was; it is now read in cells.
  EXPECT_FLOAT_EQ(s.GetCursorX(), 2);
  EXPECT_FLOAT_EQ(s.GetCursorY(), 1);
  s.DrawLine(0, 0, 2, 1, ColourBlack);
  // (2, 1) in cells maps back to the same (240, 240) twips.
  EXPECT_DOUBLE_EQ(s.ops().back().x2, 240);
  EXPECT_DOUBLE_EQ(s.ops().back().y2, 240);
}

TEST(DrawingSurface, ArcRadiusAndAspect) {
  struct Case { float r, aspect; double radius; };
  // The radius comes from r alone (0.5 × 120 = 60); the aspect is stored beside it, unchanged.
  const Case cases[] = {{1.5f, 1, 180}, {1.5f, 2, 180}, {0.5f, 1.25f, 60}};
  for (const Case& c : cases) {
    RecordingSurface s;
    s.SetCharacterUnits();
    // This X is overwritten, because the arc moves the cursor to its centre (10, 10).
    s.SetCursorX(1);
    s.DrawArc(10, 10, c.r, ColourBlack, 1.5708f, 4.7124f, c.aspect);
    const DrawOp& arc = s.ops().back();
    EXPECT_DOUBLE_EQ(arc.radius, c.radius);
    EXPECT_FLOAT_EQ(arc.aspect, c.aspect);
    EXPECT_DOUBLE_EQ(arc.x1, 1200);
    EXPECT_DOUBLE_EQ(arc.y1, 2400);
    EXPECT_FLOAT_EQ(s.GetCursorX(), 10);
    EXPECT_FLOAT_EQ(s.GetCursorY(), 10);
  }
}

// Bounding box of every pixel that is not white in a region.
QRect Ink(const QImage& img, QRect region) {
  // A default QRect is null. Each |= grows it to cover one inked pixel, so a region with no ink
  // returns a null rect.
  QRect box;
  for (int y = region.top(); y <= region.bottom(); ++y)
    for (int x = region.left(); x <= region.right(); ++x)
      if (img.pixelColor(x, y) != Qt::white) box |= QRect(x, y, 1, 1);
  return box;
}

TEST(ImageSurface, ArcHalvesAndCircle) {
  // Centre (10, 10) cells = (80, 160) px at 96 dpi; r 1.5 = 180 twips = 12 px.
  struct Case { float start, end, aspect; QRect expected; };
  // Third case: aspect 2 halves the across axis to 6 px, so the left half reaches 80 − 6 = 74.
  const Case cases[] = {
      {1.5708f, 4.7124f, 1, QRect(QPoint(68, 148), QPoint(80, 172))},  // left half of a circle
      {4.7124f, 1.5708f, 1, QRect(QPoint(80, 148), QPoint(92, 172))},  // right half
      {1.5708f, 4.7124f, 2, QRect(QPoint(74, 148), QPoint(80, 172))},  // half as wide
  };
  for (const Case& c : cases) {
    PreviewCanvas canvas(96, 96);
    canvas.SetCharacterUnits();
    canvas.DrawArc(10, 10, 1.5, ColourBlack, c.start, c.end, c.aspect);
    const QRect ink = Ink(canvas.Image(), QRect(40, 120, 80, 80));
    EXPECT_NEAR(ink.left(), c.expected.left(), 1);
    EXPECT_NEAR(ink.right(), c.expected.right(), 1);
    EXPECT_NEAR(ink.top(), c.expected.top(), 1);
    EXPECT_NEAR(ink.bottom(), c.expected.bottom(), 1);
  }
}

TEST(ImageSurface, BoxOutlineFillAndColourOrder) {
  PreviewCanvas canvas(96, 96);
  canvas.SetCharacterUnits();
  canvas.SetForeColour(ColourBlue);
  // Cells to pixels: columns 2 and 4 give 16 and 32 px, rows 1 and 2 give 16 and 32 px. The fill
  // also paints its outline, so the corner pixel is orange.
  canvas.FillBox(2, 1, 4, 2, ColourOrange);    // (16, 16)-(32, 32) px
  canvas.DrawBox(6, 1, 8, 2, ColourMagenta);   // (48, 16)-(64, 32) px
  EXPECT_EQ(canvas.GetForeColour(), ColourBlue);
  const QImage& img = canvas.Image();
  EXPECT_EQ(img.pixelColor(16, 16), QColor(255, 128, 0));  // outline of the fill
  EXPECT_EQ(img.pixelColor(24, 24), QColor(255, 128, 0));  // inside
  EXPECT_EQ(img.pixelColor(32, 32), QColor(255, 128, 0));
  EXPECT_EQ(img.pixelColor(48, 24), QColor(255, 0, 255));  // outline of the box
  // A box drawn with a colour only outlines, so its inside stays white.
  EXPECT_EQ(img.pixelColor(56, 24), QColor(Qt::white));    // inside left as it was
  EXPECT_EQ(img.pixelColor(64, 32), QColor(255, 0, 255));
}

TEST(ImageSurface, TextStandsBelowAndRightOfTheCursor) {
  PreviewCanvas canvas(96, 96);
  // 24 pt at 96 dpi is 32 px, which is the bound checked below.
  canvas.SetFont({"IPAPGothic", false, false, false, 24});
  canvas.SetCharacterUnits();
  canvas.SetCursorX(10);  // 80 px
  canvas.SetCursorY(10);  // 160 px
  canvas.PrintItems({PrintItem::Text("H")});
  const QRect ink = Ink(canvas.Image(), QRect(60, 140, 60, 60));
  ASSERT_FALSE(ink.isNull());
  // The cursor marks the top-left of the text, not its baseline, so the ink starts at or after
  // (80, 160) and within 4 px of the left edge.
  EXPECT_GE(ink.left(), 80);
  EXPECT_LE(ink.left(), 84);
  EXPECT_GE(ink.top(), 160);
  EXPECT_LE(ink.bottom(), 160 + 32);  // within one 24-point line
}

TEST(ImageSurface, DotTintsOnePixelByThePaperShareAndLaterDotsStillPaint) {
  PreviewCanvas canvas(96, 96);
  canvas.SetCharacterUnits();
  canvas.SetForeColour(ColourBlack);
  // 5 columns × 8 px = 40 and 5 rows × 16 px = 80.
  canvas.PlotDot(5, 5);  // (40, 80) px
  EXPECT_EQ(Ink(canvas.Image(), QRect(30, 70, 40, 20)), QRect(40, 80, 1, 1));
  // A printed dot (1/300 inch) covers about a tenth of a 96 dpi pixel.
  EXPECT_NEAR(canvas.Image().pixelColor(40, 80).red(), 229, 2);
  // 5.5 columns × 8 = 44 px.
  canvas.PlotDot(5.5f, 5);  // after the image was painted: a new op
  canvas.SetForeColour(ColourRed);
  canvas.PlotDot(6, 5);
  // Two coverings multiply, so green drops to 255 × 0.8976² ≈ 206. Red ink leaves the red channel
  // at 255.
  canvas.PlotDot(6, 5);  // a second dot on the same pixel deepens the tint
  const QImage& img = canvas.Image();
  EXPECT_NEAR(img.pixelColor(44, 80).green(), 229, 2);
  EXPECT_EQ(img.pixelColor(48, 80).red(), 255);
  EXPECT_NEAR(img.pixelColor(48, 80).green(), 206, 2);
  // The ink runs from x 40 through 48, nine pixels wide and one high.
  EXPECT_EQ(Ink(img, QRect(30, 70, 40, 20)), QRect(40, 80, 9, 1));
}

TEST(Surfaces, LineHeightIsTheDevicesOwn) {
  test::WorkDir dir;
  test::Rig rig;
  // The same calls reach both devices through the DrawingSurface base.
  for (DrawingSurface* s : {static_cast<DrawingSurface*>(rig.printer.get()),
                            static_cast<DrawingSurface*>(rig.canvas.get())}) {
    s->SetFont({"IPAPGothic", false, false, false, 12});
    s->SetCharacterUnits();
    s->SetCursorY(10);
    s->PrintItems({PrintItem::Text("12")});
    // One line of a 12-point font: between 1 and 1.6 em (240 twips = 1 row = 12 pt).
    EXPECT_GT(s->GetCursorY(), 11.0f);
    EXPECT_LT(s->GetCursorY(), 11.6f);
  }
  // Both devices place the next line about the same distance down.
  EXPECT_NEAR(rig.printer->GetCursorY(), rig.canvas->GetCursorY(), 0.1);
  rig.printer->DiscardPage();
}

// ---- the printer ---------------------------------------------------------------

TEST(PrinterSurface, DotSizeOnPaper) {
  struct Case { double dpi; double size; };
  const Case cases[] = {{1200, 4}, {2400, 8}, {600, 2}, {300, 1}, {96, 1}};
  // The dot size is dpi / 300 with a floor of 1: 1200 gives 4, and 96 gives 0.32, raised to 1.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DotSizeDevice(c.dpi), c.size) << c.dpi;
}

TEST(PrinterSurface, OneDotPrintsAs1By300Inch) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  p.SetCharacterUnits();
  p.SetForeColour(ColourBlack);
  p.PlotDot(10, 10);  // 10/12 inch right, 10/6 inch down of the printable area
  ASSERT_TRUE(p.EndDocument());
  const QRect paint = rig.qprinter.pageLayout().paintRectPixels(1200);
  // 10 columns = 1200 twips = 1000 units at 1200 dpi, and 10 rows = 2400 twips = 2000 units, both
  // counted from the paint rect.
  const int x = paint.left() + 1000, y = paint.top() + 2000;
  // The 16 × 16 crop puts the dot's corner at (8, 8). A dot of DotSizeDevice(1200) = 4 then
  // darkens a 4 × 4 block of 16 pixels.
  test::RunTool("pdftoppm", {"-r", "1200", "-gray", "-x", QString::number(x - 8), "-y", QString::number(y - 8), "-W", "16",
                    "-H", "16", "-png", "-singlefile", dir.file("out.pdf"), dir.file("dot")});
  QImage img(dir.file("dot.png"));
  ASSERT_FALSE(img.isNull());
  int dark = 0;
  QRect box;
  for (int j = 0; j < img.height(); ++j)
    for (int i = 0; i < img.width(); ++i)
      if (qGray(img.pixel(i, j)) < 128) {
        ++dark;
        box |= QRect(i, j, 1, 1);
      }
  EXPECT_EQ(dark, 16);
  EXPECT_EQ(box, QRect(8, 8, 4, 4));
}

TEST(PrinterSurface, BoxesOneDotApartMakeASolidBand) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  p.SetCharacterUnits();
  // Six boxes, 0.02 column (1/600 inch) apart, as a thick frame draws them.
  for (int i = 0; i <= 5; ++i) p.DrawBox(10 + 0.02f * i, 10 + 0.01f * i, 30 - 0.02f * i, 20 - 0.01f * i, ColourBlack);
  ASSERT_TRUE(p.EndDocument());
  const QRect paint = rig.qprinter.pageLayout().paintRectPixels(1200);
  // A row across the left edge, halfway down (x 1000 device units, y 3000).
  const int x = paint.left() + 1000 - 8, y = paint.top() + 3000;
  // With antialiasing off each pixel is either ink or paper, so a gap between boxes would show as
  // a '.' inside the run.
  test::RunTool("pdftoppm", {"-r", "1200", "-gray", "-aa", "no", "-aaVector", "no", "-x", QString::number(x), "-y",
                    QString::number(y), "-W", "32", "-H", "1", "-png", "-singlefile", dir.file("out.pdf"),
                    dir.file("band")});
  QImage img(dir.file("band.png"));
  ASSERT_FALSE(img.isNull());
  QString row;
  for (int i = 0; i < img.width(); ++i) row += qGray(img.pixel(i, 0)) < 128 ? u'#' : u'.';
  // One run of ink about 14 units wide (1/100 inch of insets plus a line), with no gap in it.
  EXPECT_TRUE(row.contains(QRegularExpression("^\\.+#{12,16}\\.+$"))) << row.toStdString();
}

TEST(PrinterSurface, OffThePrintableAreaIsCutOff) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  p.SetCharacterUnits();
  p.SetFontSize(12);
  struct Item { float x, y; const char* text; };
  // −6 rows is wholly above the area, −30 columns wholly left of it, and −0.5 row straddles the
  // top edge.
  const Item items[] = {{10, -6, "ABOVE"}, {-30, 5, "LEFTOF"}, {10, 5, "INSIDE"}, {10, -0.5f, "STRADDLE"}};
  for (const Item& it : items) {
    p.SetCursorX(it.x);
    p.SetCursorY(it.y);
    p.PrintItems({PrintItem::Text(it.text)});
  }
  // A line starting outside the area is clipped like text and does not make EndDocument fail.
  p.DrawLine(-5, -5, 5, 5, ColourBlack);
  ASSERT_TRUE(p.EndDocument());
  const QString text = QString::fromUtf8(test::RunTool("pdftotext", {dir.file("out.pdf"), "-"}));
  EXPECT_TRUE(text.contains("INSIDE"));
  EXPECT_TRUE(text.contains("STRADDLE"));  // partly inside: drawn, the rest clipped
  EXPECT_FALSE(text.contains("ABOVE"));
  EXPECT_FALSE(text.contains("LEFTOF"));
}

TEST(PrinterSurface, TwoRenderersWithoutEndMakeOneSheet) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  p.SetCharacterUnits();
  p.SetCursorX(5);
  p.SetCursorY(5);
  p.PrintItems({PrintItem::Text("FIRST")});
  p.SetCursorX(5);
  p.SetCursorY(10);
  p.PrintItems({PrintItem::Text("SECOND")});
  // Both prints, with no end between them, share one pending page; the second EndDocument adds no
  // sheet.
  ASSERT_TRUE(p.EndDocument());
  EXPECT_TRUE(p.EndDocument());
  EXPECT_EQ(p.pagesPrinted(), 1);
  const QString info = QString::fromUtf8(test::RunTool("pdfinfo", {dir.file("out.pdf")}));
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
  const QString text = QString::fromUtf8(test::RunTool("pdftotext", {dir.file("out.pdf"), "-"}));
  EXPECT_TRUE(text.contains("FIRST"));
  EXPECT_TRUE(text.contains("SECOND"));
}

TEST(PrinterSurface, UnitsColourAndFontOutliveTheJob) {
  test::WorkDir dir;
  test::Rig rig;
  PrinterSurface& p = *rig.printer;
  p.SetCharacterUnits();
  p.SetForeColour(ColourRed);
  p.SetFontFace("IPAMincho", true, false);
  p.SetFontSize(20);
  p.PrintItems({PrintItem::Text("x")});
  ASSERT_TRUE(p.EndDocument());
  // Units, colour and font set before the job are still in force after EndDocument.
  EXPECT_EQ(p.units(), DrawingSurface::Units::Cells);
  EXPECT_EQ(p.GetForeColour(), ColourRed);
  EXPECT_EQ(p.font(), (FontSpec{"IPAMincho", true, false, false, 20}));
}

TEST(PrinterSurface, OrientationFollowsThePrinter) {
  test::WorkDir dir;
  test::Rig rig;
  // PrinterOrientation reads 1 until the rig switches the printer to landscape, then 2.
  EXPECT_EQ(rig.printer->PrinterOrientation(), 1);
  rig.SetLandscape(true);
  EXPECT_EQ(rig.printer->PrinterOrientation(), 2);
}

}  // namespace
}  // namespace tk
