/*
 * Runs page renderers for print jobs and previews, and gives them helpers that end a page early. A
 * renderer stops by throwing RenderStop through StopPage or CancelPage, and RunGuarded turns any
 * other exception into a Failure stop. RunPrinterJob ends the whole job at the first stop and
 * drops the pending page. RunPreviewRenderers goes on with the next renderer and keeps only the
 * first failure's reason. Both share the state's rendering flag through BusyScope, so a run asked
 * for during drawing returns at once.
 */
#include "render/common/renderer.h"

#include <QDebug>
#include <QFileInfo>

#include "app/numbers.h"
#include "render/common/dialogs.h"
#include "render/common/drawing_surface.h"
#include "render/common/surfaces.h"

namespace tk {

namespace {

// Marks the state busy while a page is drawn.
struct BusyScope {
  AppState& st;
  bool was;
  // Saving the earlier value and restoring it in the destructor keeps the flag right even when the
  // scope is left by a RenderStop.
  explicit BusyScope(AppState& s) : st(s), was(s.rendering) { st.rendering = true; }
  ~BusyScope() { st.rendering = was; }
};

// Runs one renderer; any failure becomes a RenderStop.
void RunGuarded(AppContext& ctx, const std::function<void(AppContext&)>& renderer) {
  try {
    renderer(ctx);
  } catch (const RenderStop&) {
    throw;
  } catch (const HolidayFileError& e) {
    throw RenderStop(RenderStop::Cause::Failure, FileReason(e.fileName));
  } catch (const std::exception& e) {
    throw RenderStop(RenderStop::Cause::Failure, QString::fromUtf8(e.what()));
  } catch (...) {
    throw RenderStop(RenderStop::Cause::Failure, QStringLiteral("描画中にエラーが起きました"));
  }
}

}  // namespace

void StopPage(const QString& reason) { throw RenderStop(RenderStop::Cause::Failure, reason); }
void CancelPage() { throw RenderStop(RenderStop::Cause::UserCancel, QString()); }

QString MarginReason() { return QStringLiteral("余白の値が数値ではありません"); }
QString FileReason(const QString& fileName) { return fileName + QStringLiteral(" を読めません"); }
QString FontSizeReason() { return QStringLiteral("印刷フォントの大きさが正しくありません"); }
QString PrinterReason() { return QStringLiteral("プリンタに送れませんでした"); }
QString WriteReason(const QString& path, const QString& reason) {
  const QString text = QFileInfo(path).fileName() + QStringLiteral(" に書き込めませんでした");
  return reason.isEmpty() ? text : text + u'(' + reason + u')';
}

// The size is tested again after narrowing to float, so a tiny positive double that becomes 0 in
// single precision is refused.
bool PrintSizeUsable(double size) { return FitsSingle(size) && float(size) > 0; }

namespace {

// Every page derives its sizes from the print size: one that cannot be printed stops
// the job before any question or drawing.
bool PagesCanBeDrawn(const AppState& st) { return PrintSizeUsable(st.settings.fontSize.AsNumber()); }

}  // namespace

double ReadMargin(const QString& text) {
  auto v = ReadStrict(text);
  // StopPage throws, so the dereference below is reached only with a value.
  if (!v) StopPage(MarginReason());
  return *v;
}

double ReadKeptMargin(const std::optional<QString>& copy) { return copy ? ReadMargin(*copy) : 0.0; }

void ReadChosenMonth(AppState& st) {
  CalendarSelection& sel = st.selection;
  sel.calendarYear = ReadLenient(st.boxes.form1Text1);
  // The month is kept in single precision and its text made by the single-precision form.
  sel.calendarMonth = float(ReadLenient(st.boxes.form1Text2));
  sel.yearText = SignedText(sel.calendarYear);
  sel.monthText = SignedTextSingle(sel.calendarMonth);
}

void LoadHolidayTablesOrStop(AppState& st) {
  try {
    LoadHolidayTables(st.holidays);
  } catch (const HolidayFileError& e) {
    StopPage(FileReason(e.fileName));
  }
}

int ComputeMonthOrStop(AppState& st) {
  try {
    return ComputeMonthInfo(st.month, st.selection.calendarYear, st.selection.calendarMonth);
  } catch (const std::exception&) {
    // StopPage never returns, so no value is needed after it.
    StopPage(QStringLiteral("年月が正しくありません"));
  }
}

int BeginMonthPage(AppState& st, DrawingSurface& surface) {
  surface.SetCharacterUnits();
  surface.SetForeColour(ColourBlack);
  LoadHolidayTablesOrStop(st);
  const int days = ComputeMonthOrStop(st);
  // Reset on each month page, so a scale left in the shared state by an earlier page does not
  // carry over.
  st.origin.hScale = 1;
  return days;
}

void ShowPrintDialogOrStop(AppContext& ctx) {
  // A false from the dialog becomes a UserCancel stop, which RunPrinterJob drops without a
  // message.
  if (!ctx.printer.ShowPrintDialog(ctx.dialogs)) CancelPage();
}

void EndPrinterDocument(AppContext& ctx) {
  QString why;
  if (!ctx.printer.EndDocument(&why)) StopPage(why);
}

QString PrintStoppedText(const QString& reason) {
  return QStringLiteral("印刷しませんでした") + u'\n' + reason;
}

QString PreviewStoppedText(const QString& reason) {
  return QStringLiteral("プレビューを描けませんでした") + u'\n' + reason;
}

bool RunPrinterJob(AppContext& ctx, const std::vector<std::function<void(AppContext&)>>& renderers) {
  // One page at a time: a job asked for while another draws would drop its page.
  if (ctx.state.rendering) return false;
  BusyScope busy(ctx.state);
  // A job starts on a clean sheet: nothing of an earlier job is ever left open.
  ctx.printer.DiscardPage();
  try {
    // Checked inside the try, so a bad size is told in the same message box as any other failure.
    if (!PagesCanBeDrawn(ctx.state)) StopPage(FontSizeReason());
    for (const auto& r : renderers) RunGuarded(ctx, r);
    // Nothing is sent when no renderer drew anything.
    if (ctx.printer.HasPendingPage()) EndPrinterDocument(ctx);
    return true;
  } catch (const RenderStop& stop) {
    // The page is dropped on every stop, a cancel included.
    ctx.printer.DiscardPage();
    if (stop.cause == RenderStop::Cause::Failure)
      ctx.dialogs.Message(kNoticeTitle, PrintStoppedText(stop.reason), MsgButtons::Ok, MsgIcon::Warning,
                          MsgResult::Ok);
    return false;
  }
}

std::optional<QString> RunPreviewRenderers(AppContext& ctx,
                                           const std::vector<std::function<void(AppContext&)>>& renderers) {
  if (ctx.state.rendering) return std::nullopt;
  BusyScope busy(ctx.state);
  // Here the reason is returned to the caller rather than shown in a box.
  if (!PagesCanBeDrawn(ctx.state)) return FontSizeReason();
  std::optional<QString> first;
  for (const auto& r : renderers) {
    try {
      RunGuarded(ctx, r);
    } catch (const RenderStop& stop) {
      // A cancel, and any failure after the first, is ignored, and the remaining renderers still
      // run.
      if (stop.cause == RenderStop::Cause::Failure && !first) first = stop.reason;
    }
  }
  return first;
}

}  // namespace tk
