/*
 * Builds the print preview window and runs the preview command. RunPreviewCommand draws the chosen
 * layout onto the application's canvas, sends the canvas through the picture file and back,
 * shrinks it with ReduceKeepingLines, and paints the result and a margin frame into the PreviewBox
 * image. The margin boxes take input typed or stepped with SpinButtons, and each edit restarts
 * timer1_, whose tick runs the same command as a redraw once no page is being drawn.
 * PreviewWindow::LayOut must run before anything is placed into the preview box, because it sets
 * the box's size for the orientation.
 */
#include "preview/preview_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstring>

#include "app/application.h"
#include "app/numbers.h"
#include "app/twips.h"
#include "preview/canvas_file.h"
#include "printwindow/layout_table.h"
#include "printwindow/print_window.h"
#include "render/common/renderer.h"

namespace tk {

namespace {

// A relative name, so it is resolved against the working folder when saved and loaded.
const QString kFormFile = QString::fromLatin1(kPictureFile);

// Thrown only inside RunPreviewCommand, which catches it to show the failure message or, on a
// redraw, to stop quietly.
struct PreviewFailure : std::runtime_error {
  PreviewFailure() : std::runtime_error("preview") {}
};

// Two decimals, as the offsets are stored.
double Round2(double v) { return std::round(v * 100) / 100; }

// std::nearbyint in the default rounding mode sends halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int RoundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

// The text of the message shown when a preview fails, below kPreviewFailTitle.
QString PreviewFailText() { return QStringLiteral("プリンタと異なるデバイスでは\nプレビューできません"); }

// ---- the preview box ---------------------------------------------------------

PreviewBox::PreviewBox(QWidget* parent) : QWidget(parent), image_(297, 297, QImage::Format_RGB32) {
  setObjectName(QStringLiteral("Picture1"));
  // A 297 by 297 image covers the box in either orientation (210 by 297 or 297 by 210); only the
  // part inside the widget is shown.
  image_.fill(Qt::white);
}

void PreviewBox::Clear() {
  image_.fill(Qt::white);
  update();
}

void PreviewBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The widget is painted white first, so any area beyond the image is also white.
  p.fillRect(rect(), Qt::white);
  p.drawImage(0, 0, image_);
}

// ---- spin buttons ------------------------------------------------------------

SpinButtons::SpinButtons(QLineEdit* box, QWidget* parent) : QWidget(parent), box_(box) {
  up_ = new QToolButton(this);
  down_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setAutoRepeat(true);
  down_->setAutoRepeat(true);
  connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
  connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

// Example: the box holds "60", so value_ is clamped to 50, and next is clamp(51) = 50; because the
// text is not "50", it is rewritten. If the text is already "50", nothing is set, so no
// textChanged fires and no redraw starts.
void SpinButtons::StepBy(int delta) {
  // Steps from the number in the box when it holds one, else from the last value.
  if (auto v = ReadStrict(box_->text())) value_ = int(std::lround(std::clamp(*v, -50.0, 50.0)));
  const int next = std::clamp(value_ + delta, -50, 50);
  if (next == value_ && box_->text() == QString::number(value_)) return;
  value_ = next;
  box_->setText(QString::number(value_));
}

// ---- the window ----------------------------------------------------------------

PreviewWindow::PreviewWindow(Application& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("印刷プレビュー[A4縦]"));
  picture1_ = new PreviewBox(this);
  // Only the starting place; LayOut sets the final size and position for the orientation.
  picture1_->setGeometry(TwipsToPxX(221), TwipsToPxY(165), 210, 297);

  const QString green = QStringLiteral("color: rgb(0, 128, 0);");
  const char* captions[] = {nullptr, "余白調整", "(mm)", "上辺(±)", "左辺(±)"};
  for (int i = 1; i <= 4; ++i) {
    labels_[i] = new QLabel(QString::fromUtf8(captions[i]), this);
    labels_[i]->setObjectName(QStringLiteral("Label%1").arg(i));
    labels_[i]->setStyleSheet(green);
  }
  text1_ = new QLineEdit(QStringLiteral("0"), this);
  text2_ = new QLineEdit(QStringLiteral("0"), this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text2_->setObjectName(QStringLiteral("Text2"));
  for (QLineEdit* t : {text1_, text2_}) {
    t->setAlignment(Qt::AlignCenter);
    t->resize(TwipsSize(720, 300));
  }
  upDown1_ = new SpinButtons(text1_, this);
  upDown2_ = new SpinButtons(text2_, this);
  upDown1_->setObjectName(QStringLiteral("UpDown1"));
  upDown2_->setObjectName(QStringLiteral("UpDown2"));
  command1_ = new QPushButton(QStringLiteral("戻る"), this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->resize(TwipsSize(630, 390));
  command1_->setAutoDefault(false);
  for (int i = 1; i <= 4; ++i) labels_[i]->adjustSize();
  for (SpinButtons* s : {upDown1_, upDown2_}) {
    const QSize sz = TwipsSize(240, 300);
    s->resize(sz);
    s->up()->setGeometry(0, 0, sz.width(), sz.height() / 2);
    s->down()->setGeometry(0, sz.height() / 2, sz.width(), sz.height() - sz.height() / 2);
  }

  // QTimer repeats by default, and each edit restarts it, so quick edits merge into one redraw
  // about 10 ms after the last one.
  timer1_ = new QTimer(this);
  timer1_->setInterval(10);
  connect(timer1_, &QTimer::timeout, this, [this] { Timer1Tick(); });
  auto edited = [this](const QString&) { timer1_->start(); };
  connect(text1_, &QLineEdit::textChanged, this, [this, edited](const QString& t) {
    app_.state.boxes.form6Text1 = t;
    edited(t);
  });
  connect(text2_, &QLineEdit::textChanged, this, [this, edited](const QString& t) {
    app_.state.boxes.form6Text2 = t;
    edited(t);
  });
  connect(command1_, &QPushButton::clicked, this, [this] { Command1Click(); });
  // The boxes got their text before these connections existed, so the state is copied by hand
  // once.
  app_.state.boxes.form6Text1 = text1_->text();
  app_.state.boxes.form6Text2 = text2_->text();

  // Laid out before centring, so the window is centred at its fixed portrait size.
  LayOut(false);
  // Load: centred with its size at that moment.
  CentreOnScreen(this);
}

void PreviewWindow::SetMargins(const QString& top, const QString& left) {
  text1_->setText(top);
  text2_->setText(left);
}

void PreviewWindow::LayOut(bool landscape) {
  // Widths in screen pixels at the design resolution; heights in pixels.
  const int innerWidth = landscape ? 331 : 326;
  const int innerHeight = landscape ? 300 : 400;
  setWindowTitle(landscape ? QStringLiteral("印刷プレビュー[A4横]") : QStringLiteral("印刷プレビュー[A4縦]"));
  setFixedSize(innerWidth, innerHeight);
  if (landscape) {
    // Centred across the width: (331 - 297) / 2 = 17. In portrait the box keeps the x set in the
    // constructor.
    picture1_->setGeometry((innerWidth - 297) / 2, picture1_->y(), 297, 210);
  } else {
    picture1_->setGeometry(picture1_->x(), picture1_->y(), 210, 297);
  }
  // The margin group, centred as one span from the heading to "戻る".
  const double k = landscape ? 1.0 : double(innerWidth) / 326.0;
  struct Place { QWidget* w; double left; int top; };
  const int l1 = int(std::lround((landscape ? 22 : 23) * k));
  const int c1 = int(std::lround((landscape ? 257 : 247) * k));
  const int span = c1 + command1_->width() - l1;
  // Example in portrait with a 42-pixel button: span = 247 + 42 - 23 = 266, so shift = (326 - 266)
  // / 2 - 23 = 7, and every widget moves 7 pixels right.
  const int shift = (innerWidth - span) / 2 - l1;
  const Place places[] = {
      {labels_[1], landscape ? 22.0 : 23.0, landscape ? 242 : 336},
      {text1_, landscape ? 152.0 : 147.0, landscape ? 238 : 331},
      {labels_[2], landscape ? 36.0 : 37.0, landscape ? 258 : 351},
      {labels_[3], landscape ? 90.0 : 88.0, landscape ? 242 : 336},
      {labels_[4], landscape ? 90.0 : 88.0, landscape ? 269 : 366},
      {text2_, landscape ? 152.0 : 147.0, landscape ? 265 : 361},
      {command1_, landscape ? 257.0 : 247.0, landscape ? 259 : 355},
  };
  for (const Place& p : places) p.w->move(shift + int(std::lround(p.left * k)), p.top);
  // Placed after the boxes have moved, so each pair of arrows sits against its box's right edge.
  upDown1_->move(text1_->x() + text1_->width(), landscape ? 239 : 331);
  upDown2_->move(text2_->x() + text2_->width(), landscape ? 266 : 361);
}

void PreviewWindow::Command1Click() {
  // The margins take effect only through this button; edits alone just redraw the preview.
  app_.state.origin.marginTopText = text1_->text();
  app_.state.origin.marginLeftText = text2_->text();
  hide();
  app_.form5().ShowWindow();
}

void PreviewWindow::Timer1Tick() {
  if (app_.state.rendering) return;  // runs once the page being drawn is done
  RunPreviewCommand(app_, true);
}

void PreviewWindow::closeEvent(QCloseEvent* e) {
  e->accept();
  // Closing this window saves the settings and quits the whole application, instead of just hiding
  // the window.
  app_.SaveSettingsAndQuit();
}

// ---- the reduction ---------------------------------------------------------------

QImage ReduceKeepingLines(const QImage& source, const QRect& sourceRect, const QSize& dst) {
  // The output starts white, so any pixel that is not written, and the whole image when dst or
  // sourceRect is empty, stays white.
  QImage out(dst, QImage::Format_RGB32);
  out.fill(Qt::white);
  if (dst.isEmpty() || sourceRect.isEmpty()) return out;
  const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  // Example: a source 2520 wide shrunk to 210 gives sx = 12, so output column i covers source
  // columns 12i up to 12i + 12.
  const double sx = double(sourceRect.width()) / dst.width();
  const double sy = double(sourceRect.height()) / dst.height();
  std::vector<int> xa(dst.width()), xb(dst.width());
  for (int i = 0; i < dst.width(); ++i) {
    const int a = sourceRect.left() + int(std::floor(i * sx));
    const int b = sourceRect.left() + int(std::floor((i + 1) * sx));
    xa[i] = std::clamp(a, 0, src.width());
    // Each column covers at least one source column even when sx < 1. Ranges past the canvas are
    // clamped to empty.
    xb[i] = std::clamp(std::max(a + 1, b), 0, src.width());
  }
  // The columns the copy reads, as bytes: an RGB32 pixel's darkest value per channel
  // is the least of each byte (the unused byte is always 0xff).
  int from = src.width(), to = 0;
  // from and to bound every column range, so for each output row one band of bytes is reduced over
  // the source rows.
  for (int i = 0; i < dst.width(); ++i)
    if (xa[i] < xb[i]) {
      from = std::min(from, xa[i]);
      to = std::max(to, xb[i]);
    }
  std::vector<uchar> column(size_t(std::max(0, to - from)) * 4);
  for (int j = 0; j < dst.height(); ++j) {
    int ya = sourceRect.top() + int(std::floor(j * sy));
    int yb = std::max(ya + 1, sourceRect.top() + int(std::floor((j + 1) * sy)));
    ya = std::clamp(ya, 0, src.height());
    yb = std::clamp(yb, 0, src.height());
    // Darkest of the rows first, column by column; then of the columns of each pixel.
    std::fill(column.begin(), column.end(), uchar(0xff));
    uchar* c = column.data();
    const size_t n = column.size();
    for (int y = ya; y < yb; ++y) {
      const uchar* s = src.constScanLine(y) + size_t(from) * 4;
      // Takes the minimum byte by byte, so all four channels of every pixel in the band are
      // handled in one loop.
      for (size_t k = 0; k < n; ++k) c[k] = std::min(c[k], s[k]);
    }
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
    for (int i = 0; i < dst.width(); ++i) {
      if (xa[i] >= xb[i] || ya >= yb) continue;  // outside the canvas: white
      uchar px[4] = {0xff, 0xff, 0xff, 0xff};
      for (int x = xa[i]; x < xb[i]; ++x) {
        const uchar* q = c + size_t(x - from) * 4;
        // Each channel's darkest value is taken on its own, so the output pixel can combine
        // channels from different source pixels.
        for (int b = 0; b < 4; ++b) px[b] = std::min(px[b], q[b]);
      }
      // The bytes are copied in memory order, so the channel layout stays as in the source.
      std::memcpy(&line[i], px, 4);
    }
  }
  return out;
}

// ---- the preview command ---------------------------------------------------------

void RunPreviewCommand(Application& app, bool redraw) {
  AppState& st = app.state;
  PrintWindow& form5 = app.form5();
  PreviewWindow& form6 = app.form6();
  try {
    // Only the first preview starts form5's timer3; a redraw leaves it alone.
    if (!redraw) form5.timer3()->start();
    app.canvas.ClearWhite();
    form6.ClearPicture();
    app.canvas.SetSizeTwips(20000, 20000);

    // The printer's unprintable margins.
    QPrinter& printer = app.printer.printer();
    const int resX = printer.logicalDpiX(), resY = printer.logicalDpiY();
    // A zero or negative resolution means millimetres cannot be worked out, so the preview fails.
    if (resX <= 0 || resY <= 0) throw PreviewFailure();
    const QRect paint = printer.pageLayout().paintRectPixels(resX);
    // Example: a paint area starting 48 pixels down at 600 dpi gives 48 × 25.4 / 600 = 2.032,
    // stored as 2.03 mm.
    st.preview.printerTopOffsetMm = Round2(paint.top() * 25.4 / resY);
    st.preview.printerLeftOffsetMm = Round2(paint.left() * 25.4 / resX);
    form5.hide();

    const LayoutRow* row = FindLayout(st.templateNo);
    std::optional<QString> failure;
    // Renderers run only for a layout row that exists and is live. Otherwise the canvas stays
    // white and is previewed as it is.
    if (row && row->live()) failure = RunPreviewRenderers(app.ctx, row->previews);
    // A renderer failure gives a warning only on the first preview, and the preview goes on either
    // way.
    if (failure && !redraw)
      app.ctx.dialogs.Message(kNoticeTitle, PreviewStoppedText(*failure), MsgButtons::Ok, MsgIcon::Warning,
                              MsgResult::Ok);

    // The canvas goes through its file and back.
    if (!SaveBitmap(app.canvas.Image(), kFormFile)) throw PreviewFailure();
    QImage back = LoadBitmap(kFormFile);
    if (back.isNull()) throw PreviewFailure();
    // From here on the canvas holds the image read back from the file, and the reduction works on
    // that.
    app.canvas.SetImage(std::move(back));

    const bool landscape = app.printer.PrinterOrientation() == 2;
    form6.LayOut(landscape);
    const CopyGroup g = landscape ? LandscapeCopyGroup() : PortraitCopyGroup(st.templateNo);
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // The canvas's size in character cells, whatever units it was left in.
    const double W = app.canvas.WidthTwips() / kTwipsPerColumn, H = app.canvas.HeightTwips() / kTwipsPerRow;
    // Example: with tx = 15, W = 100 cells and fx = 1.0, the source width is 12 / 15 × 100 = 80
    // canvas pixels.
    st.preview.previewSrcWidth = (12 / tx) * W * g.fx;
    st.preview.previewSrcHeight = (12 / ty) * H * g.fy;
    st.preview.previewDstWidth = landscape ? 297 : 210;
    st.preview.previewDstHeight = landscape ? 210 : 297;
    const double L = st.preview.printerLeftOffsetMm, T = st.preview.printerTopOffsetMm;
    const QRect srcRect(0, 0, RoundEven(st.preview.previewSrcWidth), RoundEven(st.preview.previewSrcHeight));
    // The box's pixels are used as millimetres (210 by 297 for portrait), so the offsets in mm
    // become pixel positions directly.
    const QPoint at(RoundEven(L + g.dx), RoundEven(T + g.dy));
    const QSize size(st.preview.previewDstWidth, st.preview.previewDstHeight);
    QImage reduced = ReduceKeepingLines(app.canvas.Image(), srcRect, size);
    {
      // The painter is scoped so it finishes on the box's image before update() asks for a
      // repaint.
      QPainter p(&form6.picture1()->image());
      p.drawImage(at, reduced);
      p.setPen(QPen(form6.palette().color(QPalette::WindowText), 0));
      p.setBrush(Qt::NoBrush);
      // Example in portrait with L = 3 and T = 4: the frame runs from (3, 4) to (200, 288).
      const double right = landscape ? 292 - L : 203 - L, bottom = landscape ? 205 - T : 292 - T;
      p.drawRect(QRectF(QPointF(L, T), QPointF(right, bottom)));
    }
    form6.picture1()->update();
    form6.show();
    form6.raise();
    // Only the first preview re-centres the window; a redraw leaves it where the user put it.
    if (!redraw) CentreOnScreen(&form6);
    app.printer.EndDocument();
  } catch (const PreviewFailure&) {
    // On a failed redraw nothing is shown, and the box stays cleared from the start of this run.
    if (!redraw) {
      app.ctx.dialogs.Message(kPreviewFailTitle, PreviewFailText(), MsgButtons::Ok, MsgIcon::Warning, MsgResult::Ok);
      form5.ShowWindow();
    }
  }
  form6.CountShown(redraw);
  // The timer stops after every redraw, failed or not, so a failed redraw is not retried until the
  // next edit.
  if (redraw) form6.timer1()->stop();
}

}  // namespace tk
