#include "render/common/display_questions.h"

#include <QStringList>

#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"

namespace tk {

namespace {

QString Joined(std::initializer_list<const char16_t*> lines) {
  QStringList out;
  for (const char16_t* line : lines) out << QString::fromUtf16(line);
  return out.join(u'\n');
}

// A box with Yes, No and Cancel; the close button and Escape count as Cancel.
MsgResult Ask(Dialogs& dialogs, const QString& title, const QString& text) {
  const MsgResult r = dialogs.Message(title, text, MsgButtons::YesNoCancel, MsgIcon::None, MsgResult::Yes);
  return r == MsgResult::Yes || r == MsgResult::No ? r : MsgResult::Cancel;
}

QString Status(int flag) { return flag == 1 ? QStringLiteral("表示") : QStringLiteral("非表示"); }

void SetAll(DisplayOptions& d, int v) {
  d.showAlmanacText = v;
  d.showMoonAge = v;
  d.showMoonPhase = v;
}

}  // namespace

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
  return r == MsgResult::Yes ? MsgResult::Yes : MsgResult::No;
}

QuestionOutcome DisplayQuestions(Dialogs& dialogs, DisplayOptions& d, const QuestionLines& lines) {
  static const QString guide1 = Joined({
      u"カレンダに月の満欠け・月齢と旧暦月日・六曜・節気・雑節を表示できます",
      u"表示しますか(未設定期間では表示されません)",
      u"<旧暦月日・六曜・節気・雑節 設定期間=2020年1月\uFF5E2029年12月>",
      u"<祝日\uFF65振替休日 設定期間=2020年1月\uFF5E2029年12月>",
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
    if (a1 == MsgResult::Yes) {
      SetAll(d, 1);
      const MsgResult a2 = Ask(dialogs, QStringLiteral("案内2"), guide2);
      if (a2 == MsgResult::Cancel) continue;
      if (a2 == MsgResult::Yes) d.showMoonAge = 0;
    }

    const MsgResult a3 = Ask(dialogs, QStringLiteral("案内3"), guide3);
    if (a3 == MsgResult::Cancel) continue;
    d.showAlmanacText = a3 == MsgResult::Yes ? 0 : 1;

    const MsgResult a4 = Ask(dialogs, QStringLiteral("案内4"), guide4);
    if (a4 == MsgResult::Cancel) continue;
    d.showMoonPhase = a4 == MsgResult::Yes ? 0 : 1;

    if (DisplayConfirmation(dialogs, d, lines) == MsgResult::Yes) return QuestionOutcome::Print;
  }
}

void BeginMonthGridPage(AppContext& ctx, DrawingSurface& surface, bool printer, const QuestionLines& lines) {
  AppState& st = ctx.state;
  ReadChosenMonth(st);
  if (printer) {
    if (DisplayQuestions(ctx.dialogs, st.display, lines) == QuestionOutcome::End) CancelPage();
  } else {
    SetAll(st.display, 1);
  }
  surface.SetFontFace(st.settings.FontNameText(), st.settings.FontBoldValue(), st.settings.FontItalicValue());
}

}  // namespace tk
