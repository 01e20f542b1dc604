#include "render/common/drawing_surface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <climits>
#include <cmath>

#include "app/numbers.h"

namespace tk {

namespace {

constexpr double kTwoPi = 6.283185307179586;

bool IsHalfWidth(char32_t c) { return c < 0x2000 || (c >= 0xFF61 && c <= 0xFF9F); }

// The part of the painter's coordinates that can show anything: the clip, else the
// device, widened by `slack` on every side.
QRectF PaintableArea(const QPainter& p, double slack) {
  const QPaintDevice* dev = p.device();
  QRectF area = p.hasClipping() ? p.clipBoundingRect()
                                : p.combinedTransform().inverted().mapRect(QRectF(0, 0, dev->width(), dev->height()));
  return area.adjusted(-slack, -slack, slack, slack);
}

// Whether the box (x1, y1)-(x2, y2), corners in any order, is finite and meets the area.
// Anything else is left unpainted: a far-off item shows nowhere, and huge or infinite
// coordinates are not for the paint engine.
bool Meets(const QRectF& area, double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  return std::max(x1, x2) >= area.left() && std::min(x1, x2) <= area.right() && std::max(y1, y2) >= area.top() &&
         std::min(y1, y2) <= area.bottom();
}

}  // namespace

// ---- metrics ---------------------------------------------------------------

struct DeviceMetrics::Entry {
  QFontMetricsF fm;
  double twipsPerDevX;
  double twipsPerDevY;
};

const DeviceMetrics::Entry& DeviceMetrics::Lookup(const FontSpec& font) const {
  for (const auto& [spec, entry] : cache_)
    if (spec == font) return *entry;
  auto e = std::make_shared<Entry>(Entry{QFontMetricsF(MakeQFont(font), const_cast<QPaintDevice*>(device_)),
                                         1440.0 / device_->logicalDpiX(), 1440.0 / device_->logicalDpiY()});
  if (cache_.size() > 64) cache_.clear();
  cache_.emplace_back(font, e);
  return *e;
}

double DeviceMetrics::AdvanceTwips(const QString& text, const FontSpec& font) const {
  const Entry& e = Lookup(font);
  return e.fm.horizontalAdvance(text) * e.twipsPerDevX;
}

double DeviceMetrics::LineHeightTwips(const FontSpec& font) const {
  const Entry& e = Lookup(font);
  return e.fm.lineSpacing() * e.twipsPerDevY;
}

double ModelMetrics::AdvanceTwips(const QString& text, const FontSpec& font) const {
  double ems = 0;
  for (char32_t c : text.toUcs4()) ems += IsHalfWidth(c) ? 0.5 : 1.0;
  return ems * font.size * 20;  // a point is 20 twips
}

double ModelMetrics::LineHeightTwips(const FontSpec& font) const { return lineFactor_ * font.size * 20; }

// ---- items -----------------------------------------------------------------

PrintItem PrintItem::Number(double v) { return PrintItem{SignedText(v) + u' '}; }
PrintItem PrintItem::NumberSingle(float v) { return PrintItem{SignedTextSingle(v) + u' '}; }

// ---- surface ---------------------------------------------------------------

DrawingSurface::DrawingSurface(const TextMetrics& metrics, FontSpec initialFont)
    : metrics_(metrics), font_(std::move(initialFont)) {}

void DrawingSurface::SetFontFace(const QString& face, bool bold, bool italic) {
  font_.face = face;
  font_.bold = bold;
  font_.italic = italic;
}

void DrawingSurface::Append(DrawOp&& op) {
  ops_.push_back(std::move(op));
  Added();
}

DisplayList DrawingSurface::TakeOps() {
  DisplayList out;
  out.swap(ops_);
  mergeFloor_ = 0;
  return out;
}

void DrawingSurface::PrintItems(const std::vector<PrintItem>& items, Line line) {
  for (const PrintItem& item : items) {
    if (item.text.isEmpty()) continue;
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x1 = curX_;
    op.y1 = curY_;
    op.colour = fore_;
    op.text = item.text;
    op.font = font_;
    curX_ += metrics_.AdvanceTwips(item.text, font_);
    op.x2 = curX_;
    Append(std::move(op));
  }
  if (line == Line::End) {
    curX_ = 0;
    curY_ += metrics_.LineHeightTwips(font_);
  }
}

void DrawingSurface::AppendShape(DrawOp::Kind kind, float x1, float y1, float x2, float y2, Colour colour) {
  DrawOp op;
  op.kind = kind;
  op.x1 = ToTwipsX(x1);
  op.y1 = ToTwipsY(y1);
  op.x2 = ToTwipsX(x2);
  op.y2 = ToTwipsY(y2);
  op.colour = colour;
  curX_ = op.x2;
  curY_ = op.y2;
  Append(std::move(op));
}

void DrawingSurface::DrawLine(float x1, float y1, float x2, float y2, Colour colour) {
  AppendShape(DrawOp::Kind::Line, x1, y1, x2, y2, colour);
}

void DrawingSurface::DrawBox(float x1, float y1, float x2, float y2, std::optional<Colour> colour) {
  AppendShape(DrawOp::Kind::Box, x1, y1, x2, y2, colour.value_or(fore_));
}

void DrawingSurface::FillBox(float x1, float y1, float x2, float y2, Colour colour) {
  AppendShape(DrawOp::Kind::Fill, x1, y1, x2, y2, colour);
}

void DrawingSurface::PlotDot(float x, float y) {
  curX_ = ToTwipsX(x);
  curY_ = ToTwipsY(y);
  // Dots of one colour in a row share one op, so a shaded page stays cheap.
  if (ops_.size() > mergeFloor_ && ops_.back().kind == DrawOp::Kind::Dots && ops_.back().colour == fore_) {
    ops_.back().dots.emplace_back(curX_, curY_);
    return;
  }
  DrawOp op;
  op.kind = DrawOp::Kind::Dots;
  op.colour = fore_;
  op.dots.emplace_back(curX_, curY_);
  Append(std::move(op));
}

void DrawingSurface::DrawArc(float cx, float cy, float r, Colour colour, float start, float end, float aspect) {
  DrawOp op;
  op.kind = DrawOp::Kind::Arc;
  op.x1 = ToTwipsX(cx);
  op.y1 = ToTwipsY(cy);
  op.radius = units_ == Units::Cells ? double(r) * kTwipsPerColumn : double(r);
  op.start = start;
  op.end = end;
  op.aspect = aspect;
  op.colour = colour;
  curX_ = op.x1;
  curY_ = op.y1;
  Append(std::move(op));
}

// ---- painting --------------------------------------------------------------

// Dots smaller than a device pixel (a printed dot on the screen) are painted by the
// share of each pixel they would cover, so the canvas shows the tint the paper gets.
static void PaintFineDots(QPainter& p, const std::vector<QPointF>& dots, const QColor& colour, double devX, double devY,
                   double dotSize, const QRectF& paintable) {
  if (dots.empty()) return;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  std::vector<QPoint> px;
  px.reserve(dots.size());
  for (const QPointF& d : dots) {
    const double fx = std::floor(d.x() * devX), fy = std::floor(d.y() * devY);
    if (!Meets(paintable, fx, fy, fx, fy)) continue;
    const QPoint q{int(fx), int(fy)};
    px.push_back(q);
    minX = std::min(minX, q.x());
    maxX = std::max(maxX, q.x());
    minY = std::min(minY, q.y());
    maxY = std::max(maxY, q.y());
  }
  if (px.empty() || qint64(maxX - minX + 1) * (maxY - minY + 1) > 64LL * 1024 * 1024) return;
  const int w = maxX - minX + 1, h = maxY - minY + 1;
  std::vector<int> count(size_t(w) * h, 0);
  for (const QPoint& q : px) ++count[size_t(q.y() - minY) * w + (q.x() - minX)];
  // n dots on one pixel cover 1 - (1 - area)^n of it.
  const double area = std::clamp(dotSize * dotSize, 0.0, 1.0);
  std::array<QRgb, 33> shade{};
  for (int n = 1; n < int(shade.size()); ++n) {
    const int a = int(std::lround(255 * (1 - std::pow(1 - area, n))));
    shade[n] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), a));
  }
  QImage tint(w, h, QImage::Format_ARGB32_Premultiplied);
  tint.fill(Qt::transparent);
  for (int j = 0; j < h; ++j) {
    auto* line = reinterpret_cast<QRgb*>(tint.scanLine(j));
    const int* row = count.data() + size_t(j) * w;
    for (int i = 0; i < w; ++i)
      if (row[i] > 0) line[i] = shade[std::min(row[i], int(shade.size()) - 1)];
  }
  p.drawImage(QPoint(minX, minY), tint);
}

void PaintDisplayList(QPainter& p, const DrawOp* begin, const DrawOp* end, double devX, double devY,
                      double dotSize) {
  if (!(dotSize > 0)) dotSize = 1;
  p.save();
  QPen pen(Qt::black);
  // One device dot wide: a cosmetic one-pixel pen, or a dot's width where a dot
  // spans several device units, so nested boxes one dot apart close up.
  if (dotSize > 1) pen.setWidthF(dotSize);
  else pen.setWidth(0);
  pen.setCapStyle(Qt::SquareCap);
  p.setBrush(Qt::NoBrush);
  const QPaintDevice* dev = p.device();
  struct Face {
    QFont font;
    double ascent, height;
  };
  std::vector<std::pair<FontSpec, Face>> fonts;
  auto fontFor = [&](const FontSpec& spec) -> const Face& {
    for (const auto& [s, f] : fonts)
      if (s == spec) return f;
    QFont f = MakeQFont(spec);
    QFontMetricsF fm(f, const_cast<QPaintDevice*>(dev));
    fonts.emplace_back(spec, Face{f, fm.ascent(), fm.height()});
    return fonts.back().second;
  };
  // Items wholly outside the clip or the device are left out, not just hidden.
  const QRectF area = PaintableArea(p, 2 * dotSize + 2);
  std::vector<QRectF> rects;
  for (const DrawOp* it = begin; it != end; ++it) {
    const DrawOp& op = *it;
    const QColor colour = ToQColor(op.colour);
    switch (op.kind) {
      case DrawOp::Kind::Text: {
        const Face& face = fontFor(op.font);
        // Overhangs (italics) reach at most about a line height beyond the cell.
        const double x1 = op.x1 * devX, x2 = op.x2 * devX, y1 = op.y1 * devY;
        if (!Meets(area, x1 - face.height, y1 - face.height, x2 + face.height, y1 + 2 * face.height)) break;
        p.setFont(face.font);
        pen.setColor(colour);
        p.setPen(pen);
        p.drawText(QPointF(op.x1 * devX, op.y1 * devY + face.ascent), op.text);
        break;
      }
      case DrawOp::Kind::Line:
        if (!Meets(area, op.x1 * devX, op.y1 * devY, op.x2 * devX, op.y2 * devY)) break;
        pen.setColor(colour);
        p.setPen(pen);
        p.drawLine(QPointF(op.x1 * devX, op.y1 * devY), QPointF(op.x2 * devX, op.y2 * devY));
        break;
      case DrawOp::Kind::Box:
        if (!Meets(area, op.x1 * devX, op.y1 * devY, op.x2 * devX, op.y2 * devY)) break;
        pen.setColor(colour);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(op.x1 * devX, op.y1 * devY), QPointF(op.x2 * devX, op.y2 * devY)).normalized());
        break;
      case DrawOp::Kind::Fill: {
        if (!Meets(area, op.x1 * devX, op.y1 * devY, op.x2 * devX, op.y2 * devY)) break;
        QRectF r = QRectF(QPointF(op.x1 * devX, op.y1 * devY), QPointF(op.x2 * devX, op.y2 * devY)).normalized();
        // Outline included: as far out as a box's line reaches.
        const double half = dotSize / 2;
        p.fillRect(dotSize > 1 ? r.adjusted(-half, -half, half, half) : r.adjusted(0, 0, 1, 1), colour);
        break;
      }
      case DrawOp::Kind::Dots:
        if (dotSize >= 1) {
          rects.clear();
          rects.reserve(op.dots.size());
          for (const QPointF& d : op.dots) {
            const double x = std::floor(d.x() * devX + 0.5), y = std::floor(d.y() * devY + 0.5);
            if (Meets(area, x, y, x, y)) rects.emplace_back(x, y, dotSize, dotSize);
          }
          if (rects.empty()) break;
          p.setPen(Qt::NoPen);
          p.setBrush(colour);
          p.drawRects(rects.data(), int(rects.size()));
          p.setBrush(Qt::NoBrush);
        } else {
          PaintFineDots(p, op.dots, colour, devX, devY, dotSize, area);
        }
        break;
      case DrawOp::Kind::Arc: {
        double hx = op.radius, hy = op.radius;  // physical half-axes in twips
        if (op.aspect >= 1) hx = op.radius / op.aspect;
        else hy = op.radius * op.aspect;
        double span = op.end - op.start;
        if (span <= 0) span += kTwoPi;
        if (!std::isfinite(op.start) || !std::isfinite(span) ||
            !Meets(area, (op.x1 - hx) * devX, (op.y1 - hy) * devY, (op.x1 + hx) * devX, (op.y1 + hy) * devY))
          break;
        pen.setColor(colour);
        p.setPen(pen);
        QRectF rect((op.x1 - hx) * devX, (op.y1 - hy) * devY, 2 * hx * devX, 2 * hy * devY);
        p.drawArc(rect, int(std::lround(op.start * 180 / M_PI * 16)), int(std::lround(span * 180 / M_PI * 16)));
        break;
      }
    }
  }
  p.restore();
}

}  // namespace tk
