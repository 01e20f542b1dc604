#pragma once
// The three kinds of drawing surface: the printer (recorded, sent whole at the end of
// the document), the preview canvas (a persistent image) and the print window's own
// surface (a persistent image in twips).

#include <QByteArray>
#include <QImage>

#include "render/common/drawing_surface.h"

class QPrinter;

namespace tk {

class Dialogs;

// A printed dot, and the width of a printed line, is one device dot, but never
// finer than 1/300 inch: on a PDF or a fine printer a single device dot would hardly
// show, the moon picture's rows 1/300 inch apart would come out striped, and the dot
// shading would fade away. On paper the shading then covers about a sixth of a strip.
inline constexpr double kDotsPerInch = 300;
// The side of one printed dot, in device units of a printer of the given resolution.
double DotSizeDevice(double dpi);
// The side of one printed dot on a screen image of the given resolution, which may
// be a fraction of a pixel: the canvas shows the shading in the tint of the paper.
inline double ScreenDotSize(double dpi) { return dpi / kDotsPerInch; }

// The printer's current print job. Everything drawn is kept as one page and sent to
// the printer at EndDocument, so the print dialog can still change printer, paper and
// orientation after drawing began, and a stopped job can be dropped whole.
class PrinterSurface : public DrawingSurface {
 public:
  explicit PrinterSurface(QPrinter& printer,
                          FontSpec initialFont = {kDefaultPrintFace, false, false, false, 15});

  QPrinter& printer() { return printer_; }
  bool HasPendingPage() const { return !ops().empty(); }

  // Sends the open page to the printer, if anything was drawn since the last end.
  // Returns false when the printer could not print it, with *why (when given) the
  // reason to tell; the page is dropped either way. A print to a file replaces the
  // file only once the new one is whole on the disk (see ReplaceFileContents).
  bool EndDocument(QString* why = nullptr);
  // Drops the open page without printing it.
  void DiscardPage() { ClearOps(); }
  // 1 portrait, 2 landscape.
  int PrinterOrientation() const;
  // Opens the print dialog on this printer; true for OK.
  bool ShowPrintDialog(Dialogs& dialogs);

  int pagesPrinted() const { return pagesPrinted_; }
  const DisplayList& lastPage() const { return lastPage_; }

 private:
  QPrinter& printer_;
  DeviceMetrics metrics_;
  int pagesPrinted_ = 0;
  DisplayList lastPage_;
};

// An off-screen image that keeps what is drawn on it; drawing is painted into the
// image when the image is asked for.
class ImageSurface : public DrawingSurface {
 public:
  ImageSurface(double dpiX, double dpiY, QColor background, FontSpec initialFont);

  // Erases to the background, drops the drawing list, cursor to (0, 0).
  void Clear();
  void SetSizeTwips(double widthTwips, double heightTwips);
  double WidthTwips() const { return image_.width() * 1440.0 / dpiX_; }
  double HeightTwips() const { return image_.height() * 1440.0 / dpiY_; }
  // Width and height in the current units (character cells once a page has set them).
  double ScaleWidth() const;
  double ScaleHeight() const;
  double dpiX() const { return dpiX_; }
  double dpiY() const { return dpiY_; }

  const QImage& Image();
  void SetImage(QImage image);

 private:
  void Flush();
  double dpiX_, dpiY_;
  QColor background_;
  QImage image_;
  DeviceMetrics metrics_;
  size_t painted_ = 0;
};

// The hidden preview canvas: 20000 x 20000 twips at the screen's resolution, white.
class PreviewCanvas : public ImageSurface {
 public:
  explicit PreviewCanvas(double dpiX = 96, double dpiY = 96,
                         FontSpec initialFont = {kDefaultPrintFace, false, false, false, 9});
  void ClearWhite() { Clear(); }
};

// The print window's own surface: twips, the window's grey, the window's font.
class WindowSurface : public ImageSurface {
 public:
  WindowSurface(double dpiX, double dpiY, FontSpec windowFont, double widthTwips, double heightTwips);
};

// Whether pdf is a PDF file written whole: it ends with %%EOF, the offset after its
// last startxref is where its cross-reference table stands, and the table's entries
// lead to the trailer. Bytes lost or cut off anywhere move or cut these.
bool PdfWrittenWhole(const QByteArray& pdf);

// The screen's logical resolution (96 when there is no screen).
double ScreenDpiX();
double ScreenDpiY();

}  // namespace tk
