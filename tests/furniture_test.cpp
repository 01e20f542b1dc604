/*
 * Checks the page-furniture routines (frames, titles, name field, footer and date-strip shading)
 * by drawing on a RecordingSurface in character units and inspecting the DrawOps it records. The
 * helpers filter that display list by kind, convert recorded dot positions from twips back into
 * columns and rows, and build PrintSettings that carry only the three date-style flags. Each test
 * builds its own surface, so the list holds only what the routine under test drew, apart from the
 * rule the footer test draws first. Most tests are tables of cases labelled with SCOPED_TRACE, so
 * a failing row names itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render/common/drawing_surface.h"
#include "render/common/page_furniture.h"
#include "render/common/shade.h"

namespace tk {
namespace {

// Keeps display-list order, so the i-th pointer is the i-th op of that kind drawn, which lets the
// frame test pair box i with rule i.
std::vector<const DrawOp*> OpsOf(const DisplayList& ops, DrawOp::Kind kind) {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : ops)
    if (op.kind == kind) out.push_back(&op);
  return out;
}

// Flattens every Dots op in drawing order and divides by kTwipsPerColumn and kTwipsPerRow, so
// expectations use the same columns and rows that the shading calls take.
std::vector<QPointF> Dots(const DisplayList& ops) {
  std::vector<QPointF> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Dots)
      for (const QPointF& p : op.dots) out.emplace_back(p.x() / kTwipsPerColumn, p.y() / kTwipsPerRow);
  return out;
}

// Only the three date-style flags are set, each as a number; every other setting keeps its
// default, so the heading and name-field cases vary just these flags.
PrintSettings Styled(int weekdayEnglish, int weekdayJapanese, int allEnglish) {
  PrintSettings s;
  s.dateStyleWeekdayEnglish = SettingValue::Num(weekdayEnglish);
  s.dateStyleWeekdayJapanese = SettingValue::Num(weekdayJapanese);
  s.dateStyleAllEnglish = SettingValue::Num(allEnglish);
  return s;
}

// ---- frame -----------------------------------------------------------------

TEST(Furniture, ThickFrameIs36BoxesGrowingInwardWithARaisedCompanionRule) {
  RecordingSurface s;
  s.SetCharacterUnits();
  s.SetForeColour(ColourRed);
  // The foreground is red here so the test can show that the boxes and rules are still drawn black
  // and that the red is back afterwards.
  ThickFrame(s, 10, 6, 129, 46, CompanionRule{10, 129, 8});
  const auto boxes = OpsOf(s.ops(), DrawOp::Kind::Box);
  const auto rules = OpsOf(s.ops(), DrawOp::Kind::Line);
  // There are 36 passes: six x insets times six y insets, and each pass draws one box and then,
  // with a companion rule, one line.
  ASSERT_EQ(boxes.size(), 36u);
  ASSERT_EQ(rules.size(), 36u);
  // Box then rule, pass by pass.
  EXPECT_EQ(s.ops()[0].kind, DrawOp::Kind::Box);
  EXPECT_EQ(s.ops()[1].kind, DrawOp::Kind::Line);

  // Insets are kept in thousandths through lround, so float noise does not add a separate set
  // entry; an inset of 0.06 becomes 60.
  std::set<long> insetsX, insetsY, ruleHeights;
  for (size_t i = 0; i < 36; ++i) {
    const DrawOp& b = *boxes[i];
    EXPECT_EQ(b.colour, ColourBlack);
    // Boxes shrink by the same amount on both sides. Pass 13 has an x inset of 0.02 * 2 = 0.04 and
    // a y inset of 0.01 * 1 = 0.01, so it spans columns 10.04 to 128.96 and rows 6.01 to 45.99,
    // and its rule lies at row 7.99.
    const double dx = b.col() - 10, dy = b.row() - 6;
    EXPECT_NEAR(129 - b.col2(), dx, 1e-4);
    EXPECT_NEAR(46 - b.row2(), dy, 1e-4);
    EXPECT_NEAR(dx, 0.02 * double(i / 6), 1e-4);  // outer loop
    EXPECT_NEAR(dy, 0.01 * double(i % 6), 1e-4);  // inner loop
    insetsX.insert(std::lround(dx * 1000));
    insetsY.insert(std::lround(dy * 1000));
    const DrawOp& r = *rules[i];
    EXPECT_EQ(r.colour, ColourBlack);
    EXPECT_NEAR(r.row(), 8 - dy, 1e-4);
    EXPECT_NEAR(r.row2(), r.row(), 1e-9);
    EXPECT_NEAR(r.col(), 10, 1e-4);
    EXPECT_NEAR(r.col2(), 129, 1e-4);
    ruleHeights.insert(std::lround(r.row() * 1000));
  }
  EXPECT_EQ(insetsX, (std::set<long>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(insetsY, (std::set<long>{0, 10, 20, 30, 40, 50}));
  // The rule height depends only on the y inset, which gives rows 8, 7.99 and so on down to 7.95.
  EXPECT_EQ(ruleHeights.size(), 6u);  // six heights, each drawn six times
  EXPECT_EQ(s.GetForeColour(), ColourRed);

  RecordingSurface plain;
  plain.SetCharacterUnits();
  // Without a CompanionRule argument, only the 36 boxes are drawn.
  ThickFrame(plain, 0, 0, 10, 10);
  EXPECT_EQ(OpsOf(plain.ops(), DrawOp::Kind::Box).size(), 36u);
  EXPECT_TRUE(OpsOf(plain.ops(), DrawOp::Kind::Line).empty());
}

TEST(Furniture, GridFrameFollowsTheFrameFlags) {
  struct Case {
    const char* name;
    SettingValue bold, thin, none;
    size_t boxes, lines;
  };
  // Bold is 36 thick boxes, one outline box and 36 companion rules. Thin is the outline alone.
  // None replaces the outline with top and bottom rules, so bold with none gives 36 boxes and 36 +
  // 2 lines. Unset flags fall back to the thin outline, and a boolean true or any nonzero number
  // counts as set.
  const Case cases[] = {
      {"太枠", SettingValue::Num(1), SettingValue::Num(0), SettingValue::Num(0), 37, 36},
      {"細枠", SettingValue::Num(0), SettingValue::Num(1), SettingValue::Num(0), 1, 0},
      {"なし", SettingValue::Num(0), SettingValue::Num(0), SettingValue::Num(1), 0, 2},
      {"bold and none", SettingValue::Num(1), SettingValue::Num(0), SettingValue::Num(1), 36, 38},
      {"no flag set", SettingValue(), SettingValue(), SettingValue(), 1, 0},
      {"bold as a boolean", SettingValue::Bool(true), SettingValue::Num(0), SettingValue::Num(0), 37, 36},
      {"any value but 0 is bold", SettingValue::Num(2), SettingValue::Num(0), SettingValue::Num(0), 37, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintSettings ps;
    ps.frameBold = c.bold;
    ps.frameThin = c.thin;
    ps.frameNone = c.none;
    RecordingSurface s;
    s.SetCharacterUnits();
    DrawGridFrame(s, FrameStyle::From(ps), 4, 6, 123, 40, CompanionRule{4, 123, 8});
    EXPECT_EQ(OpsOf(s.ops(), DrawOp::Kind::Box).size(), c.boxes);
    const auto lines = OpsOf(s.ops(), DrawOp::Kind::Line);
    EXPECT_EQ(lines.size(), c.lines);
    // The plain outline, or the top and bottom rules, come last.
    const DrawOp& last = s.ops().back();
    // The branch uses the style parsed from the same settings, so "bold and none" takes the ruled
    // branch.
    if (FrameStyle::From(ps).none) {
      EXPECT_NEAR(lines[lines.size() - 2]->row(), 6, 1e-4);
      EXPECT_NEAR(last.row(), 40, 1e-4);
      EXPECT_NEAR(last.col2(), 123, 1e-4);
      EXPECT_NEAR(s.GetCursorY(), 40, 1e-4);
    } else {
      EXPECT_EQ(last.kind, DrawOp::Kind::Box);
      EXPECT_NEAR(last.col(), 4, 1e-4);
      EXPECT_NEAR(last.row2(), 40, 1e-4);
    }
  }
}

// ---- heading style ---------------------------------------------------------

TEST(Furniture, HeadingStyleChoicesFromTheDateStyleFlags) {
  struct Case {
    int we, wj, ae;
    bool yearMonth, japanese;
    const char* label;
  };
  // yearMonthTitle follows either weekday flag being exactly 1, and japaneseWeekdays follows the
  // Japanese weekday flag. The label reads Name only when the all-English flag is 1. With every
  // flag 0, the result is the English-title form labelled 氏名.
  const Case cases[] = {
      {1, 0, 0, true, false, "氏名"},   // 1999年3月 Wed
      {0, 1, 0, true, true, "氏名"},    // 1999年3月 水
      {0, 0, 1, false, false, "Name"},  // March 1999 Wed
      {0, 0, 0, false, false, "氏名"},  // edited settings file
      {0, 1, 1, true, true, "Name"},
      {1, 0, 1, true, false, "Name"},
      {2, 0, 0, false, false, "氏名"},  // only 1 counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.we << c.wj << c.ae);
    const HeadingStyle h = HeadingStyle::From(Styled(c.we, c.wj, c.ae));
    EXPECT_EQ(h.yearMonthTitle, c.yearMonth);
    EXPECT_EQ(h.japaneseWeekdays, c.japanese);
    EXPECT_EQ(h.NameLabel(), QString::fromUtf8(c.label));
    // Index 0 is Sunday and index 6 is Saturday; the expected Japanese names include their leading
    // blank.
    EXPECT_EQ(h.WeekdayNames()[0], c.japanese ? QStringLiteral(" 日") : QStringLiteral("Sun"));
    EXPECT_EQ(h.WeekdayNames()[6], c.japanese ? QStringLiteral(" 土") : QStringLiteral("Sat"));
  }
}

TEST(Furniture, MonthNameByTheStrictNumberOfTheMonthText) {
  // The month text must be a whole number, with blanks allowed around it. A value outside 1 to 12,
  // a fraction, a suffix or an empty text gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {" 3", "March"}, {"1", "January"}, {" 12", "December"}, {"9 ", "September"},
      {" 0", ""},      {" 13", ""},      {" 3.5", ""},        {"3月", ""},  {"", ""},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(TitleMonthName(text), QString(name)) << text;
}

// Holds the text, position and font size of one recorded Text op, which is enough to check where
// each piece of the title lands.
struct TitleText {
  QString text;
  double col, row;
  double size;
};

std::vector<TitleText> Texts(const DisplayList& ops) {
  std::vector<TitleText> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text) out.push_back({op.text, op.col(), op.row(), op.font.size});
  return out;
}

TEST(Furniture, EnglishTitleCentresByCharacterCountForEachFamily) {
  // The three-month page (centre 43, title line 22, number 0.8 higher) and the
  // business-trip sheet (centre 51, S + 1 and 28 points, but counted at S + 4).
  struct Case {
    const char* name;
    TitlePlace place;
    QString year, month;
    double yearX, numberX;
    QString monthName;
  };
  const double S = 15;
  // The second TitlePlace value is the centre column and the third the title row. Then come the
  // number's row, the title size, the number size and the size the title is counted at.
  const TitlePlace threeMonth{0, 43, 22, 21.2, float(S + 4), 30, S + 4};
  const TitlePlace trip{0, 51, 0.7, 0, float(S + 1), 28, S + 4};
  // Three-month March worked through: the year, blank and name make 5 + 1 + 5 = 11 characters at
  // 19 points, so 11 * 19 / 24 = 8.708. The number " 3" counts as 2.5 characters at 34 points,
  // 3.542. That gives 43 - 12.25 = 30.75. The number then starts 5 * 19 / 12 = 7.917 further on,
  // at 38.667.
  const Case cases[] = {
      {"three-month March", threeMonth, " 2024", " 3", 30.75, 38.667, "March"},
      {"three-month September", threeMonth, " 2024", " 9", 27.583, 35.5, "September"},
      {"trip, plain texts", trip, "2024", "3", 40.958, 47.292, "March"},
      {"trip, blank-led texts", trip, " 2024", " 3", 38.75, 46.667, "March"},
      {"trip, December", trip, "2024", "12", 37.167, 43.5, "December"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSurface s;
    s.SetCharacterUnits();
    PrintTitle(s, HeadingStyle::From(Styled(0, 0, 1)), c.year, c.month, c.place);
    const auto t = Texts(s.ops());
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].text, c.year);
    EXPECT_NEAR(t[0].col, c.yearX, 1e-3);
    EXPECT_NEAR(t[0].row, c.place.y, 1e-4);
    EXPECT_EQ(t[0].size, c.place.size);
    EXPECT_EQ(t[1].text, c.month);
    EXPECT_NEAR(t[1].col, c.numberX, 1e-3);
    EXPECT_NEAR(t[1].row, c.place.bigY, 1e-4);
    EXPECT_EQ(t[1].size, c.place.bigSize);
    // A blank and the name follow the number where the surface left the cursor.
    EXPECT_EQ(t[2].text, " ");
    EXPECT_NEAR(t[2].col, s.ops()[1].col2(), 1e-4);
    EXPECT_NEAR(t[2].row, c.place.y, 1e-4);
    EXPECT_EQ(t[3].text, c.monthName);
    EXPECT_EQ(t[3].size, c.place.size);
  }
}

TEST(Furniture, YearMonthTitleIsOneLineAtItsPlace) {
  RecordingSurface s(1.0);
  s.SetCharacterUnits();
  // In the year-month style the title starts at the first value, 20.5, and is not centred on 99.
  const TitlePlace place{20.5, 99, 4, 3.2, 19, 30, 19};
  PrintTitle(s, HeadingStyle::From(Styled(1, 0, 0)), " 2024", " 3", place);
  const auto t = Texts(s.ops());
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].text + t[1].text + t[2].text + t[3].text, QStringLiteral(" 2024年 3月"));
  EXPECT_NEAR(t[0].col, 20.5, 1e-4);
  for (const auto& x : t) {
    EXPECT_NEAR(x.row, 4, 1e-4);
    EXPECT_EQ(x.size, 19);
  }
  // The cursor drops one line of 19-point text, 19 / 12 rows below row 4.
  EXPECT_NEAR(s.GetCursorY(), 4 + 19.0 / 12, 1e-4);  // the line ended
}

TEST(Furniture, EnglishTitleWithAMonthOutOfRangeHasNoName) {
  RecordingSurface s;
  s.SetCharacterUnits();
  const TitlePlace place{0, 64.5, 4, 3.2, 19, 30, 19};
  PrintTitle(s, HeadingStyle::From(Styled(0, 0, 0)), " 2024", " 13", place);
  const auto t = Texts(s.ops());
  ASSERT_EQ(t.size(), 3u);  // year, number, the lone blank
  EXPECT_EQ(t[2].text, " ");
  // Counted without a name: 5 + 1 characters at 19 points, 3 + 0.5 at 34.
  EXPECT_NEAR(t[0].col, 64.5 - 19.0 * 6 / 24 - 3.5 * 34 / 24, 1e-4);
}

// ---- name field ------------------------------------------------------------

TEST(Furniture, NameFieldLabelAndUnderlineUnlessOff) {
  // These are the label's column, row and size, then the underline's start and end columns and its
  // row.
  const NameFieldPlace place{104.5, 3.3, 14, 104.5, 125.5, 4.7};
  struct Case {
    SettingValue off;
    int allEnglish;
    const char* label;  // nullptr: nothing drawn
  };
  // Only a value of exactly 1 turns the field off. Unset or 2 still draws it, unlike the frame
  // flags, where any nonzero value counts.
  const Case cases[] = {
      {SettingValue::Num(0), 0, "氏名:"},
      {SettingValue::Num(0), 1, "Name:"},
      {SettingValue(), 0, "氏名:"},
      {SettingValue::Num(2), 0, "氏名:"},
      {SettingValue::Num(1), 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label ? c.label : "off");
    PrintSettings ps = Styled(0, 0, c.allEnglish);
    ps.nameFieldOff = c.off;
    RecordingSurface s;
    s.SetCharacterUnits();
    NameField(s, ps, HeadingStyle::From(ps), place);
    if (!c.label) {
      EXPECT_TRUE(s.ops().empty());
      continue;
    }
    ASSERT_EQ(s.ops().size(), 2u);
    const DrawOp& label = s.ops()[0];
    EXPECT_EQ(label.text, QString::fromUtf8(c.label));
    EXPECT_NEAR(label.col(), 104.5, 1e-4);
    EXPECT_NEAR(label.row(), 3.3, 1e-4);
    EXPECT_EQ(label.font.size, 14);
    const DrawOp& rule = s.ops()[1];
    EXPECT_EQ(rule.kind, DrawOp::Kind::Line);
    EXPECT_EQ(rule.colour, ColourBlack);
    EXPECT_NEAR(rule.col(), 104.5, 1e-4);
    EXPECT_NEAR(rule.col2(), 125.5, 1e-4);
    EXPECT_NEAR(rule.row(), 4.7, 1e-4);
    EXPECT_NEAR(rule.row2(), 4.7, 1e-4);
  }
}

// ---- footer ----------------------------------------------------------------

TEST(Furniture, FooterPlaceAndSizeFollowTheFontSize) {
  struct Case {
    float S;
    double x, size;
  };
  // The expected size stays 9 up to S = 14 and is S - 5 from 15 on. The start column moves left
  // from 117 as S grows, for example to 116 at 15 and 115.5 at 20.
  const Case cases[] = {{10, 117, 9}, {12, 117, 9}, {13, 116.2, 9}, {14, 116.1, 9}, {15, 116, 10}, {20, 115.5, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.S);
    RecordingSurface s;
    s.SetCharacterUnits();
    s.SetForeColour(ColourBlue);
    // The expected footer row, 40.75, is 0.5 below the 40.25 where this rule ends.
    s.DrawLine(50, 10, 50, 40.25, ColourBlack);  // the page's last rule
    PageFooter(s, 117, c.S, " 2024", " 3");
    const auto t = Texts(s.ops());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text + t[1].text + t[2].text, " 2024. 3");
    EXPECT_NEAR(t[0].col, c.x, 1e-4);
    EXPECT_NEAR(t[0].row, 40.75, 1e-4);
    EXPECT_EQ(t[0].size, c.size);
    // Every footer text is black, even though the foreground was set to blue.
    for (const DrawOp& op : s.ops())
      if (op.kind == DrawOp::Kind::Text) {
        EXPECT_EQ(op.colour, ColourBlack);
      }
  }
}

// ---- shading ---------------------------------------------------------------

TEST(Shade, LandscapeStripDotCountsFromDoubleRunningSums) {
  // Columns 0 to 2 stop at 17c + 20.9, columns 3 to 6 reach 17c + 21; week rows 1 to 4
  // get 26 dot rows, 5 and 6 get 27, for both row heights.
  for (double h : {6.3, 7.6}) {
    for (int w = 1; w <= 6; ++w) {
      for (int c = 0; c <= 6; ++c) {
        SCOPED_TRACE(testing::Message() << "h " << h << " w " << w << " c " << c);
        RecordingSurface s;
        s.SetCharacterUnits();
        ShadeDateStrip(s, LandscapeDateStrip(c, w, h), 0, 0);
        const auto dots = Dots(s.ops());
        // Positions are stored as float, so sums that differ only beyond float precision count as
        // one column or row.
        std::set<float> xs, ys;
        for (const QPointF& p : dots) {
          xs.insert(float(p.x()));
          ys.insert(float(p.y()));
        }
        // In x, 17c + 4 to 17c + 20.9 at a 0.1 pitch is (20.9 - 4) / 0.1 + 1 = 170 positions, and
        // reaching 21 gives 171. In y, 8 to 9.25 at a 0.05 pitch is 26 rows, and reaching 9.3
        // gives 27.
        const size_t columns = c <= 2 ? 170 : 171;
        const size_t rows = w <= 4 ? 26 : 27;
        EXPECT_EQ(xs.size(), columns);
        EXPECT_EQ(ys.size(), rows);
        EXPECT_EQ(dots.size(), columns * rows);
        EXPECT_NEAR(*xs.begin(), 17 * c + 4, 1e-4);
        EXPECT_NEAR(*xs.rbegin(), 17 * c + (c <= 2 ? 20.9 : 21), 1e-4);
        EXPECT_NEAR(*ys.begin(), (w - 1) * h + 8, 1e-4);
        EXPECT_NEAR(*ys.rbegin(), (w - 1) * h + (w <= 4 ? 9.25 : 9.3), 1e-4);
      }
    }
  }
}

TEST(Shade, DotsGoTopToBottomThenRightFromTheOriginInBlack) {
  RecordingSurface s;
  s.SetCharacterUnits();
  s.SetForeColour(ColourMagenta);
  const double LX = 7.825, Y = 1;
  ShadeDateStrip(s, LandscapeDateStrip(0, 2, 7.6), LX, Y);
  // Every dot is black although the foreground was magenta. Unlike the frame, the shading leaves
  // the colour black afterwards.
  for (const DrawOp& op : s.ops()) EXPECT_EQ(op.colour, ColourBlack);
  const auto dots = Dots(s.ops());
  ASSERT_EQ(dots.size(), 170u * 26);
  // Week row 2 of 7.6-high rows: y 15.6 to 16.9 below the origin.
  EXPECT_NEAR(dots[0].x(), float(LX + 4), 1e-4);
  EXPECT_NEAR(dots[0].y(), float(Y + 15.6), 1e-4);
  EXPECT_NEAR(dots[1].x(), dots[0].x(), 1e-9);
  EXPECT_NEAR(dots[1].y(), float(Y + 15.65), 1e-4);
  EXPECT_NEAR(dots[26].x(), float(LX + 4.1), 1e-4);
  EXPECT_NEAR(dots[26].y(), dots[0].y(), 1e-9);
  EXPECT_EQ(s.GetForeColour(), ColourBlack);
  // The cursor is left on the last dot drawn.
  EXPECT_NEAR(s.GetCursorX(), dots.back().x(), 1e-4);
  EXPECT_NEAR(s.GetCursorY(), dots.back().y(), 1e-4);
  // The same strip with 6.3-high rows: y 14.3 to 15.6.
  RecordingSurface t;
  t.SetCharacterUnits();
  ShadeDateStrip(t, LandscapeDateStrip(0, 2, 6.3), 0, 0);
  EXPECT_NEAR(Dots(t.ops()).front().y(), 14.3, 1e-4);
  EXPECT_LE(Dots(t.ops()).back().y(), 15.6 + 1e-4);
}

TEST(Shade, GeneralFormTakesItsOwnPitchesAndAPitchThatNeverAdvancesDrawsNothing) {
  RecordingSurface s;
  s.SetCharacterUnits();
  // Read with 0.25 and 0.125 as the pitches, the span 0 to 1 gives 5 positions and 0 to 0.5 gives
  // 5. The last dot is the far corner offset by the origin (10, 20), which is (11, 20.5).
  ShadeDateStrip(s, ShadeArea{0, 1, 0, 0.5, 0.25, 0.125}, 10, 20);
  const auto dots = Dots(s.ops());
  EXPECT_EQ(dots.size(), 5u * 5);
  EXPECT_NEAR(dots.back().x(), 11, 1e-6);
  EXPECT_NEAR(dots.back().y(), 20.5, 1e-6);

  // A zero, negative or NaN pitch draws no dots, but the foreground is still set to black.
  for (const ShadeArea& bad : {ShadeArea{0, 1, 0, 1, 0, 0.05}, ShadeArea{0, 1, 0, 1, 0.1, -0.05},
                               ShadeArea{0, 1, 0, 1, std::nan(""), 0.05}}) {
    RecordingSurface r;
    r.SetCharacterUnits();
    r.SetForeColour(ColourRed);
    ShadeDateStrip(r, bad, 0, 0);
    EXPECT_TRUE(r.ops().empty());
    EXPECT_EQ(r.GetForeColour(), ColourBlack);
  }
}

}  // namespace
}  // namespace tk
