/*
 * Runs DisplayQuestions against ScriptedDialogs, which hands back queued answers and records each
 * box it shows. The tests check the box titles in order, the outcome, the three display flags the
 * questions set, and that the day-list options stay untouched. A table of answer sequences covers
 * the yes, no, cancel and start-over paths. Further tests pin each box's exact text and buttons,
 * the confirmation wording for the portrait family, and how the answer from a closed box is read.
 */
#include <gtest/gtest.h>

#include "render/common/display_questions.h"

namespace tk {
namespace {

// One-letter aliases keep each answer sequence in the flow table on one line.
constexpr MsgResult Y = MsgResult::Yes;
constexpr MsgResult N = MsgResult::No;
constexpr MsgResult C = MsgResult::Cancel;

// One scripted run: the answers fed in order, then the expected outcome, the box titles in the
// order shown, and the three flag values expected afterward.
struct Flow {
  const char* name;
  std::vector<MsgResult> answers;
  QuestionOutcome outcome;
  QStringList titles;
  int moonPhase, moonAge, almanacText;
};

TEST(Questions, AnswerSequencesSetTheFlags) {
  const Flow flows[] = {
      {"yes to all hides one item per box", {Y, Y, Y, Y, Y}, QuestionOutcome::Print,
       {"案内1", "案内2", "案内3", "案内4", "確認・注意"}, 0, 0, 0},
      {"yes then no: everything shown", {Y, N, N, N, Y}, QuestionOutcome::Print,
       {"案内1", "案内2", "案内3", "案内4", "確認・注意"}, 1, 1, 1},
      {"moon age hidden", {Y, Y, N, N, Y}, QuestionOutcome::Print,
       {"案内1", "案内2", "案内3", "案内4", "確認・注意"}, 1, 0, 1},
      {"no at 案内1 skips 案内2, no turns items back on", {N, N, N, Y}, QuestionOutcome::Print,
       {"案内1", "案内3", "案内4", "確認・注意"}, 1, 0, 1},
      {"no at 案内1, yes after: nothing shown", {N, Y, Y, Y}, QuestionOutcome::Print,
       {"案内1", "案内3", "案内4", "確認・注意"}, 0, 0, 0},
      {"cancel at 案内1 ends", {C}, QuestionOutcome::End, {"案内1"}, 0, 0, 0},
      {"cancel at 案内3 starts over and forgets", {Y, Y, C, N, Y, Y, Y}, QuestionOutcome::Print,
       {"案内1", "案内2", "案内3", "案内1", "案内3", "案内4", "確認・注意"}, 0, 0, 0},
      {"cancel at 案内2 and 案内4 start over", {Y, C, Y, N, N, C, C}, QuestionOutcome::End,
       {"案内1", "案内2", "案内1", "案内2", "案内3", "案内4", "案内1"}, 0, 0, 0},
      {"no at the confirmation starts over", {Y, N, N, N, N, N, Y, Y, Y}, QuestionOutcome::Print,
       {"案内1", "案内2", "案内3", "案内4", "確認・注意", "案内1", "案内3", "案内4", "確認・注意"}, 0, 0, 0},
      {"cancel after several cycles ends with the flags 0", {Y, N, N, N, N, C}, QuestionOutcome::End,
       {"案内1", "案内2", "案内3", "案内4", "確認・注意", "案内1"}, 0, 0, 0},
  };
  for (const Flow& f : flows) {
    SCOPED_TRACE(f.name);
    ScriptedDialogs dialogs;
    dialogs.answers.assign(f.answers.begin(), f.answers.end());
    DisplayOptions d;
    // Starting the flags at 7 means a row expecting 0 or 1 fails if any question leaves its flag
    // unwritten, even on the early-cancel row.
    d.showMoonPhase = d.showMoonAge = d.showAlmanacText = 7;  // left over from an earlier page
    // These are sentinel values that DisplayQuestions must carry through unchanged.
    d.showLunarDate = 0.5;
    d.paperType = 1;
    EXPECT_EQ(DisplayQuestions(dialogs, d, LandscapeQuestionLines()), f.outcome);
    EXPECT_EQ(dialogs.Titles(), f.titles);
    // Every scripted answer must be used, so no row gets through with fewer boxes than it scripts.
    EXPECT_TRUE(dialogs.answers.empty());
    EXPECT_EQ(d.showMoonPhase, f.moonPhase);
    EXPECT_EQ(d.showMoonAge, f.moonAge);
    EXPECT_EQ(d.showAlmanacText, f.almanacText);
    // The day-list options are not touched.
    EXPECT_EQ(d.showLunarDate, 0.5);
    EXPECT_EQ(d.paperType, 1);
  }
}

TEST(Questions, EveryBoxHasItsTextButtonsAndNoIcon) {
  ScriptedDialogs dialogs;
  // Yes at 案内1 and No at 案内2 and 案内3 keep moon age and the almanac texts; Yes at 案内4 hides the
  // moon picture and Yes confirms, so the flags end as 0, 1, 1.
  dialogs.answers = {Y, N, N, Y, Y};
  DisplayOptions d;
  ASSERT_EQ(DisplayQuestions(dialogs, d, LandscapeQuestionLines()), QuestionOutcome::Print);
  ASSERT_EQ(dialogs.shown.size(), 5u);

  const QString guide1 = QString::fromUtf16(
      u"カレンダに月の満欠け・月齢と旧暦月日・六曜・節気・雑節を表示できます\n"
      u"表示しますか(未設定期間では表示されません)\n"
      u"<旧暦月日\u30FB六曜\u30FB節気\u30FB雑節 設定期間=2020年1月\uFF5E2051年12月>\n"
      u"<祝日\uFF65振替休日 設定期間=2020年1月\uFF5E2051年12月>");
  const QString guide2 = QString::fromUtf16(
      u"月齢を非表示にしますか\n"
      u"(月の満ち欠け・旧暦月日・六曜・節気・雑節は表示します)");
  const QString guide3 = QString::fromUtf16(
      u"旧暦月日・六曜・節気・雑節を非表示にしますか\n"
      u"(月の満ち欠け・月齢表示設定はそのままです)");
  const QString guide4 = QString::fromUtf16(
      u"月の満ち欠けを非表示にしますか\n"
      u"(旧暦月日・六曜・節気・雑節・月齢表示設定はそのままです)");
  // Moon picture hidden (Yes at 案内4), moon age and almanac texts shown.
  const QString confirm = QString::fromUtf16(
      u"印刷用紙は「A4 横使い」です\n"
      u"\u3000月の満ち欠け=非表示\n"
      u"\u3000月齢=表示\n"
      u"\u3000旧暦月日・六曜・節気・雑節=表示\n"
      u"\n"
      u"プリンタの印刷設定を下記設定として下さい\n"
      u"\u3000原稿(用紙)サイズ「A4」\n"
      u"\u3000出力用紙サイズ「A4」\n"
      u"\u3000印刷の向き「横(ヨコ)」★★注意★★");

  const QString texts[] = {guide1, guide2, guide3, guide4, confirm};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const auto& box = dialogs.shown[i];
    EXPECT_EQ(box.text, texts[i]);
    // The four guide boxes offer Cancel; the confirmation offers only Yes and No.
    EXPECT_EQ(box.buttons, i < 4 ? MsgButtons::YesNoCancel : MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::None);
    EXPECT_EQ(box.defaultButton, MsgResult::Yes);
  }
  EXPECT_EQ(d.showMoonPhase, 0);
  EXPECT_EQ(d.showMoonAge, 1);
  EXPECT_EQ(d.showAlmanacText, 1);
}

TEST(Questions, ConfirmationStatusFollowsEachFlagAndTheFamilyLines) {
  DisplayOptions d;
  d.showMoonPhase = 1;
  // Phase 1 reads 表示, while age 2 reads 非表示 just like almanac 0.
  d.showMoonAge = 2;  // only 1 counts as shown
  d.showAlmanacText = 0;
  const QStringList lines = DisplayConfirmationText(d, ThreeMonthQuestionLines()).split(u'\n');
  // The nine lines are the paper, three statuses, a blank, the instruction and three printer
  // settings, the last of which names the portrait orientation.
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[0], QString::fromUtf16(u"印刷用紙は「A4 縦使い」です"));
  EXPECT_EQ(lines[1], QString::fromUtf16(u"\u3000月の満ち欠け=表示"));
  EXPECT_EQ(lines[2], QString::fromUtf16(u"\u3000月齢=非表示"));
  EXPECT_EQ(lines[3], QString::fromUtf16(u"\u3000旧暦月日・六曜・節気・雑節=非表示"));
  EXPECT_EQ(lines[8], QString::fromUtf16(u"\u3000印刷の向き「縦(タテ)」★★注意★★"));
}

TEST(Questions, ClosingABoxCountsAsCancelAndClosingTheConfirmationAsNo) {
  // A Yes/No/Cancel box closed with its close button answers Cancel; the confirmation
  // has no Cancel, so anything but Yes there asks again.
  ScriptedDialogs dialogs;
  // No at 案内1 skips 案内2, then No at 案内3 and 案内4. Ok at the confirmation is not Yes, so the cycle
  // restarts, and Ok at 案内1 ends the run as a Cancel would.
  dialogs.answers = {N, N, N, MsgResult::Ok, MsgResult::Ok};
  DisplayOptions d;
  EXPECT_EQ(DisplayQuestions(dialogs, d, LandscapeQuestionLines()), QuestionOutcome::End);
  EXPECT_EQ(dialogs.Titles(), QStringList({"案内1", "案内3", "案内4", "確認・注意", "案内1"}));
}

}  // namespace
}  // namespace tk
