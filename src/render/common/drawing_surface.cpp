#include "render/common/drawing_surface.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <unordered_map>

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

namespace {

// floor() of a value well inside the int range.
inline int FloorInt(double v) {
  const int i = int(v);
  return i - (v < i);
}

}  // namespace

// Dots smaller than a device pixel (a printed dot on the screen) are painted by the
// share of each pixel they would cover, so the canvas shows the tint the paper gets.
static void PaintFineDots(QPainter& p, const std::vector<QPointF>& dots, const QColor& colour, double devX, double devY,
                   double dotSize, const QRectF& paintable) {
  if (dots.empty()) return;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  thread_local std::vector<QPoint> px;
  px.clear();
  px.reserve(dots.size());
  // Dots in a column share their x: its pixel is worked out once.
  double lastX = std::numeric_limits<double>::quiet_NaN();
  double fx = 0;
  for (const QPointF& d : dots) {
    if (d.x() != lastX) {
      lastX = d.x();
      fx = d.x() * devX;
    }
    const double fy = d.y() * devY;
    if (!(std::fabs(fx) < 1e6 && std::fabs(fy) < 1e6)) continue;
    if (!Meets(paintable, std::floor(fx), std::floor(fy), std::floor(fx), std::floor(fy))) continue;
    const QPoint q{FloorInt(fx), FloorInt(fy)};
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

// ---- dot blocks ------------------------------------------------------------

std::vector<DotGrid> FindDotGrids(const std::vector<QPointF>& dots, double tol) {
  auto same = [tol](const QPointF& a, const QPointF& b) {
    return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol;
  };
  auto alongX = [tol](const QPointF& v) { return std::fabs(v.y()) <= tol && std::fabs(v.x()) > tol; };
  auto alongY = [tol](const QPointF& v) { return std::fabs(v.x()) <= tol && std::fabs(v.y()) > tol; };

  // Runs: dots one step along one axis apart.
  struct Run {
    size_t first;
    int n;
    QPointF step;
  };
  std::vector<Run> runs;
  const size_t n = dots.size();
  for (size_t i = 0; i < n;) {
    Run r{i, 1, QPointF()};
    if (i + 1 < n) {
      const QPointF step = dots[i + 1] - dots[i];
      if (alongX(step) || alongY(step)) {
        r.step = step;
        r.n = 2;
        while (i + r.n < n && same(dots[i + r.n] - dots[i + r.n - 1], step)) ++r.n;
      }
    }
    runs.push_back(r);
    i += size_t(r.n);
  }

  // Blocks: equal runs side by side, one step across apart.
  std::vector<DotGrid> out;
  for (size_t k = 0; k < runs.size();) {
    const Run& a = runs[k];
    size_t m = 1;
    QPointF across;
    if (a.n >= 2 && k + 1 < runs.size()) {
      const Run& b = runs[k + 1];
      across = dots[b.first] - dots[a.first];
      const bool perpendicular = alongY(a.step) ? alongX(across) : alongY(across);
      if (b.n == a.n && same(b.step, a.step) && perpendicular) {
        m = 2;
        while (k + m < runs.size()) {
          const Run& c = runs[k + m];
          if (c.n != a.n || !same(c.step, a.step) || !same(dots[c.first] - dots[runs[k + m - 1].first], across))
            break;
          ++m;
        }
      }
    }
    DotGrid g;
    g.origin = dots[a.first];
    // Mean pitches, so rounding in single steps does not add up.
    const QPointF along = a.n > 1 ? (dots[a.first + a.n - 1] - dots[a.first]) / (a.n - 1) : QPointF();
    const QPointF side = m > 1 ? (dots[runs[k + m - 1].first] - dots[a.first]) / double(m - 1) : QPointF();
    if (a.n > 1 && alongY(a.step)) {
      g.pitch = QPointF(side.x(), along.y());
      g.nx = int(m);
      g.ny = a.n;
    } else {
      g.pitch = QPointF(along.x(), side.y());
      g.nx = a.n;
      g.ny = int(m);
    }
    out.push_back(g);
    k += m;
  }
  return out;
}

namespace {

// A block of dots close enough to read as a tint.
bool IsTint(const DotGrid& g) {
  return g.count() > 1 && (g.nx == 1 || std::fabs(g.pitch.x()) <= kTintPitchTwips) &&
         (g.ny == 1 || std::fabs(g.pitch.y()) <= kTintPitchTwips);
}

// One axis of a tinted block, in device units: where it starts, how long it is, and
// the share of that length its dots cover.
struct TintSpan {
  double start, length, share;
};
TintSpan Span(double origin, double pitch, int count, double dev, double dot) {
  const double step = std::fabs(pitch) * dev;
  const double first = std::min(origin, origin + (count - 1) * pitch) * dev;
  const double length = (count - 1) * step + dot;
  return {first, length, ((count - 1) * std::min(step, dot) + dot) / length};
}

// Close blocks of dots as one fill each, at the opacity of the share they cover; the
// rest as single dots.
void PaintDotsAsTint(QPainter& p, const DrawOp& op, const QColor& colour, double devX, double devY, double dot,
                     const QRectF& area, std::vector<QRectF>& rects) {
  const std::vector<DotGrid> grids = FindDotGrids(op.dots);
  rects.clear();
  size_t at = 0;
  for (const DotGrid& g : grids) {
    if (IsTint(g)) {
      const TintSpan x = Span(g.origin.x(), g.pitch.x(), g.nx, devX, dot);
      const TintSpan y = Span(g.origin.y(), g.pitch.y(), g.ny, devY, dot);
      if (!Meets(area, x.start, y.start, x.start + x.length, y.start + y.length)) {
        at += size_t(g.count());
        continue;
      }
      QColor tint = colour;
      tint.setAlphaF(float(std::clamp(x.share * y.share, 0.0, 1.0)));
      p.fillRect(QRectF(x.start, y.start, x.length, y.length), tint);
    } else {
      for (int i = 0; i < g.count(); ++i) {
        const QPointF& d = op.dots[at + size_t(i)];
        const double x = std::floor(d.x() * devX + 0.5), y = std::floor(d.y() * devY + 0.5);
        if (Meets(area, x, y, x, y)) rects.emplace_back(x, y, dot, dot);
      }
    }
    at += size_t(g.count());
  }
  if (!rects.empty()) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRects(rects.data(), int(rects.size()));
    p.setBrush(Qt::NoBrush);
  }
}

bool IsHorizontalLine(const DrawOp& op) { return op.kind == DrawOp::Kind::Line && op.y1 == op.y2; }

// A run of horizontal lines, each a band one line wide (square ends) on whole device
// units, sent as the pieces that stay visible. Bands that do not overlap one another
// can go in any order: each band is laid as one rectangle in its commonest colour with
// the other pieces on top, rectangles of one span in touching bands become one, and
// each layer goes as one filled path per colour. False when two bands overlap
// (nothing is painted then).
bool PaintLineRun(QPainter& p, const DrawOp* begin, const DrawOp* end, double devX, double devY, double width) {
  struct Piece {
    long long a, b;  // x from a to b
    Colour colour;
  };
  struct Band {
    long long top;
    std::vector<Piece> pieces;  // disjoint, left to right
  };
  std::vector<Band> bands;
  std::unordered_map<long long, size_t> byTop;
  std::vector<Colour> colours;  // in order of first use
  std::vector<Piece> next;
  const double half = width / 2;
  const long long w = std::llround(width);
  long long lastTop = 0;
  size_t lastBand = SIZE_MAX;
  for (const DrawOp* it = begin; it != end; ++it) {
    const double top = std::round(it->y1 * devY - half);
    const double a = std::round(std::min(it->x1, it->x2) * devX - half);
    const double b = std::round(std::max(it->x1, it->x2) * devX + half);
    if (!(std::fabs(top) < 1e8 && std::fabs(a) < 1e8 && std::fabs(b) < 1e8)) return false;  // off any page
    const long long t = (long long)top;
    if (lastBand == SIZE_MAX || t != lastTop) {
      auto [slot, added] = byTop.try_emplace(t, bands.size());
      if (added) bands.push_back(Band{t, {}});
      lastBand = slot->second;
      lastTop = t;
    }
    std::vector<Piece>& row = bands[lastBand].pieces;
    // Later paint covers earlier paint.
    const Piece fresh{(long long)a, (long long)b, it->colour};
    next.clear();
    bool placed = false;
    for (const Piece& q : row) {
      if (q.b <= fresh.a) {
        next.push_back(q);
        continue;
      }
      if (q.a < fresh.a) next.push_back({q.a, fresh.a, q.colour});
      if (!placed && q.a >= fresh.a) {
        next.push_back(fresh);
        placed = true;
      }
      if (q.b > fresh.b) {
        if (!placed) {
          next.push_back(fresh);
          placed = true;
        }
        next.push_back({std::max(q.a, fresh.b), q.b, q.colour});
      }
    }
    if (!placed) next.push_back(fresh);
    row.clear();
    for (const Piece& q : next) {
      if (!row.empty() && row.back().b == q.a && row.back().colour == q.colour) row.back().b = q.b;
      else row.push_back(q);
    }
    if (std::find(colours.begin(), colours.end(), it->colour) == colours.end()) colours.push_back(it->colour);
  }
  std::vector<size_t> order(bands.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t l, size_t r) { return bands[l].top < bands[r].top; });
  // Overlapping bands would need their order kept.
  for (size_t i = 1; i < order.size(); ++i)
    if (bands[order[i]].top - bands[order[i - 1]].top < w) return false;

  struct Rect {
    long long a, b, top, bottom;
    Colour colour;
  };
  // Layer 0: each gapless band's ground; layer 1: everything else.
  std::vector<Rect> layers[2];
  std::vector<size_t> open[2], opening[2];  // rectangles ending on the band before, and on this one
  long long previousTop = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const Band& band = bands[order[i]];
    const bool touches = i > 0 && band.top == previousTop + w;
    previousTop = band.top;
    // The ground: the colour of most pieces (then the longest) of a band without gaps.
    bool gapless = true;
    for (size_t k = 1; k < band.pieces.size(); ++k) gapless = gapless && band.pieces[k].a == band.pieces[k - 1].b;
    std::optional<Colour> ground;
    if (gapless && band.pieces.size() > 1) {
      int bestCount = 0;
      long long bestLength = 0;
      for (const Piece& q : band.pieces) {
        int count = 0;
        long long length = 0;
        for (const Piece& r : band.pieces)
          if (r.colour == q.colour) {
            ++count;
            length += r.b - r.a;
          }
        if (count > bestCount || (count == bestCount && length > bestLength)) {
          bestCount = count;
          bestLength = length;
          ground = q.colour;
        }
      }
    }
    auto lay = [&](int layer, long long a, long long b, Colour c) {
      std::vector<Rect>& rects = layers[layer];
      if (touches)
        for (size_t k : open[layer])
          if (rects[k].a == a && rects[k].b == b && rects[k].colour == c) {
            rects[k].bottom = band.top + w;
            opening[layer].push_back(k);
            return;
          }
      opening[layer].push_back(rects.size());
      rects.push_back(Rect{a, b, band.top, band.top + w, c});
    };
    if (ground) lay(0, band.pieces.front().a, band.pieces.back().b, *ground);
    for (const Piece& q : band.pieces)
      if (!ground || q.colour != *ground) lay(1, q.a, q.b, q.colour);
    for (int layer = 0; layer < 2; ++layer) {
      open[layer].swap(opening[layer]);
      opening[layer].clear();
    }
  }
  p.setPen(Qt::NoPen);
  std::vector<QRect> batch;
  for (const std::vector<Rect>& rects : layers)
    for (Colour c : colours) {
      batch.clear();
      for (const Rect& r : rects)
        if (r.colour == c) batch.emplace_back(QPoint(int(r.a), int(r.top)), QPoint(int(r.b - 1), int(r.bottom - 1)));
      if (batch.empty()) continue;
      p.setBrush(ToQColor(c));
      p.drawRects(batch.data(), int(batch.size()));
    }
  p.setBrush(Qt::NoBrush);
  return true;
}

}  // namespace

void PaintDisplayList(QPainter& p, const DrawOp* begin, const DrawOp* end, double devX, double devY,
                      double dotSize, Replay replay) {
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
  std::vector<QLineF> lines;
  // The pen is set again only when its colour changes.
  bool penSet = false;
  QRgb penColour = 0;
  auto usePen = [&](const QColor& c) {
    if (penSet && c.rgba() == penColour) return;
    pen.setColor(c);
    p.setPen(pen);
    penSet = true;
    penColour = c.rgba();
  };
  const bool vector = replay == Replay::Vector;
  const DrawOp* triedUpTo = begin;  // a run that could not be merged is not tried again
  for (const DrawOp* it = begin; it != end; ++it) {
    if (vector && dotSize > 1 && it >= triedUpTo && IsHorizontalLine(*it)) {
      const DrawOp* runEnd = it;
      while (runEnd != end && IsHorizontalLine(*runEnd)) ++runEnd;
      if (runEnd - it > 1) {
        penSet = false;
        if (PaintLineRun(p, it, runEnd, devX, devY, dotSize)) {
          it = runEnd - 1;
          continue;
        }
        triedUpTo = runEnd;
      }
    }
    const DrawOp& op = *it;
    const QColor colour = ToQColor(op.colour);
    switch (op.kind) {
      case DrawOp::Kind::Text: {
        const Face& face = fontFor(op.font);
        // Overhangs (italics) reach at most about a line height beyond the cell.
        const double x1 = op.x1 * devX, x2 = op.x2 * devX, y1 = op.y1 * devY;
        if (!Meets(area, x1 - face.height, y1 - face.height, x2 + face.height, y1 + 2 * face.height)) break;
        p.setFont(face.font);
        usePen(colour);
        p.drawText(QPointF(op.x1 * devX, op.y1 * devY + face.ascent), op.text);
        break;
      }
      case DrawOp::Kind::Line: {
        // Lines of one colour in a row go as one call, in their order; lines wholly
        // outside the paintable area are left out.
        lines.clear();
        const DrawOp* last = it;
        for (;;) {
          if (Meets(area, last->x1 * devX, last->y1 * devY, last->x2 * devX, last->y2 * devY))
            lines.emplace_back(QPointF(last->x1 * devX, last->y1 * devY), QPointF(last->x2 * devX, last->y2 * devY));
          const DrawOp* next = last + 1;
          if (next == end || next->kind != DrawOp::Kind::Line || next->colour != op.colour) break;
          last = next;
        }
        it = last;
        if (lines.empty()) break;
        usePen(colour);
        p.drawLines(lines.data(), int(lines.size()));
        break;
      }
      case DrawOp::Kind::Box:
        if (!Meets(area, op.x1 * devX, op.y1 * devY, op.x2 * devX, op.y2 * devY)) break;
        usePen(colour);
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
        penSet = false;
        if (vector) {
          PaintDotsAsTint(p, op, colour, devX, devY, std::max(dotSize, 1.0), area, rects);
        } else if (dotSize >= 1) {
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
        usePen(colour);
        QRectF rect((op.x1 - hx) * devX, (op.y1 - hy) * devY, 2 * hx * devX, 2 * hy * devY);
        p.drawArc(rect, int(std::lround(op.start * 180 / M_PI * 16)), int(std::lround(span * 180 / M_PI * 16)));
        break;
      }
    }
  }
  p.restore();
}

}  // namespace tk
