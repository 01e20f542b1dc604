#include "render/common/surfaces.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QScreen>

#include "render/common/dialogs.h"

namespace tk {

// ---- printer ---------------------------------------------------------------

double DotSizeDevice(double dpi) { return dpi > kDotsPerInch ? dpi / kDotsPerInch : 1.0; }

PrinterSurface::PrinterSurface(QPrinter& printer, FontSpec initialFont)
    : DrawingSurface(metrics_, std::move(initialFont)), printer_(printer), metrics_(&printer) {}

bool PrinterSurface::EndDocument() {
  if (!HasPendingPage()) return true;
  DisplayList page = TakeOps();
  QPainter painter;
  if (!painter.begin(&printer_)) return false;
  const double devX = printer_.logicalDpiX() / 1440.0;
  const double devY = printer_.logicalDpiY() / 1440.0;
  // Nothing reaches the paper outside the printable area, whatever the device.
  const QRectF printable = printer_.pageRect(QPrinter::DevicePixel);
  painter.setClipRect(printer_.fullPage() ? printable : QRectF(QPointF(0, 0), printable.size()));
  // Qt prints through a PDF whatever the printer: the file itself, or the job that CUPS
  // rasterises for the printer. Dot shading goes there as the tint it makes, which a
  // printer's own halftoning lays down as fine dots at its resolution; single 1/300
  // inch dots would be left to each rasteriser's pixel rules (a black bar at low
  // resolution). A raster device gets the dots themselves.
  const Replay replay = painter.paintEngine()->type() == QPaintEngine::Pdf ? Replay::Vector : Replay::Raster;
  PaintDisplayList(painter, page, devX, devY, DotSizeDevice(printer_.logicalDpiX()), replay);
  const bool ok = painter.end();
  if (ok) {
    ++pagesPrinted_;
    lastPage_ = std::move(page);
  }
  return ok;
}

int PrinterSurface::PrinterOrientation() const {
  return printer_.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

bool PrinterSurface::ShowPrintDialog(Dialogs& dialogs) {
  const bool ok = dialogs.PrintDialog(printer_);
  metrics_.SetDevice(&printer_);  // the resolution may have changed with the printer
  return ok;
}

// ---- images ----------------------------------------------------------------

ImageSurface::ImageSurface(double dpiX, double dpiY, QColor background, FontSpec initialFont)
    : DrawingSurface(metrics_, std::move(initialFont)),
      dpiX_(dpiX),
      dpiY_(dpiY),
      background_(background),
      image_(1, 1, QImage::Format_RGB32),
      metrics_(&image_) {
  image_.setDotsPerMeterX(int(dpiX / 0.0254 + 0.5));
  image_.setDotsPerMeterY(int(dpiY / 0.0254 + 0.5));
  image_.fill(background_);
}

void ImageSurface::SetSizeTwips(double widthTwips, double heightTwips) {
  const int w = std::max(1, int(widthTwips * dpiX_ / 1440.0 + 0.5));
  const int h = std::max(1, int(heightTwips * dpiY_ / 1440.0 + 0.5));
  if (w == image_.width() && h == image_.height()) return;
  Flush();
  QImage grown(w, h, QImage::Format_RGB32);
  grown.setDotsPerMeterX(image_.dotsPerMeterX());
  grown.setDotsPerMeterY(image_.dotsPerMeterY());
  grown.fill(background_);
  QPainter p(&grown);
  p.drawImage(0, 0, image_);
  p.end();
  image_ = grown;
  metrics_.SetDevice(&image_);
}

double ImageSurface::ScaleWidth() const {
  return units() == Units::Cells ? WidthTwips() / kTwipsPerColumn : WidthTwips();
}

double ImageSurface::ScaleHeight() const {
  return units() == Units::Cells ? HeightTwips() / kTwipsPerRow : HeightTwips();
}

void ImageSurface::Clear() {
  ClearOps();
  painted_ = 0;
  image_.fill(background_);
  ResetCursor();
}

void ImageSurface::Flush() {
  const DisplayList& all = ops();
  if (painted_ >= all.size()) return;
  QPainter p(&image_);
  PaintDisplayList(p, all.data() + painted_, all.data() + all.size(), dpiX_ / 1440.0, dpiY_ / 1440.0,
                   ScreenDotSize(dpiX_));
  p.end();
  painted_ = all.size();
  SealOps();
}

const QImage& ImageSurface::Image() {
  Flush();
  return image_;
}

void ImageSurface::SetImage(QImage image) {
  Flush();
  // An image handed over whole in the canvas's own form is taken as it is.
  QImage copy = image.format() == QImage::Format_RGB32 ? std::move(image) : image.convertToFormat(QImage::Format_RGB32);
  if (copy.dotsPerMeterX() != image_.dotsPerMeterX()) copy.setDotsPerMeterX(image_.dotsPerMeterX());
  if (copy.dotsPerMeterY() != image_.dotsPerMeterY()) copy.setDotsPerMeterY(image_.dotsPerMeterY());
  image_ = std::move(copy);
  metrics_.SetDevice(&image_);
}

PreviewCanvas::PreviewCanvas(double dpiX, double dpiY, FontSpec initialFont)
    : ImageSurface(dpiX, dpiY, Qt::white, std::move(initialFont)) {
  SetSizeTwips(20000, 20000);
}

WindowSurface::WindowSurface(double dpiX, double dpiY, FontSpec windowFont, double widthTwips, double heightTwips)
    : ImageSurface(dpiX, dpiY, QColor(192, 192, 192), std::move(windowFont)) {
  SetSizeTwips(widthTwips, heightTwips);
}

double ScreenDpiX() {
  QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return s ? s->logicalDotsPerInchX() : 96.0;
}

double ScreenDpiY() {
  QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return s ? s->logicalDotsPerInchY() : 96.0;
}

}  // namespace tk
