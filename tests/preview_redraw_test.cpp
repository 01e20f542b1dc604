// The redraw's picture steps give the same picture as the plain way: the reduction
// against a pixel-by-pixel darkest value, the canvas file written over a longer one.

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include "preview/canvas_file.h"
#include "preview/preview_window.h"
#include "render/common/surfaces.h"
#include "test_support.h"

namespace tk {
namespace {

// Each preview pixel the darkest of the canvas pixels it covers, white off the canvas.
QImage PlainReduction(const QImage& src, const QRect& r, const QSize& dst) {
  QImage out(dst, QImage::Format_RGB32);
  out.fill(Qt::white);
  const double sx = double(r.width()) / dst.width(), sy = double(r.height()) / dst.height();
  for (int j = 0; j < dst.height(); ++j)
    for (int i = 0; i < dst.width(); ++i) {
      const int x0 = r.left() + int(std::floor(i * sx)), y0 = r.top() + int(std::floor(j * sy));
      const int x1 = std::max(x0 + 1, r.left() + int(std::floor((i + 1) * sx)));
      const int y1 = std::max(y0 + 1, r.top() + int(std::floor((j + 1) * sy)));
      int red = 255, green = 255, blue = 255;
      for (int y = std::max(y0, 0); y < std::min(y1, src.height()); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, src.width()); ++x) {
          const QRgb p = src.pixel(x, y);
          red = std::min(red, qRed(p));
          green = std::min(green, qGreen(p));
          blue = std::min(blue, qBlue(p));
        }
      out.setPixel(i, j, qRgb(red, green, blue));
    }
  return out;
}

TEST(PreviewReduction, SameAsThePlainDarkestPixel) {
  QImage page(333, 251, QImage::Format_RGB32);
  QRandomGenerator rng(7);
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) page.setPixel(x, y, rng.bounded(3) ? qRgb(255, 255, 255) : rng.generate());
  struct Case {
    QRect source;
    QSize size;
  };
  const Case cases[] = {
      {QRect(0, 0, 333, 251), QSize(97, 70)},     // reduced, uneven steps
      {QRect(10, 20, 200, 100), QSize(200, 100)},  // one to one
      {QRect(0, 0, 100, 80), QSize(297, 210)},     // enlarged
      {QRect(0, 0, 1122, 793), QSize(297, 210)},   // reaching past the canvas: white there
      {QRect(300, 240, 60, 40), QSize(30, 20)},    // straddling its far corner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.width());
    EXPECT_EQ(ReduceKeepingLines(page, c.source, c.size), PlainReduction(page, c.source, c.size));
  }
}

TEST(CanvasFile, WrittenOverALongerFileReadsBackTheNewImage) {
  test::WorkDir dir;
  QImage big(300, 200, QImage::Format_RGB32);
  big.fill(Qt::black);
  QImage small(40, 30, QImage::Format_RGB32);
  small.fill(Qt::white);
  small.setPixel(39, 29, qRgb(1, 2, 3));
  ASSERT_TRUE(SaveBitmap(big, dir.file("Form7Pic.jpg")));
  ASSERT_TRUE(SaveBitmap(small, dir.file("Form7Pic.jpg")));
  EXPECT_EQ(dir.Read("Form7Pic.jpg").size(), 54 + 40 * 30 * 4);
  EXPECT_EQ(LoadBitmap(dir.file("Form7Pic.jpg")), small);
}

TEST(CanvasFile, ACanvasTakesItsImageBackUnchanged) {
  test::WorkDir dir;
  PreviewCanvas canvas(96, 96);
  canvas.SetCharacterUnits();
  canvas.DrawBox(2, 2, 40, 20, ColourBlue);
  const QImage before = canvas.Image();
  ASSERT_TRUE(SaveBitmap(canvas.Image(), dir.file("Form7Pic.jpg")));
  canvas.SetImage(LoadBitmap(dir.file("Form7Pic.jpg")));
  EXPECT_EQ(canvas.Image(), before);
  EXPECT_EQ(canvas.Image().dotsPerMeterX(), before.dotsPerMeterX());
}

}  // namespace
}  // namespace tk
