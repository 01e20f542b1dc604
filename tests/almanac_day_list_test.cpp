/*
 * Tests for how the portrait day list prints a day's almanac texts. `DrawPortraitDayTexts` draws
 * onto a `RecordingSurface` from an `AppState` built by `RowState`. `Texts` turns the recorded
 * text ops back into columns and rows, and `ExpectText` checks them. The fixture tests run the
 * whole per-day routine through a `test::Rig` on the shipped almanac file. They check what the
 * look-up leaves in `st().almanac`, that the preview differs from the printer only by the outline
 * box, and that a missing file stops the page with a `RenderStop`.
 */
#include <gtest/gtest.h>

#include "almanac/almanac_lookup.h"
#include "almanac/day_list_almanac.h"
#include "almanac/moon_age.h"
#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "test_support.h"

namespace tk {
namespace {

// One recorded text op, with its position in columns and rows instead of twips.
struct TextAt {
  QString text;
  double x, y;
  Colour colour;
};

std::vector<TextAt> Texts(const DisplayList& ops) {
  std::vector<TextAt> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text) {
      // Dividing by the twips-per-column and twips-per-row constants lets the expectations use the
      // same units as `originX` and `originY`.
      out.push_back({op.text, op.x1 / kTwipsPerColumn, op.y1 / kTwipsPerRow, op.colour});
      // Every day-list text must use font size 6, so every test that calls `Texts` also checks
      // this.
      EXPECT_EQ(op.font.size, 6) << op.text.toStdString();
    }
  return out;
}

// Only the first text equal to `text` is checked. A missing text adds a failure without stopping
// the test.
void ExpectText(const std::vector<TextAt>& texts, const QString& text, double x, double y) {
  for (const TextAt& t : texts)
    if (t.text == text) {
      EXPECT_NEAR(t.x, x, 1e-4) << text.toStdString();
      EXPECT_NEAR(t.y, y, 1e-4) << text.toStdString();
      return;
    }
  ADD_FAILURE() << "no text " << text.toStdString();
}

// A row with every text filled in, as the look-up and the moon age leave them.
AppState RowState(int dayNo, int paperType) {
  AppState st;
  // With `originY` 5.5 the row base B is `originY` + 1.8 × `dayNo` on A4 and + 2 × `dayNo` on the
  // tall sheet. For row 10 that gives 23.5 and 25.5.
  st.origin.originX = 6;
  st.origin.originY = 5.5;
  st.origin.hScale = 1;
  // Field order, as in `OptionCombinations`: moon picture, almanac text, moon age, lunisolar date,
  // paper type. Here all four items are on.
  st.display = {1, 1, 1, 1, paperType};
  st.almanac.dayNo = dayNo;
  st.almanac.sekkiText = QStringLiteral("春分");
  st.almanac.rokuyoText = QStringLiteral("大安");
  st.almanac.moonAgeText = QStringLiteral("12.3");
  st.almanac.lunarDateText = QStringLiteral("2月11日");  // printed as 旧2月11日, 6 characters
  return st;
}

// The fore colour is set to red first, so a text that does not set its own colour shows up as red.
std::vector<TextAt> DrawTexts(const AppState& st, Colour foreBefore = ColourRed) {
  RecordingSurface s;
  s.SetCharacterUnits();
  s.SetForeColour(foreBefore);
  DrawPortraitDayTexts(st, s);
  return Texts(s.ops());
}

TEST(DayListTexts, WorkedExampleOnA4AndTheTallSheet) {
  {
    const auto texts = DrawTexts(RowState(10, 0));  // B = 23.5
    ASSERT_EQ(texts.size(), 4u);
    // The text line is B + 3.4 = 26.9. With the moon age shown, the rokuyō moves up 0.4 and the
    // age moves down 0.34, both in the same column.
    ExpectText(texts, "春分", 81.4, 26.9);
    ExpectText(texts, "大安", 88, 26.5);
    ExpectText(texts, "12.3", 88.07, 27.24);
    ExpectText(texts, "旧2月11日", 64.5, 26.9);
  }
  {
    const auto texts = DrawTexts(RowState(10, 1));  // B = 25.5
    ASSERT_EQ(texts.size(), 4u);
    // On the tall sheet the text line is 25.5 + 3.4 = 28.9. The term is 0.11 above it, the rokuyō
    // 0.55 above, the moon age 0.19 below and the lunisolar date 0.15 above. The x values stay the
    // same.
    ExpectText(texts, "春分", 81.4, 28.79);
    ExpectText(texts, "大安", 88, 28.35);
    ExpectText(texts, "12.3", 88.07, 29.09);
    ExpectText(texts, "旧2月11日", 64.5, 28.75);
  }
}

TEST(DayListTexts, LastDayOfTheMonth) {
  // Day 31: the text line at originY + 59.2 on A4, + 65.4 on the tall sheet.
  AppState a4 = RowState(31, 0);
  a4.display.showMoonAge = 0;
  // 59.2 = 1.8 × 31 + 3.4. With the moon age off, the rokuyō stays on the text line itself.
  ExpectText(DrawTexts(a4), "大安", 6 + 82, 5.5 + 59.2);
  AppState tall = RowState(31, 1);
  tall.display.showMoonAge = 0;
  const auto texts = DrawTexts(tall);
  // 65.4 = 2 × 31 + 3.4. On the tall sheet the lone rokuyō still sits 0.15 above the line.
  ExpectText(texts, "大安", 6 + 82, 5.5 + 65.4 - 0.15);
  ExpectText(texts, "春分", 6 + 77.4 - 2, 5.5 + 65.4 - 0.11);
}

TEST(DayListTexts, OptionCombinations) {
  // Row 10 on A4: B = 23.5, x from originX 6.
  struct Expected {
    const char* text;
    double x, y;
  };
  struct Case {
    int almanacText, moonAge, moonPhase;
    double lunarDate;
    std::vector<Expected> texts;
  };
  const Case cases[] = {
      {0, 0, 0, 0, {}},
      {0, 0, 1, 0, {}},
      {1, 0, 1, 0, {{"春分", 81.4, 26.9}, {"大安", 88, 26.9}}},
      {1, 0, 0, 0, {{"春分", 84.9, 26.9}, {"大安", 88, 26.9}}},  // no picture: the term ends at 80.9
      {1, 1, 0, 0, {{"春分", 84.9, 26.9}, {"大安", 88, 26.5}, {"12.3", 88.07, 27.24}}},
      {0, 1, 1, 0, {{"12.3", 88.07, 26.9}}},
      {0, 0, 0, 1, {{"旧2月11日", 64.5, 26.9}}},
      {1, 1, 1, 1, {{"春分", 81.4, 26.9}, {"大安", 88, 26.5}, {"12.3", 88.07, 27.24}, {"旧2月11日", 64.5, 26.9}}},
  };
  for (const Case& c : cases) {
    // The trace prints the four flags run together, for example "1101".
    SCOPED_TRACE(testing::Message() << c.almanacText << c.moonAge << c.moonPhase << c.lunarDate);
    AppState st = RowState(10, 0);
    // Paper type 0 in every case, so B stays at 23.5.
    st.display = {c.moonPhase, c.almanacText, c.moonAge, c.lunarDate, 0};
    const auto texts = DrawTexts(st);
    ASSERT_EQ(texts.size(), c.texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, QString::fromUtf8(c.texts[i].text));
      EXPECT_NEAR(texts[i].x, c.texts[i].x, 1e-4);
      EXPECT_NEAR(texts[i].y, c.texts[i].y, 1e-4);
      // Every text black; the lunisolar date takes the colour in force, red when it is alone.
      const bool alone = texts.size() == 1 && texts[i].text.startsWith(u'旧');
      EXPECT_EQ(texts[i].colour, alone ? ColourRed : ColourBlack);
    }
  }
}

TEST(DayListTexts, LunisolarDatePlacementByLength) {
  // Printed text → its x from originX; 5 to 7 characters as placed on the page, any
  // other length ending where a 7-character text ends (64.9).
  struct Case {
    const char* lunar;
    const char* printed;
    double x;
  };
  // Five to seven characters land at 59, 58.5 and 57.9, so they end at 63, 63.5 and 63.9. Longer
  // texts are pulled further left.
  const Case cases[] = {
      {"1月1日", "旧1月1日", 59},
      {"2月11日", "旧2月11日", 58.5},
      {"12月30日", "旧12月30日", 57.9},
      {"閏2月1日", "閏2月1日", 59},          // a leap month has no prefix
      {"閏11月29日", "閏11月29日", 57.9},
      {"1月", "旧1月", 61.9},
      {"閏12月30日頃", "閏12月30日頃", 56.9},
      {"12月30日+", "旧12月30日+", 56.9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lunar);
    AppState st = RowState(10, 0);
    st.display = {0, 0, 0, 1, 0};
    st.almanac.lunarDateText = QString::fromUtf8(c.lunar);
    const auto texts = DrawTexts(st);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QString::fromUtf8(c.printed));
    EXPECT_NEAR(texts[0].x, 6 + c.x, 1e-4);
    EXPECT_NEAR(texts[0].y, 26.9, 1e-4);
  }
  // For lengths outside 5 to 7 the offset puts the last character at 64.9. For example, 3
  // characters give an offset of 64.9 − 2 = 62.9.
  for (int len : {1, 3, 4, 7, 8, 12}) EXPECT_NEAR(LunarDateOffset(len) + len - 1, 64.9, 1e-9) << len;
}

TEST(DayListTexts, EmptyTextsPrintNothing) {
  AppState st = RowState(10, 0);
  st.almanac.sekkiText.clear();
  st.almanac.lunarDateText.clear();  // a date without a record: no lone 旧
  const auto texts = DrawTexts(st);
  // The rokuyō and the moon age are still printed, in that order. The empty term and the empty
  // lunisolar date leave no op at all.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "大安");
  EXPECT_EQ(texts[1].text, "12.3");
}

TEST(DayListTexts, CursorEndsOnTheTextLine) {
  RecordingSurface s;
  s.SetCharacterUnits();
  AppState st = RowState(10, 1);
  st.almanac.lunarDateText.clear();
  DrawPortraitDayTexts(st, s);
  // The expected value is 25.5 + 3.4 − 0.15 = 28.75, not the moon age's row at 29.09, even though
  // the moon age was drawn.
  EXPECT_NEAR(s.GetCursorY(), 25.5 + 3.4 - 0.15, 1e-4);
}

// The per-day routine on the shipped almanac file.
class DayListAlmanac : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.printer->SetCharacterUnits();
    rig.canvas->SetCharacterUnits();
    // Year 2024 and month 2 with day 10 make the date 2024-02-10, which the look-up test below
    // expects in `st().almanac`.
    st().selection.calendarYear = 2024;
    st().selection.calendarMonth = 2;
    st().origin.originX = 6;
    st().origin.originY = 5.5;
    st().display = {1, 1, 1, 1, 0};
    st().almanac.dayNo = 10;
    st().almanac.moonX = 6 + 80;
    // The moon box centre for row 10 on A4: column 86, row 5.5 + 18 + 3.6 = 27.1.
    st().almanac.moonY = 5.5 + 1.8 * 10 + 3.6;
  }
  AppState& st() { return rig.state; }
  // `dir` is declared before `rig`, so it is constructed first and destroyed last.
  test::WorkDir dir;
  test::Rig rig;
};

TEST_F(DayListAlmanac, OneRowWithEveryItem) {
  dir.CopyData("YMDSEKROK.txt");
  PrintPortraitDayAlmanac(rig.c());
  const AlmanacDay& a = st().almanac;
  EXPECT_EQ(a.almanacYear, 2024);
  // The month is kept as a float, so it is compared with 2.0f.
  EXPECT_EQ(a.almanacMonth, 2.0f);
  EXPECT_EQ(a.almanacDay, 10);
  EXPECT_EQ(a.lunarDateText, QStringLiteral("1月1日"));
  EXPECT_EQ(a.rokuyoText, QStringLiteral("先勝"));
  EXPECT_EQ(a.moonAgeText, MoonAgeOf(2024, 2, 10).moonAgeText);

  const DisplayList& ops = rig.printer->ops();
  const auto texts = Texts(ops);
  ASSERT_EQ(texts.size(), 3u);  // no solar term that day
  ExpectText(texts, "先勝", 88, 26.5);
  ExpectText(texts, a.moonAgeText, 88.07, 27.24);
  // "旧1月1日" has five characters, so x = 6 + 59 = 65.
  ExpectText(texts, "旧1月1日", 65, 26.9);
  // The moon picture follows the texts, without an outline on the printer.
  EXPECT_TRUE(ops[texts.size()].kind == DrawOp::Kind::Fill || ops[texts.size()].kind == DrawOp::Kind::Line);
  // The printer gets no `Box` op at all; only the preview outlines the moon square.
  for (const DrawOp& op : ops) EXPECT_NE(op.kind, DrawOp::Kind::Box);

  PreviewPortraitDayAlmanac(rig.c());
  const DisplayList& preview = rig.canvas->ops();
  // The preview list is the printer list plus one op. That op is the black outline, at index 3,
  // right after the three texts and before the rest of the picture.
  ASSERT_EQ(preview.size(), ops.size() + 1);
  EXPECT_EQ(preview[3].kind, DrawOp::Kind::Box);
  EXPECT_EQ(preview[3].colour, ColourBlack);
}

TEST_F(DayListAlmanac, PictureOffDrawsTextsOnly) {
  dir.CopyData("YMDSEKROK.txt");
  st().display.showMoonPhase = 0;
  // Row 20 of March 2024 is 2024-03-20, which carries 春分 in the shipped file.
  st().almanac.dayNo = 20;
  st().selection.calendarMonth = 3;
  PreviewPortraitDayAlmanac(rig.c());
  const DisplayList& ops = rig.canvas->ops();
  for (const DrawOp& op : ops) EXPECT_EQ(op.kind, DrawOp::Kind::Text);
  // The text line is 5.5 + 1.8 × 20 + 3.4 = 44.9. With the picture off, the two-character term
  // ends at 80.9 from `originX`.
  ExpectText(Texts(ops), "春分", 6 + 80.9 - 2, 5.5 + 36 + 3.4);
}

// No almanac file is copied. These entry points print the texts already held in `st().almanac`.
TEST_F(DayListAlmanac, TextsEntryPointsDrawOnTheirSurface) {
  st().almanac.sekkiText = QStringLiteral("立春");
  st().almanac.rokuyoText = QStringLiteral("赤口");
  st().almanac.moonAgeText = QStringLiteral("3.0");
  st().almanac.lunarDateText = QStringLiteral("1月1日");
  PrintPortraitDayTexts(rig.c());
  PreviewPortraitDayTexts(rig.c());
  const auto print = Texts(rig.printer->ops());
  const auto preview = Texts(rig.canvas->ops());
  ASSERT_EQ(print.size(), 4u);
  ASSERT_EQ(preview.size(), 4u);
  // Printer and preview get the same texts at the same positions.
  for (size_t i = 0; i < print.size(); ++i) {
    EXPECT_EQ(print[i].text, preview[i].text);
    EXPECT_DOUBLE_EQ(print[i].x, preview[i].x);
    EXPECT_DOUBLE_EQ(print[i].y, preview[i].y);
  }
}

TEST_F(DayListAlmanac, ADateOutsideTheFilePrintsTheDefaultsAndNoLunisolarDate) {
  dir.CopyData("YMDSEKROK.txt");
  st().almanac.lunarDateText = QStringLiteral("12月30日");  // left from an earlier row
  // 2060 is past the shipped file's last record, so the row gets the default rokuyō and a computed
  // moon age. The term and the stale lunisolar date are both left empty, so neither is printed.
  st().selection.calendarYear = 2060;
  PrintPortraitDayAlmanac(rig.c());
  const auto texts = Texts(rig.printer->ops());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, QStringLiteral("六曜未設定"));
  EXPECT_EQ(texts[1].text, st().almanac.moonAgeText);
  EXPECT_EQ(st().almanac.lunarDateText, QString());
}

TEST_F(DayListAlmanac, MoonItemsNeedNoAlmanacFile) {
  // No YMDSEKROK.txt in the folder.
  st().display = {1, 0, 1, 0, 0};
  PrintPortraitDayAlmanac(rig.c());
  const auto texts = Texts(rig.printer->ops());
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, MoonAgeOf(2024, 2, 10).moonAgeText);
  EXPECT_GT(rig.printer->ops().size(), 1u);  // and the picture

  st().display = {0, 0, 0, 0, 0};  // nothing shown at all
  EXPECT_NO_THROW(PrintPortraitDayAlmanac(rig.c()));
}

TEST_F(DayListAlmanac, AlmanacTextsStopThePageWithoutTheFile) {
  // Turning on either the almanac text or the lunisolar date makes the routine need the file, and
  // each case must throw.
  for (auto [almanacText, lunarDate] : {std::pair{1, 0.0}, std::pair{0, 1.0}}) {
    st().display = {1, almanacText, 1, lunarDate, 0};
    try {
      PrintPortraitDayAlmanac(rig.c());
      ADD_FAILURE() << "no stop";
    } catch (const RenderStop& stop) {
      EXPECT_EQ(stop.cause, RenderStop::Cause::Failure);
      EXPECT_EQ(stop.reason, QStringLiteral("YMDSEKROK.txt を読めません"));
    }
  }
  // Through the preview frame the stop becomes the reason told to the user.
  st().display = {1, 1, 1, 1, 0};
  st().settings.fontSize = SettingValue::Num(15);
  // `RunPreviewRenderers` catches the stop and returns its reason as a string.
  const auto reason = RunPreviewRenderers(rig.c(), {PreviewPortraitDayAlmanac});
  EXPECT_EQ(reason, QStringLiteral("YMDSEKROK.txt を読めません"));
}

}  // namespace
}  // namespace tk
