// The day lists' paper and display questions: flows, box texts, both confirmations.

#include <gtest/gtest.h>

#include "render/common/display_questions.h"

namespace tk {
namespace {

// One-letter answer names keep each scripted answer row on a single line of the table.
constexpr MsgResult Y = MsgResult::Yes;
constexpr MsgResult N = MsgResult::No;
constexpr MsgResult C = MsgResult::Cancel;

const QString P = QStringLiteral("印刷用紙選択");
const QString G2 = QStringLiteral("案内2"), G3 = QStringLiteral("案内3"), G4 = QStringLiteral("案内4"),
              G5 = QStringLiteral("案内5"), G6 = QStringLiteral("案内6"), K = QStringLiteral("確認・注意");

// One scripted run: the answers fed in order, the outcome and box titles expected back, and the
// five option values expected in the DisplayOptions afterwards.
struct Flow {
  const char* name;
  std::vector<MsgResult> answers;
  QuestionOutcome outcome;
  QStringList titles;
  // Paper 0 is the A4 sheet (Yes at the paper box) and 1 the tall sheet (No there).
  int paper, moonPhase, almanacText, moonAge;
  double lunar;
};

TEST(DayListQuestions, AnswerSequencesSetTheOptions) {
  // The rows pin the navigation. No at 案内2 skips to 案内6. Cancel at 案内3 to 案内6 returns to 案内2 and
  // keeps answers already given. Cancel at the paper box or at 案内2 ends. No at the confirmation
  // restarts with the options reset. For example, in the fifth row No, Y, N sets paper 1 and lunar
  // 1; Cancel at 案内4 returns; No at 案内2 leaves lunar at 1; Y at 案内6 hides the moon.
  const Flow flows[] = {
      {"A4, everything shown", {Y, Y, N, N, N, N, Y}, QuestionOutcome::Print, {P, G2, G3, G4, G5, G6, K}, 0, 1, 1, 1, 1},
      {"tall sheet, everything shown", {N, Y, N, N, N, N, Y}, QuestionOutcome::Print, {P, G2, G3, G4, G5, G6, K},
       1, 1, 1, 1, 1},
      {"every item hidden", {Y, Y, Y, Y, Y, Y, Y}, QuestionOutcome::Print, {P, G2, G3, G4, G5, G6, K}, 0, 0, 0, 0, 0},
      {"No at 案内2 then No at 案内6: the moon alone", {Y, N, N, Y}, QuestionOutcome::Print, {P, G2, G6, K}, 0, 1,
       0, 0, 0},
      {"Cancel at 案内4 goes back to 案内2 and keeps the lunisolar date", {N, Y, N, C, N, Y, Y},
       QuestionOutcome::Print, {P, G2, G3, G4, G2, G6, K}, 1, 0, 0, 0, 1},
      {"Cancel at 案内6 goes back to 案内2, Cancel there ends", {Y, N, C, C}, QuestionOutcome::End,
       {P, G2, G6, G2}, 0, 0, 0, 0, 0},
      {"Cancel at 案内3 and 案内5", {Y, Y, C, Y, Y, Y, C, Y, Y, N, N, Y, Y}, QuestionOutcome::Print,
       {P, G2, G3, G2, G3, G4, G5, G2, G3, G4, G5, G6, K}, 0, 0, 1, 1, 0},
      {"Cancel at the paper box", {C}, QuestionOutcome::End, {P}, 0, 0, 0, 0, 0},
      {"Cancel at 案内2 keeps the paper", {N, C}, QuestionOutcome::End, {P, G2}, 1, 0, 0, 0, 0},
      {"No at the confirmation asks everything anew", {N, Y, N, N, N, N, N, Y, N, Y, Y}, QuestionOutcome::Print,
       {P, G2, G3, G4, G5, G6, K, P, G2, G6, K}, 0, 0, 0, 0, 0},
      {"No at the confirmation, then Cancel at the paper box", {N, N, N, N, C}, QuestionOutcome::End,
       {P, G2, G6, K, P}, 0, 0, 0, 0, 0},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    ScriptedDialogs dialogs;
    dialogs.answers.assign(f.answers.begin(), f.answers.end());
    // Every row expects 0 or 1 back, so none of 7, 0.5 or 3 survives, even when the paper box is
    // cancelled at once.
    DisplayOptions d{7, 7, 7, 0.5, 3};  // left over from earlier pages
    EXPECT_EQ(PaperAndDisplayQuestions(dialogs, d), f.outcome);
    EXPECT_EQ(dialogs.Titles(), f.titles);
    // An empty script means each box shown consumed exactly one answer, with no answer left
    // unused.
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_EQ(d.paperType, f.paper);
    EXPECT_EQ(d.showMoonPhase, f.moonPhase);
    EXPECT_EQ(d.showAlmanacText, f.almanacText);
    EXPECT_EQ(d.showMoonAge, f.moonAge);
    EXPECT_EQ(d.showLunarDate, f.lunar);
  }
}

TEST(DayListQuestions, EveryBoxHasItsTextButtonsAndNoIcon) {
  ScriptedDialogs dialogs;
  // The answers traced: A4; show; lunar kept; moon age hidden; rokuyō kept; moon picture hidden;
  // confirm. These give the seventh text below.
  dialogs.answers = {Y, Y, N, Y, N, Y, Y};
  DisplayOptions d;
  ASSERT_EQ(PaperAndDisplayQuestions(dialogs, d), QuestionOutcome::Print);
  ASSERT_EQ(dialogs.shown.size(), 7u);
  const char* texts[] = {
      "印刷用紙を「A4タイプ」あるいは「超A4タイプ<縦長>」から選択できます\n"
      "A4タイプにしますか",
      "カレンダに月の満欠け・月齢と六曜・節気・雑節・旧暦月日を表示できます\n"
      "表示しますか(未設定期間では表示されません)\n"
      "<六曜・節気・雑節 設定期間=2020年1月～2051年12月>\n"
      "<祝日･振替休日 設定期間=2020年1月～2051年12月>",
      "旧暦月日を非表示にしますか\n"
      "(月の満ち欠け・月齢・六曜・節気・雑節は表示します)",
      "月齢を非表示にできます\n非表示にしますか",
      "六曜・節気・雑節を非表示にできます\n非表示にしますか",
      "月の満ち欠けを非表示にできます\n非表示にしますか",
      // Lunisolar date and rokuyō shown, moon age and moon picture hidden.
      "印刷用紙に「A4タイプ」を選択しました\n"
      "　月の満ち欠け=非表示\n"
      "　月齢=非表示\n"
      "　六曜・節気・雑節=表示\n"
      "　旧暦月日=表示\n"
      "\n"
      "プリンタの印刷設定を下記設定として下さい\n"
      "　原稿(用紙)サイズ「A4」\n"
      "　出力用紙サイズ「A4」\n"
      "　印刷の向き「縦」★★注意★★",
  };
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const auto& box = dialogs.shown[i];
    EXPECT_EQ(box.text, QString::fromUtf8(texts[i]));
    // Only the confirmation lacks Cancel, which is why closing it counts as No in the last test.
    EXPECT_EQ(box.buttons, i < 6 ? MsgButtons::YesNoCancel : MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.defaultButton, MsgResult::Yes);
  }
  // The characters that look alike: fullwidth middle dot, halfwidth one, fullwidth tilde.
  EXPECT_TRUE(dialogs.shown[1].text.contains(QChar(0x30FB)));
  EXPECT_TRUE(dialogs.shown[1].text.contains(QChar(0xFF65)));
  EXPECT_TRUE(dialogs.shown[1].text.contains(QChar(0xFF5E)));
}

TEST(DayListQuestions, TallSheetConfirmation) {
  // Paper 1 selects the tall-sheet text, which adds a reduced-print block on A4 and so runs to 14
  // lines.
  DisplayOptions d{1, 1, 1, 1, 1};
  const QString text = DayListConfirmationText(d);
  // The printer lines mix ideographic spaces with pairs of ASCII spaces, so the exact comparison
  // pins each indent.
  EXPECT_EQ(text, QString::fromUtf8("印刷用紙に「超A4タイプ<縦長>」を選択しました\n"
                                    "　月の満ち欠け=表示\n"
                                    "　月齢=表示\n"
                                    "　六曜・節気・雑節=表示\n"
                                    "　旧暦月日=表示\n"
                                    "\n"
                                    "プリンタの印刷設定を下記設定として下さい\n"
                                    "  原稿(用紙)サイズ「ユーザー設定」(210W×320H程度(355以下)\n"
                                    "  出力用紙サイズ「ユーザー設定」(210W×320H程度(355以下)\n"
                                    "　印刷の向き「縦」★★注意★★\n"
                                    "A4用紙で縮小印刷を試みる場合は下記設定として下さい\n"
                                    "  原稿(用紙)サイズ「B4」\n"
                                    "  出力用紙サイズ「A4」\n"
                                    "  印刷の向き「縦」★★注意★★"));
  EXPECT_EQ(text.split(u'\n').size(), 14);
  // The multiplication sign in the user-defined sizes must not be an ASCII x.
  EXPECT_TRUE(text.contains(QChar(0x00D7)));
  // Only 1 counts as shown.
  const QStringList lines = DayListConfirmationText(DisplayOptions{2, 0, 1, 0.5, 0}).split(u'\n');
  ASSERT_EQ(lines.size(), 10);
  EXPECT_EQ(lines[1], QString::fromUtf8("　月の満ち欠け=非表示"));
  EXPECT_EQ(lines[2], QString::fromUtf8("　月齢=表示"));
  EXPECT_EQ(lines[3], QString::fromUtf8("　六曜・節気・雑節=非表示"));
  EXPECT_EQ(lines[4], QString::fromUtf8("　旧暦月日=非表示"));
}

TEST(DayListQuestions, ClosingABoxCountsAsCancelAndTheConfirmationAsNo) {
  ScriptedDialogs dialogs;
  // The answers run Y, N to 案内6, N there, then Ok at the confirmation. That Ok acts as No and
  // restarts at the paper box, where the next Ok acts as Cancel and ends.
  dialogs.answers = {Y, N, N, MsgResult::Ok, MsgResult::Ok};
  DisplayOptions d;
  EXPECT_EQ(PaperAndDisplayQuestions(dialogs, d), QuestionOutcome::End);
  EXPECT_EQ(dialogs.Titles(), QStringList({P, G2, G6, K, P}));
}

}  // namespace
}  // namespace tk
