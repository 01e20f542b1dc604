#include "render/common/surfaces.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_replace.h"
#include "render/common/dialogs.h"
#include "render/common/renderer.h"

namespace tk {

// ---- printer ---------------------------------------------------------------

double DotSizeDevice(double dpi) { return dpi > kDotsPerInch ? dpi / kDotsPerInch : 1.0; }

PrinterSurface::PrinterSurface(QPrinter& printer, FontSpec initialFont)
    : DrawingSurface(metrics_, std::move(initialFont)), printer_(printer), metrics_(&printer) {}

namespace {

// A file in memory that Qt opens by name. The PDF of a print to a file is made there
// and goes to the disk only through ReplaceFileContents, whose every step is checked:
// Qt's PDF engine ignores its own write errors.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("tekarimo-print", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  bool usable() const { return fd_ >= 0; }
  QString name() const { return QStringLiteral("/proc/self/fd/%1").arg(fd_); }

  // Everything in the file, or nothing when it cannot be read whole.
  std::optional<QByteArray> Contents() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < 0) return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pread(fd_, bytes.data() + done, size_t(bytes.size() - done), done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;
      done += n;
    }
    return bytes;
  }

 private:
  int fd_;
};

// A printer of its own for one print to a file, with everything of the chosen one that
// shapes a PDF file. Once a write of Qt's PDF engine has failed, that engine writes
// nothing more, not even for later jobs; a fresh one each time keeps a failed print
// from spoiling the next.
std::unique_ptr<QPrinter> FilePrinterLike(const QPrinter& chosen, const QString& file) {
  auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
  p->setOutputFormat(QPrinter::PdfFormat);
  p->setResolution(chosen.resolution());
  p->setPageLayout(chosen.pageLayout());
  p->setFullPage(chosen.fullPage());
  p->setColorMode(chosen.colorMode());
  p->setPdfVersion(chosen.pdfVersion());
  p->setDocName(chosen.docName());
  p->setCreator(chosen.creator());
  p->setOutputFileName(file);
  return p;
}

}  // namespace

bool PrinterSurface::EndDocument(QString* why) {
  if (!HasPendingPage()) return true;
  DisplayList page = TakeOps();
  const QString file = printer_.outputFileName();
  QString reason;  // what the file layer said, where it refused
  auto fail = [&] {
    if (why) *why = file.isEmpty() ? PrinterReason() : WriteReason(file, reason);
    return false;
  };
  // A print to a file is made in memory and replaces the file only once it is whole.
  std::optional<MemoryFile> memory;
  std::unique_ptr<QPrinter> filePrinter;
  if (!file.isEmpty()) {
    if (!MayReplace(file, &reason)) return fail();
    memory.emplace();
    if (!memory->usable()) return fail();
    filePrinter = FilePrinterLike(printer_, memory->name());
  }
  QPrinter& device = filePrinter ? *filePrinter : printer_;

  QPainter painter;
  if (!painter.begin(&device)) return fail();
  const double devX = device.logicalDpiX() / 1440.0;
  const double devY = device.logicalDpiY() / 1440.0;
  // Nothing reaches the paper outside the printable area, whatever the device.
  const QRectF printable = device.pageRect(QPrinter::DevicePixel);
  painter.setClipRect(device.fullPage() ? printable : QRectF(QPointF(0, 0), printable.size()));
  // Qt prints through a PDF whatever the printer: the file itself, or the job that CUPS
  // rasterises for the printer. Dot shading goes there as the tint it makes, which a
  // printer's own halftoning lays down as fine dots at its resolution; single 1/300
  // inch dots would be left to each rasteriser's pixel rules (a black bar at low
  // resolution). A raster device gets the dots themselves.
  const Replay replay = painter.paintEngine()->type() == QPaintEngine::Pdf ? Replay::Vector : Replay::Raster;
  PaintDisplayList(painter, page, devX, devY, DotSizeDevice(device.logicalDpiX()), replay);
  if (!painter.end()) return fail();
  // A job CUPS would not take leaves the printer in error.
  const QPrinter::PrinterState state = device.printerState();
  if (state == QPrinter::Error || state == QPrinter::Aborted) return fail();
  if (memory) {
    const std::optional<QByteArray> pdf = memory->Contents();
    if (!pdf || !PdfWrittenWhole(*pdf) || !ReplaceFileContents(file, *pdf, &reason)) return fail();
  }
  ++pagesPrinted_;
  lastPage_ = std::move(page);
  return true;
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

namespace {

bool PdfSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

size_t SkipSpace(std::string_view s, size_t at) {
  while (at < s.size() && PdfSpace(s[at])) ++at;
  return at;
}

// The decimal number at s[at], moving at past it; none without a digit or when too long.
std::optional<size_t> ReadNumber(std::string_view s, size_t& at) {
  size_t value = 0;
  const size_t from = at;
  while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - from < 15) value = value * 10 + size_t(s[at++] - '0');
  if (at == from || (at < s.size() && s[at] >= '0' && s[at] <= '9')) return std::nullopt;
  return value;
}

bool Digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// One cross-reference entry: "nnnnnnnnnn ggggg n" and a two-byte line end.
bool XrefEntry(std::string_view e) {
  return Digits(e.substr(0, 10)) && e[10] == ' ' && Digits(e.substr(11, 5)) && e[16] == ' ' &&
         (e[17] == 'n' || e[17] == 'f') && (e.substr(18) == " \n" || e.substr(18) == " \r" || e.substr(18) == "\r\n");
}

bool PdfWhole(std::string_view pdf) {
  if (!pdf.starts_with("%PDF-")) return false;
  std::string_view body = pdf;
  if (body.ends_with("\r\n"))
    body.remove_suffix(2);
  else if (body.ends_with('\n') || body.ends_with('\r'))
    body.remove_suffix(1);
  if (!body.ends_with("%%EOF")) return false;
  body.remove_suffix(5);

  const size_t startxref = body.rfind("startxref");
  if (startxref == std::string_view::npos) return false;
  size_t at = SkipSpace(body, startxref + 9);
  const std::optional<size_t> xref = ReadNumber(body, at);
  if (!xref || SkipSpace(body, at) != body.size() || *xref >= startxref) return false;

  // The table stands where the trailer says, and its entries lead to the trailer.
  const std::string_view table = body.substr(0, startxref);
  if (table.substr(*xref, 4) != "xref") return false;
  at = SkipSpace(table, *xref + 4);
  while (!table.substr(at).starts_with("trailer")) {
    if (!ReadNumber(table, at)) return false;
    at = SkipSpace(table, at);
    const std::optional<size_t> count = ReadNumber(table, at);
    at = SkipSpace(table, at);
    if (!count || *count > (table.size() - at) / 20) return false;
    for (size_t k = 0; k < *count; ++k, at += 20)
      if (!XrefEntry(table.substr(at, 20))) return false;
  }
  // The trailer's dictionary, and nothing else, up to startxref.
  const std::string_view trailer = table.substr(at + 7);
  const size_t open = SkipSpace(trailer, 0);
  size_t close = trailer.size();
  while (close > open && PdfSpace(trailer[close - 1])) --close;
  return trailer.substr(open).starts_with("<<") && trailer.substr(0, close).ends_with(">>") && close >= open + 4;
}

}  // namespace

bool PdfWrittenWhole(const QByteArray& pdf) { return PdfWhole(std::string_view(pdf.constData(), size_t(pdf.size()))); }

double ScreenDpiX() {
  QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return s ? s->logicalDotsPerInchX() : 96.0;
}

double ScreenDpiY() {
  QScreen* s = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return s ? s->logicalDotsPerInchY() : 96.0;
}

}  // namespace tk
