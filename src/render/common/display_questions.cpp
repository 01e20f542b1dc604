/*
 * Runs the question boxes that decide which moon and almanac items a printed page shows: one
 * series for the month grids and one with a paper choice for the day lists. Each series loops,
 * clears its flags, asks through Ask, and writes each answer straight into the caller's
 * DisplayOptions. It ends with a Yes/No confirmation whose text is built from those same flags.
 * BeginMonthGridPage runs the month-grid series only for the printer and then sets the surface
 * font.
 */
#include "render/common/display_questions.h"

#include <QStringList>

#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"

namespace tk {

namespace {

// Converts each UTF-16 literal and joins them with '\n', the line separator Message expects; two
// lines "a", "b" give "a\nb".
QString Joined(std::initializer_list<const char16_t*> lines) {
  QStringList out;
  for (const char16_t* line : lines) out << QString::fromUtf16(line);
  return out.join(u'\n');
}

// A box with Yes, No and Cancel; the close button and Escape count as Cancel.
MsgResult Ask(Dialogs& dialogs, const QString& title, const QString& text) {
  const MsgResult r = dialogs.Message(title, text, MsgButtons::YesNoCancel, MsgIcon::None, MsgResult::Yes);
  // Any result other than Yes or No, such as Ok, also counts as Cancel, so callers handle only
  // three cases.
  return r == MsgResult::Yes || r == MsgResult::No ? r : MsgResult::Cancel;
}

// Only a flag of exactly 1 reads as shown; 0 or any other value reads as not shown.
QString Status(int flag) { return flag == 1 ? QStringLiteral("表示") : QStringLiteral("非表示"); }

// Touches only the three month-grid flags; paperType and showLunarDate keep their values.
void SetAll(DisplayOptions& d, int v) {
  d.showAlmanacText = v;
  d.showMoonAge = v;
  d.showMoonPhase = v;
}

}  // namespace

// Built once on first call; the returned reference stays valid for the program's life.
const QuestionLines& LandscapeQuestionLines() {
  static const QuestionLines lines{QStringLiteral("印刷用紙は「A4 横使い」です"),
                                   QStringLiteral("　印刷の向き「横(ヨコ)」★★注意★★")};
  return lines;
}

const QuestionLines& ThreeMonthQuestionLines() {
  static const QuestionLines lines{QStringLiteral("印刷用紙は「A4 縦使い」です"),
                                   QStringLiteral("　印刷の向き「縦(タテ)」★★注意★★")};
  return lines;
}

QString DisplayConfirmationText(const DisplayOptions& d, const QuestionLines& lines) {
  // Nine lines: paper, the three flag states, a blank line, then the printer-settings heading, two
  // size lines and the family's orientation line.
  const QStringList text = {
      lines.paperLine,
      QStringLiteral("　月の満ち欠け=") + Status(d.showMoonPhase),
      QStringLiteral("　月齢=") + Status(d.showMoonAge),
      QStringLiteral("　旧暦月日・六曜・節気・雑節=") + Status(d.showAlmanacText),
      QString(),
      QStringLiteral("プリンタの印刷設定を下記設定として下さい"),
      QStringLiteral("　原稿(用紙)サイズ「A4」"),
      QStringLiteral("　出力用紙サイズ「A4」"),
      lines.orientationLine,
  };
  return text.join(u'\n');
}

MsgResult DisplayConfirmation(Dialogs& dialogs, const DisplayOptions& display, const QuestionLines& lines) {
  const MsgResult r = dialogs.Message(QStringLiteral("確認・注意"), DisplayConfirmationText(display, lines),
                                      MsgButtons::YesNo, MsgIcon::None, MsgResult::Yes);
  // Only Yes confirms; any other result, such as closing the box, is No and restarts the
  // questions.
  return r == MsgResult::Yes ? MsgResult::Yes : MsgResult::No;
}

QuestionOutcome DisplayQuestions(Dialogs& dialogs, DisplayOptions& d, const QuestionLines& lines) {
  static const QString guide1 = Joined({
      u"カレンダに月の満欠け・月齢と旧暦月日・六曜・節気・雑節を表示できます",
      u"表示しますか(未設定期間では表示されません)",
      u"<旧暦月日・六曜・節気・雑節 設定期間=2020年1月\uFF5E2051年12月>",
      u"<祝日\uFF65振替休日 設定期間=2020年1月\uFF5E2051年12月>",
  });
  static const QString guide2 = Joined({
      u"月齢を非表示にしますか",
      u"(月の満ち欠け・旧暦月日・六曜・節気・雑節は表示します)",
  });
  static const QString guide3 = Joined({
      u"旧暦月日・六曜・節気・雑節を非表示にしますか",
      u"(月の満ち欠け・月齢表示設定はそのままです)",
  });
  static const QString guide4 = Joined({
      u"月の満ち欠けを非表示にしますか",
      u"(旧暦月日・六曜・節気・雑節・月齢表示設定はそのままです)",
  });

  for (;;) {
    // Every cycle starts from nothing shown.
    SetAll(d, 0);

    const MsgResult a1 = Ask(dialogs, QStringLiteral("案内1"), guide1);
    if (a1 == MsgResult::Cancel) return QuestionOutcome::End;
    // No here skips 案内2, so showMoonAge stays 0. 案内3 and 案内4 are still asked; for example No, No,
    // No shows the almanac text and moon phase without the moon age.
    if (a1 == MsgResult::Yes) {
      SetAll(d, 1);
      const MsgResult a2 = Ask(dialogs, QStringLiteral("案内2"), guide2);
      // Restarts at 案内1 with all three flags cleared again.
      if (a2 == MsgResult::Cancel) continue;
      if (a2 == MsgResult::Yes) d.showMoonAge = 0;
    }

    const MsgResult a3 = Ask(dialogs, QStringLiteral("案内3"), guide3);
    if (a3 == MsgResult::Cancel) continue;
    // Yes means hide (0) and No means show (1); this overrides what SetAll set after Yes in 案内1.
    d.showAlmanacText = a3 == MsgResult::Yes ? 0 : 1;

    const MsgResult a4 = Ask(dialogs, QStringLiteral("案内4"), guide4);
    if (a4 == MsgResult::Cancel) continue;
    d.showMoonPhase = a4 == MsgResult::Yes ? 0 : 1;

    if (DisplayConfirmation(dialogs, d, lines) == MsgResult::Yes) return QuestionOutcome::Print;
  }
}

// ---- day lists ---------------------------------------------------------------

namespace {

QString LunarStatus(double flag) { return flag == 1 ? QStringLiteral("表示") : QStringLiteral("非表示"); }

// paperType 0 is the A4 choice, as DayListConfirmationText reads it.
void ResetDayListOptions(DisplayOptions& d) {
  d.paperType = 0;
  d.showAlmanacText = 0;
  d.showMoonAge = 0;
  d.showMoonPhase = 0;
  d.showLunarDate = 0;
}

}  // namespace

QString DayListConfirmationText(const DisplayOptions& d) {
  QStringList text;
  // Any paperType other than 0 is treated as the tall sheet.
  const bool a4 = d.paperType == 0;
  text << (a4 ? QStringLiteral("印刷用紙に「A4タイプ」を選択しました")
              : QString::fromUtf16(u"印刷用紙に「超A4タイプ<縦長>」を選択しました"));
  text << QStringLiteral("　月の満ち欠け=") + Status(d.showMoonPhase)
       << QStringLiteral("　月齢=") + Status(d.showMoonAge)
       << QString::fromUtf16(u"　六曜\u30FB節気\u30FB雑節=") + Status(d.showAlmanacText)
       << QStringLiteral("　旧暦月日=") + LunarStatus(d.showLunarDate) << QString()
       << QStringLiteral("プリンタの印刷設定を下記設定として下さい");
  // A4 needs three settings lines. The tall sheet adds user-defined size lines and a second block
  // for shrinking onto A4 paper.
  if (a4) {
    text << QStringLiteral("　原稿(用紙)サイズ「A4」") << QStringLiteral("　出力用紙サイズ「A4」")
         << QStringLiteral("　印刷の向き「縦」★★注意★★");
  } else {
    text << QString::fromUtf16(u"  原稿(用紙)サイズ「ユーザー設定」(210W\u00D7320H程度(355以下)")
         << QString::fromUtf16(u"  出力用紙サイズ「ユーザー設定」(210W\u00D7320H程度(355以下)")
         << QStringLiteral("　印刷の向き「縦」★★注意★★")
         << QStringLiteral("A4用紙で縮小印刷を試みる場合は下記設定として下さい")
         << QStringLiteral("  原稿(用紙)サイズ「B4」") << QStringLiteral("  出力用紙サイズ「A4」")
         << QStringLiteral("  印刷の向き「縦」★★注意★★");
  }
  return text.join(u'\n');
}

MsgResult DisplayConfirmation(Dialogs& dialogs, const DisplayOptions& display) {
  const MsgResult r = dialogs.Message(QStringLiteral("確認・注意"), DayListConfirmationText(display),
                                      MsgButtons::YesNo, MsgIcon::None, MsgResult::Yes);
  return r == MsgResult::Yes ? MsgResult::Yes : MsgResult::No;
}

QuestionOutcome PaperAndDisplayQuestions(Dialogs& dialogs, DisplayOptions& d) {
  static const QString paper = Joined({
      u"印刷用紙を「A4タイプ」あるいは「超A4タイプ<縦長>」から選択できます",
      u"A4タイプにしますか",
  });
  static const QString guide2 = Joined({
      u"カレンダに月の満欠け\u30FB月齢と六曜\u30FB節気\u30FB雑節\u30FB旧暦月日を表示できます",
      u"表示しますか(未設定期間では表示されません)",
      u"<六曜\u30FB節気\u30FB雑節 設定期間=2020年1月\uFF5E2051年12月>",
      u"<祝日\uFF65振替休日 設定期間=2020年1月\uFF5E2051年12月>",
  });
  // 案内3 to 案内6: Yes hides the item (0), No shows it (1).
  struct Hide {
    const char16_t* title;
    QString text;
  };
  static const Hide guide3{u"案内3", Joined({u"旧暦月日を非表示にしますか",
                                             u"(月の満ち欠け\u30FB月齢\u30FB六曜\u30FB節気\u30FB雑節は表示します)"})};
  static const Hide guide4{u"案内4", Joined({u"月齢を非表示にできます", u"非表示にしますか"})};
  static const Hide guide5{u"案内5", Joined({u"六曜\u30FB節気\u30FB雑節を非表示にできます", u"非表示にしますか"})};
  static const Hide guide6{u"案内6", Joined({u"月の満ち欠けを非表示にできます", u"非表示にしますか"})};
  // On Cancel the flag is left as it was and false is returned. The generic reference lets one
  // lambda set flags of any type.
  auto hide = [&](const Hide& box, auto& flag) {
    const MsgResult r = Ask(dialogs, QString::fromUtf16(box.title), box.text);
    if (r != MsgResult::Cancel) flag = r == MsgResult::Yes ? 0 : 1;
    return r != MsgResult::Cancel;
  };

  for (;;) {
    ResetDayListOptions(d);
    const MsgResult p = Ask(dialogs, QStringLiteral("印刷用紙選択"), paper);
    if (p == MsgResult::Cancel) return QuestionOutcome::End;
    d.paperType = p == MsgResult::Yes ? 0 : 1;

    // 案内2 and the boxes after it, until 案内6 is answered; a Cancel after 案内2 asks it again.
    for (;;) {
      const MsgResult a2 = Ask(dialogs, QStringLiteral("案内2"), guide2);
      if (a2 == MsgResult::Cancel) return QuestionOutcome::End;
      // SetAll leaves showLunarDate alone. After Yes in 案内2, No in 案内3 and Cancel in 案内4, a No in
      // 案内2 still keeps showLunarDate at 1.
      SetAll(d, a2 == MsgResult::Yes ? 1 : 0);
      // Short-circuit order: a Cancel in 案内3 skips 案内4 and 案内5 and goes back to 案内2. A No in 案内2
      // skips all three.
      if (a2 == MsgResult::Yes &&
          !(hide(guide3, d.showLunarDate) && hide(guide4, d.showMoonAge) && hide(guide5, d.showAlmanacText)))
        continue;
      // A Cancel in 案内6 returns to 案内2 even when 案内2 was answered No.
      if (hide(guide6, d.showMoonPhase)) break;
    }
    // No restarts the outer loop, which resets all five options and asks the paper box again.
    if (DisplayConfirmation(dialogs, d) == MsgResult::Yes) return QuestionOutcome::Print;
  }
}

void BeginMonthGridPage(AppContext& ctx, DrawingSurface& surface, bool printer, const QuestionLines& lines) {
  AppState& st = ctx.state;
  // The month is read before any box is shown, so the questions cannot change it.
  ReadChosenMonth(st);
  if (printer) {
    // End leaves the three flags at 0, because each cycle cleared them before 案内1.
    if (DisplayQuestions(ctx.dialogs, st.display, lines) == QuestionOutcome::End) CancelPage();
  } else {
    SetAll(st.display, 1);
  }
  // Runs on both paths. Only face, bold and italic change; the surface keeps its current font
  // size.
  surface.SetFontFace(st.settings.FontNameText(), st.settings.FontBoldValue(), st.settings.FontItalicValue());
}

}  // namespace tk
