#include <gtest/gtest.h>

#include <cmath>

#include "almanac/moon_phase.h"
#include "render/common/drawing_surface.h"
#include "test_support.h"

namespace tk {
namespace {

constexpr double kX = 80, kY = 21.6;  // a day-list moon box centre

double Col(double twips) { return twips / kTwipsPerColumn; }
double Row(double twips) { return twips / kTwipsPerRow; }

std::vector<DrawOp> Of(const DisplayList& ops, DrawOp::Kind kind, std::optional<Colour> colour = std::nullopt) {
  std::vector<DrawOp> out;
  for (const DrawOp& op : ops)
    if (op.kind == kind && (!colour || op.colour == *colour)) out.push_back(op);
  return out;
}

DisplayList Draw(double age, MoonOutline outline = MoonOutline::None, double x = kX, double y = kY) {
  RecordingSurface s;
  s.SetCharacterUnits();
  DrawMoonPhase(s, x, y, age, outline);
  return s.ops();
}

void ExpectSquare(const DrawOp& op, double x, double y) {
  EXPECT_NEAR(Col(op.x1), x - 1.6, 1e-4);
  EXPECT_NEAR(Row(op.y1), y - 0.8, 1e-4);
  EXPECT_NEAR(Col(op.x2), x + 1.6, 1e-4);
  EXPECT_NEAR(Row(op.y2), y + 0.8, 1e-4);
}

TEST(MoonPhase, NewMoonIsTheShadowSquareAlone) {
  for (double age : {-0.037, 0.0, 0.1, 0.1999, 29.3001, 29.5, 29.6}) {
    SCOPED_TRACE(age);
    const DisplayList print = Draw(age);
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(print[0].kind, DrawOp::Kind::Fill);
    EXPECT_EQ(print[0].colour, ColourMoonShadow);
    ExpectSquare(print[0], kX, kY);

    // The preview outlines the square first; the fill covers it.
    const DisplayList preview = Draw(age, MoonOutline::Black);
    ASSERT_EQ(preview.size(), 2u);
    EXPECT_EQ(preview[0].kind, DrawOp::Kind::Box);
    EXPECT_EQ(preview[0].colour, ColourBlack);
    ExpectSquare(preview[0], kX, kY);
    EXPECT_EQ(preview[1].kind, DrawOp::Kind::Fill);
  }
}

// One row of the disc: its three lines.
struct RowLines {
  double y;
  double shadowFrom, whiteFrom, whiteTo, shadowTo;
};

std::vector<RowLines> Rows(const DisplayList& ops) {
  std::vector<RowLines> rows;
  const auto lines = Of(ops, DrawOp::Kind::Line);
  for (size_t i = 6; i + 2 < lines.size(); i += 3) {
    EXPECT_EQ(lines[i].colour, ColourMoonShadow);
    EXPECT_EQ(lines[i + 1].colour, ColourWhite);
    EXPECT_EQ(lines[i + 2].colour, ColourMoonShadow);
    // Three pieces end to end across the square, on one height.
    EXPECT_DOUBLE_EQ(lines[i].x2, lines[i + 1].x1);
    EXPECT_DOUBLE_EQ(lines[i + 1].x2, lines[i + 2].x1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_DOUBLE_EQ(lines[i + k].y1, lines[i].y1);
      EXPECT_DOUBLE_EQ(lines[i + k].y2, lines[i].y1);
    }
    rows.push_back({Row(lines[i].y1), Col(lines[i].x1), Col(lines[i + 1].x1), Col(lines[i + 1].x2),
                    Col(lines[i + 2].x2)});
  }
  return rows;
}

// The row closest to the centre line.
RowLines Middle(const std::vector<RowLines>& rows) {
  RowLines best = rows.front();
  for (const RowLines& r : rows)
    if (std::fabs(r.y - kY) < std::fabs(best.y - kY)) best = r;
  return best;
}

TEST(MoonPhase, QuartersArcsAndRows) {
  const float bottom = 4.7124f, top = 1.5708f;
  struct Case {
    double age;
    float limbStart, limbEnd, termStart, termEnd;
    double whiteFrom, whiteTo;  // lit part of the middle row, columns from the centre
  };
  const Case cases[] = {
      {0.2, bottom, top, bottom, top, 1.4987, 1.5},     // thin crescent on the right
      {3.0, bottom, top, bottom, top, 1.2135, 1.5},
      {7.5, bottom, top, bottom, top, 0.0, 1.5},        // right half
      {10.0, bottom, top, top, bottom, -0.75, 1.5},
      {15.0, bottom, top, top, bottom, -1.5, 1.5},      // full disc
      {15.01, top, bottom, bottom, top, -1.5, 1.5},     // shadow begins at the right limb
      {20.0, top, bottom, bottom, top, -1.5, 0.75},
      {22.5, top, bottom, bottom, top, -1.5, 0.0},      // left half
      {25.0, top, bottom, top, bottom, -1.5, -0.75},
      {29.3, top, bottom, top, bottom, -1.5, -1.4839},  // thin crescent on the left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    const DisplayList ops = Draw(c.age);

    // Three lines above the disc and three below, across the square.
    const auto lines = Of(ops, DrawOp::Kind::Line);
    ASSERT_GE(lines.size(), 6u);
    const double margins[] = {-0.80, -0.78, -0.76, 0.75, 0.77, 0.79};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(lines[i].colour, ColourMoonShadow);
      EXPECT_NEAR(Row(lines[i].y1), kY + margins[i], 1e-4);
      EXPECT_NEAR(Col(lines[i].x1), kX - 1.6, 1e-4);
      EXPECT_NEAR(Col(lines[i].x2), kX + 1.6, 1e-4);
    }

    // Then the limb half circle and the terminator half ellipse, before the rows.
    ASSERT_EQ(ops[6].kind, DrawOp::Kind::Arc);
    ASSERT_EQ(ops[7].kind, DrawOp::Kind::Arc);
    const DrawOp& limb = ops[6];
    const DrawOp& term = ops[7];
    for (const DrawOp* arc : {&limb, &term}) {
      EXPECT_EQ(arc->colour, ColourBlack);
      EXPECT_NEAR(Col(arc->x1), kX, 1e-4);
      EXPECT_NEAR(Row(arc->y1), kY, 1e-4);
      EXPECT_DOUBLE_EQ(arc->radius, 1.5 * kTwipsPerColumn);
    }
    EXPECT_EQ(limb.start, double(c.limbStart));
    EXPECT_EQ(limb.end, double(c.limbEnd));
    EXPECT_EQ(limb.aspect, 1.0);
    EXPECT_EQ(term.start, double(c.termStart));
    EXPECT_EQ(term.end, double(c.termEnd));
    const double theta = 3.1416 * (c.age <= 15 ? c.age : c.age - 15) / 15;
    EXPECT_FLOAT_EQ(float(term.aspect), float(1 / std::fabs(std::cos(theta))));
    EXPECT_GE(term.aspect, 1.0);

    // 76 rows (the last may fall away through rounding), all within the disc's height.
    const auto rows = Rows(ops);
    EXPECT_TRUE(rows.size() == 76 || rows.size() == 75) << rows.size();
    EXPECT_EQ(ops.size(), 8 + 3 * rows.size());
    EXPECT_EQ(Of(ops, DrawOp::Kind::Line, ColourWhite).size(), rows.size());
    EXPECT_EQ(Of(ops, DrawOp::Kind::Line, ColourMoonShadow).size(), 6 + 2 * rows.size());
    for (const RowLines& r : rows) {
      EXPECT_GE(r.y, kY - 0.75 - 1e-4);
      EXPECT_LE(r.y, kY + 0.75 + 1e-4);
      EXPECT_NEAR(r.shadowFrom, kX - 1.6, 1e-4);
      EXPECT_NEAR(r.shadowTo, kX + 1.6, 1e-4);
      EXPECT_TRUE(std::isfinite(r.whiteFrom) && std::isfinite(r.whiteTo));
      EXPECT_LE(r.whiteFrom, r.whiteTo + 1e-4);
    }
    const RowLines mid = Middle(rows);
    EXPECT_NEAR(mid.whiteFrom - kX, c.whiteFrom, 2e-3);
    EXPECT_NEAR(mid.whiteTo - kX, c.whiteTo, 2e-3);
    // The top and bottom rows close on the centre: the disc is 0 wide there.
    EXPECT_NEAR(rows.front().whiteFrom, kX, 0.1);
    EXPECT_NEAR(rows.front().whiteTo, kX, 0.1);
  }
}

TEST(MoonPhase, DrawsOnlyInsideItsSquare) {
  for (double age = 0.2; age <= 29.3; age += 0.37) {
    for (const DrawOp& op : Draw(age)) {
      if (op.kind != DrawOp::Kind::Line) continue;
      for (double x : {Col(op.x1), Col(op.x2)}) {
        ASSERT_GE(x, kX - 1.6 - 1e-4) << age;
        ASSERT_LE(x, kX + 1.6 + 1e-4) << age;
      }
      ASSERT_GE(Row(op.y1), kY - 0.8 - 1e-4) << age;
      ASSERT_LE(Row(op.y1), kY + 0.8 + 1e-4) << age;
    }
  }
}

TEST(MoonPhase, PreviewAddsOnlyTheOutline) {
  for (double age : {0.1, 5.0, 14.0, 18.0, 27.0}) {
    SCOPED_TRACE(age);
    const DisplayList print = Draw(age);
    const DisplayList preview = Draw(age, MoonOutline::Black);
    ASSERT_EQ(preview.size(), print.size() + 1);
    EXPECT_EQ(preview[0].kind, DrawOp::Kind::Box);
    ExpectSquare(preview[0], kX, kY);
    for (size_t i = 0; i < print.size(); ++i) {
      EXPECT_EQ(preview[i + 1].kind, print[i].kind);
      EXPECT_EQ(preview[i + 1].colour, print[i].colour);
      EXPECT_EQ(preview[i + 1].x1, print[i].x1);
      EXPECT_EQ(preview[i + 1].y1, print[i].y1);
      EXPECT_EQ(preview[i + 1].x2, print[i].x2);
      EXPECT_EQ(preview[i + 1].y2, print[i].y2);
    }
  }
}

TEST(MoonPhase, EntryPointsUseTheAlmanacDayAndTheirSurface) {
  test::WorkDir dir;
  test::Rig rig;
  rig.printer->SetCharacterUnits();
  rig.canvas->SetCharacterUnits();
  rig.printer->SetForeColour(ColourRed);
  rig.printer->SetFontSize(11);
  rig.state.almanac.moonX = 30;
  rig.state.almanac.moonY = 12;
  rig.state.almanac.moonAge = 9.0;

  PrintMoonPhase(rig.c());
  const DisplayList& print = rig.printer->ops();
  ASSERT_FALSE(print.empty());
  EXPECT_EQ(Of(print, DrawOp::Kind::Box).size(), 0u);
  EXPECT_NEAR(Col(print[6].x1), 30, 1e-4);  // the limb arc's centre
  EXPECT_NEAR(Row(print[6].y1), 12, 1e-4);
  // Fore colour and font stay; the cursor ends at the right end of the last row.
  EXPECT_EQ(rig.printer->GetForeColour(), ColourRed);
  EXPECT_EQ(rig.printer->font().size, 11);
  EXPECT_NEAR(rig.printer->GetCursorX(), 31.6, 1e-4);
  EXPECT_NEAR(rig.printer->GetCursorY(), Row(print.back().y2), 1e-4);
  EXPECT_NEAR(rig.printer->GetCursorY(), 12.75, 0.021);

  PreviewMoonPhase(rig.c());
  const DisplayList& preview = rig.canvas->ops();
  ASSERT_EQ(preview.size(), print.size() + 1);
  EXPECT_EQ(preview[0].kind, DrawOp::Kind::Box);
  ExpectSquare(preview[0], 30, 12);

  // A new moon leaves the cursor at the square's lower right corner.
  rig.state.almanac.moonAge = 0.05;
  PrintMoonPhase(rig.c());
  EXPECT_NEAR(rig.printer->GetCursorX(), 31.6, 1e-4);
  EXPECT_NEAR(rig.printer->GetCursorY(), 12.8, 1e-4);
}

TEST(MoonPhase, PaintsOnThePreviewCanvas) {
  PreviewCanvas canvas(96, 96);
  canvas.SetCharacterUnits();
  DrawMoonPhase(canvas, 10, 5, 15.0, MoonOutline::Black);  // full moon
  const QImage& img = canvas.Image();
  // Centre of the disc white, a corner of the square shadow-coloured (1 column = 8 px, 1 row = 16 px at 96 dpi).
  EXPECT_EQ(FromQColor(img.pixelColor(80, 80)), ColourWhite);
  EXPECT_EQ(FromQColor(img.pixelColor(int(8.5 * 8), int(4.3 * 16))), ColourMoonShadow);
}

TEST(MoonPhase, AFarCentreStillDrawsABoundedPicture) {
  // A centre where 0.02 rows no longer changes the coordinate (a huge margin): the rows
  // are counted, so the picture has as many ops as anywhere else.
  for (double age : {3.0, 9.7, 20.0}) {
    SCOPED_TRACE(age);
    const size_t near = Draw(age).size();
    EXPECT_EQ(Draw(age, MoonOutline::Black, kX, 2.5e15).size(), near + 1);
    EXPECT_EQ(Draw(age, MoonOutline::None, 1e16, 1e16).size(), near);
    EXPECT_EQ(near, 8 + 3 * 76u);
  }
}

}  // namespace
}  // namespace tk
