#pragma once
// The questions asked before a month-grid page is printed: which moon and almanac
// items the day cells show, then a confirmation of the choice and of the paper the
// user has to pick in the print dialog (the program sets neither paper nor
// orientation). Shared by the landscape and three-month printers; a family supplies
// only the paper line and the orientation line of the confirmation.

#include <QString>

#include "app/app_state.h"
#include "render/common/dialogs.h"

namespace tk {

class DrawingSurface;

// The two confirmation lines a page family supplies.
struct QuestionLines {
  QString paperLine;
  QString orientationLine;
};

// "印刷用紙は「A4 横使い」です" / "　印刷の向き「横(ヨコ)」★★注意★★"
const QuestionLines& LandscapeQuestionLines();
// "印刷用紙は「A4 縦使い」です" / "　印刷の向き「縦(タテ)」★★注意★★"
const QuestionLines& ThreeMonthQuestionLines();

enum class QuestionOutcome { Print, End };

// Runs the boxes 案内1 to 案内4 and 確認・注意 and sets showMoonPhase, showMoonAge and
// showAlmanacText. Cancel in 案内2 to 案内4 and No in the confirmation start over with
// all three flags 0; only Cancel in 案内1 ends (End, the flags all 0). Print means the
// user confirmed, and the flags hold the confirmed choice.
QuestionOutcome DisplayQuestions(Dialogs& dialogs, DisplayOptions& display, const QuestionLines& lines);

// The start of a month-grid page (landscape and three-month): the month read again
// from the main window; on the printer the questions (Cancel at the first cancels the
// page), on the preview every item shown (the three flags set to 1, and left so);
// then the print font's face, bold and italic on the surface.
void BeginMonthGridPage(AppContext& ctx, DrawingSurface& surface, bool printer, const QuestionLines& lines);

// The confirmation box; Yes or No.
MsgResult DisplayConfirmation(Dialogs& dialogs, const DisplayOptions& display, const QuestionLines& lines);

// The text of the confirmation box, lines joined by "\n".
QString DisplayConfirmationText(const DisplayOptions& display, const QuestionLines& lines);

// ---- day lists ---------------------------------------------------------------

// The day lists' questions: the paper (印刷用紙選択: Yes A4, No the tall sheet), then
// 案内2 (show the almanac items at all) and, after Yes there, 案内3 to 案内5 (hide the
// lunisolar date, the moon age, the rokuyō and solar terms), then 案内6 (hide the moon
// picture), then the confirmation. All five options start at 0; Cancel in the first two
// boxes ends (End), Cancel in 案内3 to 案内6 goes back to 案内2 keeping what was set, and
// No in the confirmation starts over from the paper box with everything 0.
QuestionOutcome PaperAndDisplayQuestions(Dialogs& dialogs, DisplayOptions& display);

// The day lists' confirmation box "確認・注意" (Yes or No): the four items and the
// printer settings for A4 (paperType 0) or for the tall sheet.
MsgResult DisplayConfirmation(Dialogs& dialogs, const DisplayOptions& display);
QString DayListConfirmationText(const DisplayOptions& display);

}  // namespace tk
