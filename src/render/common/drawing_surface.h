#pragma once
// The one drawing interface of every page. Coordinates are twips until
// SetCharacterUnits, then character cells (x 1/12 inch, y 1/6 inch) from the top
// left of the printable area. The surface keeps one cursor, one fore colour and one
// font; everything drawn goes into a display list in twips, which each kind of
// surface sends to its device.

#include <QPointF>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "holidays/colours.h"
#include "render/common/fonts.h"

class QPainter;
class QPaintDevice;

namespace tk {

inline constexpr double kTwipsPerColumn = 120;  // 1/12 inch
inline constexpr double kTwipsPerRow = 240;     // 1/6 inch

struct DrawOp {
  enum class Kind { Text, Line, Box, Fill, Dots, Arc };
  Kind kind = Kind::Text;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // twips; text: top left of its first cell
  Colour colour = ColourBlack;
  QString text;
  FontSpec font;
  std::vector<QPointF> dots;  // twips
  double radius = 0, start = 0, end = 0, aspect = 1;  // arc: radius in twips across

  // The two points in character cells (x columns, y rows).
  double col() const { return x1 / kTwipsPerColumn; }
  double row() const { return y1 / kTwipsPerRow; }
  double col2() const { return x2 / kTwipsPerColumn; }
  double row2() const { return y2 / kTwipsPerRow; }
};
using DisplayList = std::vector<DrawOp>;

// Text measures of one device, in twips.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual double AdvanceTwips(const QString& text, const FontSpec& font) const = 0;
  virtual double LineHeightTwips(const FontSpec& font) const = 0;
};

// Measures from a real paint device (printer, image, window).
class DeviceMetrics : public TextMetrics {
 public:
  explicit DeviceMetrics(const QPaintDevice* device) : device_(device) {}
  void SetDevice(const QPaintDevice* device) { device_ = device; cache_.clear(); }
  double AdvanceTwips(const QString& text, const FontSpec& font) const override;
  double LineHeightTwips(const FontSpec& font) const override;

 private:
  struct Entry;
  const Entry& Lookup(const FontSpec& font) const;
  const QPaintDevice* device_;
  mutable std::vector<std::pair<FontSpec, std::shared_ptr<Entry>>> cache_;
};

// Fixed measures for tests: a half-width character (ASCII, half-width kana) is half
// an em wide, any other a whole em; a line is lineFactor ems high.
class ModelMetrics : public TextMetrics {
 public:
  explicit ModelMetrics(double lineFactor = 1.2) : lineFactor_(lineFactor) {}
  double AdvanceTwips(const QString& text, const FontSpec& font) const override;
  double LineHeightTwips(const FontSpec& font) const override;

 private:
  double lineFactor_;
};

// One item of a PrintItems list: a text written unchanged, or a number written as
// sign position, digits and one trailing blank.
struct PrintItem {
  QString text;
  static PrintItem Text(const QString& t) { return PrintItem{t}; }
  static PrintItem Number(double v);
  static PrintItem NumberSingle(float v);
};

enum class Line { Keep, End };

class DrawingSurface {
 public:
  enum class Units { Twips, Cells };

  DrawingSurface(const TextMetrics& metrics, FontSpec initialFont);
  virtual ~DrawingSurface() = default;
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;

  void SetCharacterUnits() { units_ = Units::Cells; }
  Units units() const { return units_; }

  void SetForeColour(Colour c) { fore_ = c; }
  Colour GetForeColour() const { return fore_; }

  // Face, then bold, then italic; the size and underline stay.
  void SetFontFace(const QString& face, bool bold, bool italic);
  // The face name alone.
  void SetFontName(const QString& face) { font_.face = face; }
  // Kept as drawn: below 1 point is 1 point.
  void SetFontSize(float points) { font_.size = DrawnPointSize(points); }
  void SetFontUnderline(bool on) { font_.underline = on; }
  const FontSpec& font() const { return font_; }
  void SetFont(const FontSpec& f) { font_ = f; }

  void SetCursorX(float x) { curX_ = ToTwipsX(x); }
  void SetCursorY(float y) { curY_ = ToTwipsY(y); }
  float GetCursorX() const { return float(FromTwipsX(curX_)); }
  float GetCursorY() const { return float(FromTwipsY(curY_)); }

  void PrintItems(const std::vector<PrintItem>& items, Line line = Line::End);
  void DrawLine(float x1, float y1, float x2, float y2, Colour colour);
  void DrawBox(float x1, float y1, float x2, float y2, std::optional<Colour> colour = std::nullopt);
  void FillBox(float x1, float y1, float x2, float y2, Colour colour);
  void PlotDot(float x, float y);
  void DrawArc(float cx, float cy, float r, Colour colour, float start, float end, float aspect = 1);

  // What has been drawn since the list was last taken or cleared.
  const DisplayList& ops() const { return ops_; }

 protected:
  DisplayList TakeOps();
  void ClearOps() { ops_.clear(); mergeFloor_ = 0; }
  // Ops before this point are final: later dots start an op of their own (an image
  // that has painted them will not paint them again).
  void SealOps() { mergeFloor_ = ops_.size(); }
  void ResetCursor() { curX_ = curY_ = 0; }
  virtual void Added() {}  // called after each op appended

 private:
  double ToTwipsX(double v) const { return units_ == Units::Cells ? v * kTwipsPerColumn : v; }
  double ToTwipsY(double v) const { return units_ == Units::Cells ? v * kTwipsPerRow : v; }
  double FromTwipsX(double v) const { return units_ == Units::Cells ? v / kTwipsPerColumn : v; }
  double FromTwipsY(double v) const { return units_ == Units::Cells ? v / kTwipsPerRow : v; }
  void Append(DrawOp&& op);
  void AppendShape(DrawOp::Kind kind, float x1, float y1, float x2, float y2, Colour colour);

  const TextMetrics& metrics_;
  Units units_ = Units::Twips;
  Colour fore_ = ColourBlack;
  FontSpec font_;
  double curX_ = 0, curY_ = 0;  // twips
  DisplayList ops_;
  size_t mergeFloor_ = 0;
};

// A regular block of dots as plotted: nx columns pitch.x apart by ny rows pitch.y
// apart, the first at origin (twips; a pitch may be negative).
struct DotGrid {
  QPointF origin;
  QPointF pitch;
  int nx = 1, ny = 1;
  int count() const { return nx * ny; }
};
// Splits dots, in the order plotted, into regular blocks: runs along one axis at one
// pitch, and runs of equal runs side by side. Every dot falls in exactly one block,
// in order; a dot that fits no run is a 1 x 1 block. Positions that differ by less
// than tolerance twips count as equal.
std::vector<DotGrid> FindDotGrids(const std::vector<QPointF>& dots, double tolerance = 0.02);

// Dots no more than this far apart (1/48 inch) are seen as a tint, not as dots.
inline constexpr double kTintPitchTwips = 30;

// How a display list reaches its device. A raster device gets every dot (one finer
// than a device pixel by the share of the pixel it covers). A vector device (a PDF,
// which is also what a printer is sent) gets each close block of dots as one fill in
// the tint the dots make, so no renderer at any resolution or zoom blackens it, and
// each run of horizontal lines as filled rectangles, one path per colour.
enum class Replay { Raster, Vector };

// Paints a display list on a painter whose device has devX x devY device units per
// twip, with (0, 0) at the top left of the printable area. A dot is a square of
// dotSize device units and a line is dotSize units wide (one device pixel unless
// told otherwise).
void PaintDisplayList(QPainter& painter, const DrawOp* begin, const DrawOp* end, double devX, double devY,
                      double dotSize = 1.0, Replay replay = Replay::Raster);
inline void PaintDisplayList(QPainter& painter, const DisplayList& ops, double devX, double devY,
                             double dotSize = 1.0, Replay replay = Replay::Raster) {
  PaintDisplayList(painter, ops.data(), ops.data() + ops.size(), devX, devY, dotSize, replay);
}

// A surface that only records, with model text measures: for tests.
class RecordingSurface : public DrawingSurface {
 public:
  explicit RecordingSurface(double lineFactor = 1.2, FontSpec font = {kDefaultPrintFace, false, false, false, 9})
      : DrawingSurface(model_, font), model_(lineFactor) {}
  using DrawingSurface::ClearOps;

 private:
  ModelMetrics model_;
};

}  // namespace tk
