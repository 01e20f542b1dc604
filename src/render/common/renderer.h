#pragma once
// The frame every page renderer runs in: a stop on the first failure, the print
// dialog rule, the strict margin reading, and what becomes of a stopped job.

#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/app_state.h"

namespace tk {

class DrawingSurface;

// Thrown inside a renderer to end it at once.
struct RenderStop : std::exception {
  enum class Cause { UserCancel, Failure };
  Cause cause;
  QString reason;  // for a failure: what to tell the user (the file or box at fault)
  RenderStop(Cause c, QString r) : cause(c), reason(std::move(r)) {}
  const char* what() const noexcept override { return "render stopped"; }
};

[[noreturn]] void StopPage(const QString& reason);
[[noreturn]] void CancelPage();

// Reasons told to the user.
QString MarginReason();                       // "余白の値が数値ではありません"
QString FileReason(const QString& fileName);  // "<file> を読めません"
QString FontSizeReason();                     // "印刷フォントの大きさが正しくありません"
QString PrinterReason();                      // "プリンタに送れませんでした"
// "<file> に書き込めませんでした", no folder; with the system's or the file layer's
// reason after it in brackets, where there is one.
QString WriteReason(const QString& path, const QString& reason = QString());

// Whether pages can be drawn at this print size: a number above 0 that a 32-bit
// float holds. Every print job and preview checks it before anything is asked or drawn.
bool PrintSizeUsable(double size);

// A margin box's text read strictly as millimetres; anything that is not a finite
// number stops the page.
double ReadMargin(const QString& text);
// The kept copy of a margin box: unset reads as 0, any other text as a margin box.
double ReadKeptMargin(const std::optional<QString>& copy);

// The main window's year and month again: calendarYear and calendarMonth read
// leniently, the texts in the number-to-text form with the sign blank (" 2024", " 3").
void ReadChosenMonth(AppState& st);

// Loads both holiday files into the tables; a file that cannot be read stops the page.
void LoadHolidayTablesOrStop(AppState& st);

// ComputeMonthInfo for the calendar selection; a month the arithmetic does not take
// stops the page.
int ComputeMonthOrStop(AppState& st);

// The start of a month page: character units, black, both holiday files loaded, the
// month worked out, hScale 1. Returns the days in the month.
int BeginMonthPage(AppState& st, DrawingSurface& surface);

// Opens the print dialog; a Cancel cancels the page.
void ShowPrintDialogOrStop(AppContext& ctx);

// Sends the printer's open page; a printer that refuses it, or a file that cannot be
// written whole, stops the job.
void EndPrinterDocument(AppContext& ctx);

// Runs the renderers of one print job in order, one page. The first stop ends the
// job: whatever was drawn for it is discarded, and a failure (not the user's own
// Cancel) is told in one message box. Returns true when the job ran to its end.
// While a page is being drawn (state.rendering) it runs nothing and returns false:
// callers put a command that arrives meanwhile off until the page is done.
bool RunPrinterJob(AppContext& ctx, const std::vector<std::function<void(AppContext&)>>& renderers);

// Runs the preview renderers in order on the canvas. A stop ends the renderer that
// met it; the next one still runs. Returns the first failure's reason, if any.
// Like RunPrinterJob it runs nothing while a page is being drawn.
std::optional<QString> RunPreviewRenderers(AppContext& ctx,
                                           const std::vector<std::function<void(AppContext&)>>& renderers);

// Text of the box that tells the user a print stopped.
QString PrintStoppedText(const QString& reason);
QString PreviewStoppedText(const QString& reason);
inline const QString kNoticeTitle = QStringLiteral("お知らせ");

}  // namespace tk
