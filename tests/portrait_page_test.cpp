// The portrait day list drawn on a recording surface: rows, marking of every variant,
// moon boxes, almanac items, shading, frame, rules, heading and footer.

#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>
#include <cmath>
#include <map>
#include <set>

#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/portrait/portrait_page.h"
#include "test_support.h"

namespace tk {
namespace {

using test::FindText;
using test::OpsOf;
using test::WriteHolidays;
using V = DayMarking;

AppState PageState(int year, int month, int paperType = 0, int S = 15) {
  AppState st;
  st.selection = {double(year), float(month), QString::number(year), QString::number(month)};
  st.boxes.form6Text1 = "0";
  st.boxes.form6Text2 = "0";
  st.settings.fontName = SettingValue::Str(QStringLiteral("ＭＳ Ｐゴシック"));
  st.settings.fontSize = SettingValue::Num(S);
  test::UseStyle(st.settings, 0, 1, 0);
  st.settings.nameFieldOn = SettingValue::Num(1);
  st.settings.nameFieldOff = SettingValue::Num(0);
  st.settings.frameBold = SettingValue::Num(1);
  st.settings.frameThin = SettingValue::Num(0);
  st.settings.frameNone = SettingValue::Num(0);
  st.display = DisplayOptions{1, 1, 1, 1, paperType};
  return st;
}

// The page as its renderers draw it once the questions are answered; no event pump.
void Draw(AppState& st, DrawingSurface& s, V v = V::SatRed, MoonOutline outline = MoonOutline::None) {
  SetPortraitOrigin(st);
  DrawPortraitPage(st, s, v, outline, [] {});
}

// A text op's text, top left (x columns, y rows) and size.
void ExpectText(const DrawOp& op, const char* text, double x, double y, double size) {
  EXPECT_EQ(op.text, QString::fromUtf8(text));
  EXPECT_NEAR(op.col(), x, 1e-3);
  EXPECT_NEAR(op.row(), y, 1e-4);
  EXPECT_EQ(op.font.size, size);
}

// Day rows: the day number op of each day, and the texts on its line.
struct Row {
  const DrawOp* number = nullptr;
  const DrawOp* weekday = nullptr;
  const DrawOp* mark = nullptr;
};

std::map<int, Row> Rows(const DisplayList& ops, double rowSize) {
  std::map<int, Row> rows;
  for (size_t i = 0; i < ops.size(); ++i) {
    const DrawOp& op = ops[i];
    if (op.kind != DrawOp::Kind::Text || op.font.size != rowSize) continue;
    if (op.text.size() < 3 || !op.text.startsWith(u' ') || !op.text.endsWith(u' ')) continue;
    bool ok = false;
    const int d = op.text.trimmed().toInt(&ok);
    if (!ok) continue;
    Row r;
    r.number = &op;
    if (i + 1 < ops.size()) r.weekday = &ops[i + 1];
    if (i > 0 && ops[i - 1].kind == DrawOp::Kind::Text && ops[i - 1].text.size() == 1) r.mark = &ops[i - 1];
    rows[d] = r;
  }
  return rows;
}

// Horizontal lines across the list (L + 14 to L + 85), by row.
std::vector<double> ListRules(const DisplayList& ops, double L) {
  std::vector<double> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Line && std::abs(op.col() - (L + 14)) < 1e-4 && std::abs(op.col2() - (L + 85)) < 1e-4 &&
        std::abs(op.row() - op.row2()) < 1e-9)
      out.push_back(op.row());
  return out;
}

// The moon boxes: 3.2 columns by 1.6 rows.
std::vector<const DrawOp*> MoonBoxes(const DisplayList& ops) {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Box && std::abs(op.col2() - op.col() - 3.2) < 1e-4 &&
        std::abs(op.row2() - op.row() - 1.6) < 1e-4)
      out.push_back(&op);
  return out;
}

class PortraitPageTest : public testing::Test {
 protected:
  void SetUp() override { dir.CopyData("YMDSEKROK.txt"); }
  test::WorkDir dir;
};

TEST_F(PortraitPageTest, RowsOfMarch2024OnBothPapers) {
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  for (int paper : {0, 1}) {
    SCOPED_TRACE(paper);
    AppState st = PageState(2024, 3, paper);
    RecordingSurface s(1.0);
    Draw(st, s);
    const DisplayList& ops = s.ops();
    const double X = 1, L = 1, Y = 3, p = paper ? 2 : 1.8;
    EXPECT_DOUBLE_EQ(st.origin.originX, X);
    EXPECT_DOUBLE_EQ(st.origin.lineOriginX, L);
    EXPECT_DOUBLE_EQ(st.origin.originY, Y);
    EXPECT_EQ(st.origin.hScale, 1);

    // Heading in the 年月 form and the name field.
    ASSERT_GE(ops.size(), 6u);
    EXPECT_EQ(ops[0].text + ops[1].text + ops[2].text + ops[3].text, "2024年3月");
    ExpectText(ops[0], "2024", X + 18, Y + 2.5, 16);
    ExpectText(ops[4], "氏名:", X + 64.5, Y + 2.9, 13);
    EXPECT_EQ(ops[5].kind, DrawOp::Kind::Line);
    EXPECT_NEAR(ops[5].col(), L + 64.5, 1e-4);
    EXPECT_NEAR(ops[5].col2(), L + 84, 1e-4);
    EXPECT_NEAR(ops[5].row(), Y + 4.2, 1e-4);

    // 31 rows, text line p × d + 3.95 − √(15/20), number right-aligned on 18.5.
    auto rows = Rows(ops, 14);
    ASSERT_EQ(rows.size(), 31u);
    const char* names[7] = {" 日", " 月", " 火", " 水", " 木", " 金", " 土"};
    for (auto& [d, r] : rows) {
      SCOPED_TRACE(d);
      EXPECT_NEAR(r.number->row(), Y + p * d + 3.95 - std::sqrt(0.75), 1e-4);
      EXPECT_NEAR(r.number->col(), X + (d <= 9 ? 16.5 : 15.5), 1e-4);
      ASSERT_NE(r.weekday, nullptr);
      EXPECT_EQ(r.weekday->text, QString::fromUtf8(names[(5 + d - 1) % 7]));
      EXPECT_NEAR(r.weekday->col(), X + 20.5, 1e-4);
      EXPECT_NEAR(r.weekday->row(), r.number->row(), 1e-9);
      EXPECT_EQ(r.weekday->colour, r.number->colour);
      EXPECT_EQ(r.mark, nullptr);  // the colour pages print no mark
    }
    EXPECT_NEAR(rows[1].number->row() - Y - p, 3.084, 1e-3);
    EXPECT_EQ(rows[20].number->colour, ColourMagenta);
    EXPECT_EQ(rows[2].number->colour, ColourRed);
    EXPECT_EQ(rows[4].number->colour, ColourBlack);

    // Frame: 36 thick boxes from (L + 14, Y + 4.5) to (L + 85, Y + p × 31 + 4.5).
    const double bottom = Y + p * 31 + 4.5;
    std::vector<const DrawOp*> frame;
    for (const DrawOp* b : OpsOf(ops, DrawOp::Kind::Box))
      if (b->col2() - b->col() > 70) frame.push_back(b);
    ASSERT_EQ(frame.size(), 36u);
    EXPECT_NEAR(frame.front()->col(), L + 14, 1e-4);
    EXPECT_NEAR(frame.front()->row(), Y + 4.5, 1e-4);
    EXPECT_NEAR(frame.front()->col2(), L + 85, 1e-4);
    EXPECT_NEAR(frame.front()->row2(), bottom, 1e-4);
    EXPECT_NEAR(frame.back()->col(), L + 14.1, 1e-4);
    EXPECT_NEAR(frame.back()->row2(), bottom - 0.05, 1e-4);

    // 30 row rules, one below each day but the last.
    const auto rules = ListRules(ops, L);
    ASSERT_EQ(rules.size(), 30u);
    for (int k = 1; k <= 30; ++k) EXPECT_NEAR(rules[k - 1], Y + p * k + 4.5, 1e-4) << k;

    // Column rules at 26 and 64 from the top of the list to its bottom; then the footer.
    const auto columns = test::VerticalRules(ops, 10);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_NEAR(columns[0]->col(), L + 26, 1e-4);
    EXPECT_NEAR(columns[1]->col(), L + 64, 1e-4);
    for (const DrawOp* c : columns) {
      EXPECT_NEAR(c->row(), Y + 4.5, 1e-4);
      EXPECT_NEAR(c->row2(), bottom, 1e-4);
    }
    test::ExpectFooter(ops, "2024.3", X + 78, bottom + 0.5);
    EXPECT_NEAR(bottom + 0.5 - Y, paper ? 67.0 : 60.8, 1e-9);

    // Moon boxes centred on L + 80, p × d + 3.6 (A4) or + 3.5 (tall).
    const auto moons = MoonBoxes(ops);
    ASSERT_EQ(moons.size(), 31u);
    for (int d = 1; d <= 31; ++d) {
      EXPECT_NEAR((moons[d - 1]->col() + moons[d - 1]->col2()) / 2, L + 80, 1e-4);
      EXPECT_NEAR((moons[d - 1]->row() + moons[d - 1]->row2()) / 2, Y + p * d + (paper ? 3.5 : 3.6), 1e-4);
    }
    EXPECT_EQ(st.almanac.dayNo, 31);
    EXPECT_NEAR(st.almanac.moonY, Y + p * 31 + (paper ? 3.5 : 3.6), 1e-9);
  }
}

TEST_F(PortraitPageTest, AlmanacItemsOfTheTwentiethByDisplayOptions) {
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  struct Case {
    int paper, phase, text, age;
    double lunar;
    double moonX;  // 0: no moon box
    double sekkiX, sekkiY;  // from X and from Y + p × 20; sekkiX 0: not shown
    double rokuyoY;         // 0: not shown
    double ageX, ageY;      // ageX 0: not shown
    bool lunarShown;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1, 80, 75.4, 3.4, 3, 82.07, 3.74, true},
      {1, 1, 1, 1, 1, 80, 75.4, 3.29, 2.85, 82.07, 3.59, true},
      {0, 0, 1, 0, 0, 0, 78.9, 3.4, 3.4, 0, 0, false},
      {0, 1, 0, 1, 0, 80, 0, 0, 0, 82.07, 3.4, false},
      {1, 1, 0, 0, 1, 83, 0, 0, 0, 0, 0, true},  // the moon alone with the lunisolar date: x 83
      {0, 1, 0, 0, 0, 83, 0, 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.paper << c.phase << c.text << c.age << c.lunar);
    AppState st = PageState(2024, 3, c.paper);
    st.display = DisplayOptions{c.phase, c.text, c.age, c.lunar, c.paper};
    RecordingSurface s(1.0);
    Draw(st, s);
    const DisplayList& ops = s.ops();
    const double X = 1, Y = 3, b = Y + (c.paper ? 2 : 1.8) * 20;
    const auto moons = MoonBoxes(ops);
    EXPECT_EQ(moons.size(), c.moonX ? 31u : 0u);
    if (c.moonX) {
      EXPECT_NEAR((moons[19]->col() + moons[19]->col2()) / 2, 1 + c.moonX, 1e-4);
    }
    EXPECT_EQ(OpsOf(ops, DrawOp::Kind::Arc).empty(), c.phase == 0);

    const DrawOp* sekki = FindText(ops, "春分");
    ASSERT_EQ(sekki != nullptr, c.sekkiX != 0);
    if (sekki) {
      EXPECT_NEAR(sekki->col(), X + c.sekkiX, 1e-4);
      EXPECT_NEAR(sekki->row(), b + c.sekkiY, 1e-4);
      EXPECT_EQ(sekki->font.size, 6);
    }
    const auto row20 = test::TextsOnRow(ops, b + c.rokuyoY);
    bool rokuyo = false;
    for (const DrawOp* t : row20) rokuyo |= t->text == "赤口" && std::abs(t->col() - X - 82) < 1e-4;
    EXPECT_EQ(rokuyo, c.rokuyoY != 0);
    const DrawOp* age = FindText(ops, "9.7");
    ASSERT_EQ(age != nullptr, c.ageX != 0);
    if (age) {
      EXPECT_NEAR(age->col(), X + c.ageX, 1e-4);
      EXPECT_NEAR(age->row(), b + c.ageY, 1e-4);
    }
    // The lunisolar date, 6 characters: X + 65.5 − 6 − 1, on the row's text line.
    const DrawOp* lunar = FindText(ops, "旧2月11日");
    ASSERT_EQ(lunar != nullptr, c.lunarShown);
    if (lunar) {
      EXPECT_NEAR(lunar->col(), X + 58.5, 1e-4);
      EXPECT_NEAR(lunar->row(), b + 3.4 - (c.paper ? 0.15 : 0), 1e-4);
      EXPECT_EQ(lunar->colour, ColourBlack);
    }
  }
}

// January 2023 begins on a Sunday (the first week is days 1 to 7). National: 1 (Sun),
// 2 (Mon), 4 (Wed, also special), 21 (Sat), 22 (Sun); special: 4, 7 (first Saturday),
// 15 (Sun).
TEST_F(PortraitPageTest, MarkingOfEveryVariantInAMonthThatBeginsOnASundayHoliday) {
  WriteHolidays(dir, "Saizitsu.dat", {{2023, 1, 1}, {2023, 1, 2}, {2023, 1, 4}, {2023, 1, 21}, {2023, 1, 22}});
  WriteHolidays(dir, "Kyuzitsu.dat", {{2023, 1, 4}, {2023, 1, 7}, {2023, 1, 15}});
  const Colour R = ColourRed, B = ColourBlue, K = ColourBlack, O = ColourOrange, M = ColourMagenta;
  struct Day {
    int d;
    Colour satRed, satBlue;
    bool shadeSatHol, shadeHol;
    const char *markSatHol, *markHol;
  };
  const Day table[] = {
      {1, R, R, true, true, "●", "●"},     {2, M, M, true, true, "■", "■"},
      {3, K, K, false, false, " ", " "},   {4, M, M, true, true, "■", "■"},
      {7, O, O, true, true, "●", "■"},     {8, R, R, true, true, "●", "●"},
      {14, R, B, true, false, "●", " "},   {15, O, O, true, true, "●", "●"},
      {21, M, M, true, true, "■", "■"},    {22, M, M, true, true, "●", "●"},
      {31, K, K, false, false, " ", " "},
  };
  for (V v : {V::SatRed, V::SatBlue, V::ShadeSatHol, V::ShadeHol, V::MarkSatHol, V::MarkHol}) {
    for (int paper : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "variant " << int(v) << " paper " << paper);
      AppState st = PageState(2023, 1, paper);
      RecordingSurface s(1.0);
      Draw(st, s, v);
      const DisplayList& ops = s.ops();
      const auto rows = Rows(ops, 14);
      ASSERT_EQ(rows.size(), 31u);
      const bool marks = v == V::MarkSatHol || v == V::MarkHol;
      const double p = paper ? 2 : 1.8, X = 1, Y = 3, L = 1;
      // Shaded days: the dots of each strip, by the row band they fall in.
      std::set<int> shadedRows;
      for (const DrawOp* dots : OpsOf(ops, DrawOp::Kind::Dots)) {
        const double yTop = dots->dots.front().y() / kTwipsPerRow - Y;
        shadedRows.insert(int(std::lround((yTop - (paper ? 2.56 : 2.7)) / p)));
      }
      for (const Day& e : table) {
        SCOPED_TRACE(e.d);
        const Row& r = rows.at(e.d);
        const bool shade = v == V::ShadeSatHol ? e.shadeSatHol : v == V::ShadeHol && e.shadeHol;
        const Colour colour = v == V::SatRed ? e.satRed : v == V::SatBlue ? e.satBlue : ColourBlack;
        EXPECT_EQ(r.number->colour, colour);
        EXPECT_EQ(r.weekday->colour, colour);
        EXPECT_EQ(shadedRows.count(e.d), shade ? 1u : 0u);
        if (marks) {
          ASSERT_NE(r.mark, nullptr);
          EXPECT_EQ(r.mark->text, QString::fromUtf8(v == V::MarkSatHol ? e.markSatHol : e.markHol));
          EXPECT_EQ(r.mark->colour, ColourBlack);
          EXPECT_NEAR(r.mark->col(), X + 15.5, 1e-4);
          EXPECT_NEAR(r.number->col(), X + (e.d <= 9 ? 18.5 : 17.5), 1e-4);
          EXPECT_NEAR(r.weekday->col(), X + 22.5, 1e-4);
          // On the tall sheet the row texts stand 0.18 higher.
          EXPECT_NEAR(r.number->row(), Y + p * e.d + 3.95 - (paper ? 0.18 : 0) - std::sqrt(0.75), 1e-4);
          EXPECT_NEAR(r.mark->row(), r.number->row(), 1e-9);
        } else {
          EXPECT_EQ(r.mark, nullptr);
          EXPECT_NEAR(r.number->row(), Y + p * e.d + 3.95 - std::sqrt(0.75), 1e-4);
        }
      }
      // No other strip than the table's shaded days and the other weekends.
      const std::set<int> expectedShade =
          v == V::ShadeSatHol ? std::set<int>({1, 2, 4, 7, 8, 14, 15, 21, 22, 28, 29})
          : v == V::ShadeHol  ? std::set<int>({1, 2, 4, 7, 8, 15, 21, 22, 29})
                              : std::set<int>();
      EXPECT_EQ(shadedRows, expectedShade);
      // The date-column rule: 28 on the marked pages, 26 on the others.
      bool dateRule = false;
      for (const DrawOp* l : OpsOf(ops, DrawOp::Kind::Line))
        dateRule |= std::abs(l->col() - l->col2()) < 1e-9 && std::abs(l->col() - (L + (marks ? 28 : 26))) < 1e-4;
      EXPECT_TRUE(dateRule);
      EXPECT_EQ(s.GetForeColour(), ColourBlack);
    }
  }
}

TEST_F(PortraitPageTest, AMonthBeginningOnASaturdayMarksTheFirstInItsRow) {
  // July 2023: the 1st a Saturday alone in week 1, the 17th a national holiday.
  WriteHolidays(dir, "Saizitsu.dat", {{2023, 7, 17}});
  const char* names[7] = {" 日", " 月", " 火", " 水", " 木", " 金", " 土"};
  for (const test::July2023Marking& c : test::kJuly2023Markings) {
    for (int paper : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " paper " << paper);
      AppState st = PageState(2023, 7, paper);
      RecordingSurface s(1.0);
      Draw(st, s, c.variant);
      const DisplayList& ops = s.ops();
      const auto rows = Rows(ops, 14);
      ASSERT_EQ(rows.size(), 31u);
      const double p = paper ? 2 : 1.8, X = 1, Y = 3;
      const double lift = c.marks && paper ? 0.18 : 0;
      for (const auto& [d, r] : rows) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(r.number->row(), Y + p * d + 3.95 - lift - std::sqrt(0.75), 1e-4);
        ASSERT_NE(r.weekday, nullptr);
        EXPECT_EQ(r.weekday->text, QString::fromUtf8(names[(6 + d - 1) % 7]));
        EXPECT_NEAR(r.weekday->row(), r.number->row(), 1e-9);
      }
      EXPECT_NEAR(rows.at(1).number->col(), X + (c.marks ? 18.5 : 16.5), 1e-4);
      std::set<int> shadedRows;
      for (const DrawOp* dots : OpsOf(ops, DrawOp::Kind::Dots)) {
        const double yTop = dots->dots.front().y() / kTwipsPerRow - Y;
        shadedRows.insert(int(std::lround((yTop - (paper ? 2.56 : 2.7)) / p)));
      }
      EXPECT_EQ(shadedRows, c.shaded);
      for (int i = 0; i < 5; ++i) {
        const int d = test::kJuly2023Probe[i];
        SCOPED_TRACE(d);
        const Row& r = rows.at(d);
        EXPECT_EQ(r.number->colour, c.colours[i]);
        EXPECT_EQ(r.weekday->colour, c.colours[i]);
        if (c.marks) {
          ASSERT_NE(r.mark, nullptr);
          const QChar m = QString::fromUtf8(c.marks)[i];
          EXPECT_EQ(r.mark->text, m == u'.' ? QStringLiteral(" ") : QString(m));
          EXPECT_NEAR(r.mark->col(), X + 15.5, 1e-4);
          EXPECT_NEAR(r.mark->row(), r.number->row(), 1e-9);
        } else {
          EXPECT_EQ(r.mark, nullptr);
        }
      }
    }
  }
}

TEST_F(PortraitPageTest, ShadingDotsCoverTheDateColumnOfTheRow) {
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  for (int paper : {0, 1}) {
    SCOPED_TRACE(paper);
    AppState st = PageState(2024, 3, paper);
    RecordingSurface s(1.0);
    Draw(st, s, V::ShadeSatHol);
    const double L = 1, Y = 3, p = paper ? 2 : 1.8;
    const auto strips = OpsOf(s.ops(), DrawOp::Kind::Dots);
    // Saturdays 2 9 16 23 30, Sundays 3 10 17 24 31, and the 20th.
    ASSERT_EQ(strips.size(), 11u);
    size_t total = 0;
    for (const DrawOp* strip : strips) {
      std::set<long> xs, ys;
      double x1 = 1e9, x2 = -1e9, y1 = 1e9, y2 = -1e9;
      for (const QPointF& q : strip->dots) {
        const double x = q.x() / kTwipsPerColumn - L, y = q.y() / kTwipsPerRow - Y;
        xs.insert(std::lround(x * 1000));
        ys.insert(std::lround(y * 1000));
        x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
      }
      // A grid 1/240 inch apart both ways: 240 or 241 columns from 14 to 26, and 36 or
      // 37 rows (A4) or 40 or 41 rows (tall sheet) over the row.
      EXPECT_EQ(strip->dots.size(), xs.size() * ys.size());
      EXPECT_TRUE(xs.size() == 240 || xs.size() == 241) << xs.size();
      const size_t rowsLow = paper ? 40 : 36;
      EXPECT_TRUE(ys.size() == rowsLow || ys.size() == rowsLow + 1) << ys.size();
      EXPECT_NEAR(x1, 14, 1e-3);
      EXPECT_LE(x2, 26 + 1e-3);
      EXPECT_GE(x2, 25.95 - 1e-3);
      const int d = int(std::lround((y1 - (paper ? 2.56 : 2.7)) / p));
      EXPECT_NEAR(y1, p * d + (paper ? 2.56 : 2.7), 1e-3);
      EXPECT_LE(y2, p * d + (paper ? 4.56 : 4.5) + 1e-3);
      EXPECT_EQ(strip->colour, ColourBlack);
      total += strip->dots.size();
    }
    EXPECT_GE(total, 11u * 240 * (paper ? 40 : 36));
    EXPECT_LE(total, 11u * 241 * (paper ? 41 : 37));
  }
}

TEST_F(PortraitPageTest, FrameStylesAndFrameBottomByMonth) {
  struct Case {
    int year, month, paper;
    int bold, none;
    double bottom;  // from Y
    size_t frameBoxes;
    size_t listRules;  // N − 1, plus the top and bottom rules without a frame
  };
  const Case cases[] = {
      {2026, 2, 0, 1, 0, 54.9, 36, 27},  // 28 days on A4
      {2026, 2, 1, 0, 0, 60.5, 1, 27},
      {2024, 3, 1, 0, 1, 66.5, 0, 32},   // no frame: two rules, level at the bottom
      {2024, 3, 0, 1, 1, 60.3, 0, 32},   // none wins over bold
      {2024, 2, 0, 0, 0, 56.7, 1, 28},   // 29 days
      {2100, 2, 0, 0, 0, 54.9, 1, 27},   // 28 days
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " paper " << c.paper);
    AppState st = PageState(c.year, c.month, c.paper);
    st.settings.frameBold = SettingValue::Num(c.bold);
    st.settings.frameNone = SettingValue::Num(c.none);
    RecordingSurface s(1.0);
    Draw(st, s, V::ShadeHol);
    const DisplayList& ops = s.ops();
    const double Y = 3, L = 1;
    std::vector<const DrawOp*> frame;
    for (const DrawOp* b : OpsOf(ops, DrawOp::Kind::Box))
      if (b->col2() - b->col() > 70) frame.push_back(b);
    ASSERT_EQ(frame.size(), c.frameBoxes);
    if (!frame.empty()) {
      EXPECT_NEAR(frame.front()->row2(), Y + c.bottom, 1e-4);
    }
    const auto rules = ListRules(ops, L);
    ASSERT_EQ(rules.size(), c.listRules);
    if (c.none) {
      EXPECT_NEAR(rules[0], Y + 4.5, 1e-4);
      EXPECT_NEAR(rules[1], Y + c.bottom, 1e-4);
    }
    EXPECT_EQ(int(Rows(ops, 14).size()), st.month.daysInMonth);
    // The footer half a row below the list; every row inside it.
    const size_t n = ops.size();
    EXPECT_NEAR(ops[n - 3].row(), Y + c.bottom + 0.5, 1e-4);
    for (const auto& [d, r] : Rows(ops, 14)) EXPECT_LT(r.number->row() + 14.0 / 12, Y + c.bottom) << d;
  }
}

TEST_F(PortraitPageTest, EnglishHeadingNameLabelAndFooterBySize) {
  AppState st = PageState(2024, 3);
  test::UseStyle(st.settings, 0, 0, 1);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DisplayList& ops = s.ops();
  const double X = 1, Y = 3;
  // X + 51 − 19 × 10 / 24 − 1.5 × 34 / 24, and the number 19 × 4 / 12 further right.
  ExpectText(ops[0], "2024", X + 40.958, Y + 2.5, 16);
  ExpectText(ops[1], "3", X + 47.292, Y + 1.8, 28);
  EXPECT_EQ(ops[2].text, " ");
  EXPECT_EQ(ops[3].text, "March");
  EXPECT_NEAR(ops[3].row(), Y + 2.5, 1e-4);
  EXPECT_EQ(ops[3].font.size, 16);
  EXPECT_NE(FindText(ops, "Name:"), nullptr);
  EXPECT_NE(FindText(ops, "Fri"), nullptr);

  // A leading blank in the texts moves the year (S + 4) / 24 left and the number (S + 4) / 24 right.
  st.selection.yearText = " 2024";
  st.selection.monthText = " 3";
  RecordingSurface t(1.0);
  Draw(st, t);
  EXPECT_NEAR(t.ops()[0].col(), ops[0].col() - 19.0 / 24 - 34.0 / 24, 1e-4);
  EXPECT_NEAR(t.ops()[1].col(), ops[1].col() - 19.0 / 24 - 34.0 / 24 + 19.0 / 12, 1e-4);

  // No name field when nameFieldOff is 1.
  st.settings.nameFieldOff = SettingValue::Num(1);
  RecordingSurface u(1.0);
  Draw(st, u);
  EXPECT_EQ(FindText(u.ops(), "Name:"), nullptr);
  EXPECT_EQ(u.ops().size(), t.ops().size() - 2);

  // Footer and row line by print size.
  struct Size {
    int S;
    double footerX, footerSize, rowDrop;
  };
  for (const Size& z : {Size{12, 79, 9, 3.95 - std::sqrt(0.6)}, Size{14, 78.1, 9, 3.95 - std::sqrt(0.7)},
                        Size{15, 78, 10, 3.084}, Size{20, 77.5, 15, 2.95}}) {
    SCOPED_TRACE(z.S);
    AppState sz = PageState(2024, 3, 0, z.S);
    RecordingSurface v(1.0);
    Draw(sz, v);
    const size_t n = v.ops().size();
    EXPECT_NEAR(v.ops()[n - 3].col(), X + z.footerX, 1e-4);
    EXPECT_EQ(v.ops()[n - 3].font.size, z.footerSize);
    EXPECT_NEAR(Rows(v.ops(), z.S - 1).at(1).number->row(), Y + 1.8 + z.rowDrop, 1e-3);
  }
}

TEST(PortraitOrigin, MarginsGiveTheOriginOrStopThePage) {
  test::ExpectOriginsFromMargins(SetPortraitOrigin, {
                                                        {"0", "0", true, 1, 3},
                                                        {"-8", "10", true, 6, 1},
                                                        {"2", "-3", true, -0.5, 3.5},
                                                        {"x", "0", false, 0, 0},
                                                        {"0", "", false, 0, 0},
                                                        {"inf", "0", false, 0, 0},
                                                    });
}

TEST_F(PortraitPageTest, EventsRunBeforeEachRowRule) {
  AppState st = PageState(2026, 2);
  RecordingSurface s(1.0);
  SetPortraitOrigin(st);
  std::vector<size_t> at;
  DrawPortraitPage(st, s, V::SatRed, MoonOutline::None, [&] { at.push_back(s.ops().size()); });
  // 28 days: 27 pump calls, each followed by its row rule.
  ASSERT_EQ(at.size(), 27u);
  for (size_t k = 0; k < at.size(); ++k) {
    const DrawOp& next = s.ops()[at[k]];
    EXPECT_EQ(next.kind, DrawOp::Kind::Line);
    EXPECT_NEAR(next.row(), 3 + 1.8 * double(k + 1) + 4.5, 1e-4) << k;
  }

  // The real pump lets a timer run in the middle of the page.
  size_t firedAt = 0;
  QTimer::singleShot(0, [&] { firedAt = s.ops().size(); });
  const size_t before = s.ops().size();
  SetPortraitOrigin(st);
  DrawPortraitPage(st, s, V::SatRed, MoonOutline::None);
  EXPECT_GT(firedAt, before + 28);                    // after the rows and the frame
  EXPECT_LT(firedAt, s.ops().size() - 28);            // before the almanac items
}

TEST_F(PortraitPageTest, AHugeMarginStillEndsWithTheSameDrawing) {
  // Every loop counts its steps: a margin of 1e16 draws as many ops and dots as 0.
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  auto draw = [](const char* top, const char* left, size_t& dots) {
    AppState st = PageState(2024, 3, 1);
    st.boxes.form6Text1 = top;
    st.boxes.form6Text2 = left;
    RecordingSurface s(1.0);
    Draw(st, s, V::ShadeSatHol, MoonOutline::Black);
    dots = 0;
    for (const DrawOp& op : s.ops()) dots += op.dots.size();
    return s.ops().size();
  };
  size_t dots0 = 0, dotsTop = 0, dotsLeft = 0;
  const size_t ops0 = draw("0", "0", dots0);
  EXPECT_LT(ops0, 20000u);
  EXPECT_EQ(draw("1e16", "0", dotsTop), ops0);
  EXPECT_EQ(dotsTop, dots0);
  EXPECT_EQ(draw("0", "1e16", dotsLeft), ops0);
  EXPECT_EQ(dotsLeft, dots0);
}

TEST_F(PortraitPageTest, AbsurdPrintSizesStillPlaceEveryRow) {
  // A size below 0 (an edited settings file) must not turn the row line into NaN.
  for (double S : {-3.0, 0.0, 1e9}) {
    SCOPED_TRACE(S);
    AppState st = PageState(2024, 3);
    st.settings.fontSize = SettingValue::Num(S);
    RecordingSurface s(1.0);
    Draw(st, s, V::MarkSatHol);
    const auto rows = Rows(s.ops(), float(DrawnPointSize(S - 1)));  // below 1 pt drawn at 1 pt
    ASSERT_EQ(rows.size(), 31u);
    for (const auto& [d, r] : rows) {
      EXPECT_TRUE(std::isfinite(r.number->row())) << d;
      EXPECT_NEAR(r.number->row(), 3 + 1.8 * d + 3.95 - std::sqrt(std::max(S, 0.0) / 20), 1e-3 * std::max(1.0, S / 1e6));
    }
  }
}

// At a print size of 0.5 the name label's S - 2 and every other derived size below
// 1 point are drawn, and so recorded, at 1 point.
TEST_F(PortraitPageTest, SizesBelowOnePointAreRecordedAsDrawn) {
  AppState st = PageState(2024, 3);
  st.settings.fontSize = SettingValue::Num(0.5);
  RecordingSurface s(1.0);
  Draw(st, s);
  const DrawOp* label = test::TextsAtOnePointOrMore(s.ops());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font.size, 1.0);
}

TEST_F(PortraitPageTest, AlmanacFileNeededOnlyForItsTexts) {
  QFile::remove(dir.file("YMDSEKROK.txt"));
  AppState st = PageState(2024, 3);
  st.display = DisplayOptions{1, 0, 1, 0, 0};
  RecordingSurface s(1.0);
  Draw(st, s);
  EXPECT_EQ(Rows(s.ops(), 14).size(), 31u);
  EXPECT_EQ(MoonBoxes(s.ops()).size(), 31u);

  // With a text shown the page stops at the first row's look-up, after the rows, the
  // frame, the row rules and the first moon box.
  for (DisplayOptions show : {DisplayOptions{1, 1, 0, 0, 0}, DisplayOptions{1, 0, 0, 1, 0}}) {
    AppState withTexts = PageState(2024, 3);
    withTexts.display = show;
    RecordingSurface t(1.0);
    try {
      Draw(withTexts, t);
      FAIL() << "the page should have stopped";
    } catch (const RenderStop& stop) {
      EXPECT_EQ(stop.reason, "YMDSEKROK.txt を読めません");
    }
    EXPECT_EQ(Rows(t.ops(), 14).size(), 31u);
    EXPECT_EQ(ListRules(t.ops(), 1).size(), 30u);
    EXPECT_EQ(MoonBoxes(t.ops()).size(), 1u);
  }
}

TEST_F(PortraitPageTest, LunarDateOutsideTheAlmanacPrintsNothing) {
  AppState st = PageState(2052, 1);
  st.display = DisplayOptions{0, 0, 0, 1, 0};
  st.almanac.lunarDateText = "11月5日";  // left from an earlier look-up
  RecordingSurface s(1.0);
  Draw(st, s);
  for (const DrawOp& op : s.ops()) EXPECT_FALSE(op.text.startsWith(QStringLiteral("旧"))) << op.text.toStdString();
  EXPECT_EQ(Rows(s.ops(), 14).size(), 31u);
}

TEST(DayListColumnsTest, ShadeAreaAndPitchByPaper) {
  DisplayOptions a4{1, 1, 1, 1, 0}, tall{1, 1, 1, 1, 1};
  EXPECT_EQ(DayListRowPitch(a4), 1.8);
  EXPECT_EQ(DayListRowPitch(tall), 2.0);
  const ShadeArea x = DayListShadeArea(10, a4);
  EXPECT_NEAR(x.y1, 1.8 * 10 + 2.7, 1e-9);
  EXPECT_NEAR(x.y2, 1.8 * 10 + 4.5, 1e-9);
  const ShadeArea t = DayListShadeArea(10, tall);
  EXPECT_NEAR(t.y1, 2 * 10 + 2.56, 1e-9);
  EXPECT_NEAR(t.y2, 2 * 10 + 4.56, 1e-9);
  EXPECT_EQ(t.x1, 14);
  EXPECT_EQ(t.x2, 26);
  EXPECT_EQ(DayListColumnsOf(V::MarkHol).dateRuleX, 28);
  EXPECT_EQ(DayListColumnsOf(V::ShadeHol).dateRuleX, 26);
}

}  // namespace
}  // namespace tk
