// The day-list renderers as the print window and the preview run them: questions,
// print dialog and font order, failures, PDFs read back on both papers, the preview
// canvas, one page at a time, and the layouts live in the print window.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPageSize>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>
#include <set>

#include "app/application.h"
#include "app/main_window.h"
#include "preview/preview_window.h"
#include "printwindow/print_window.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/portrait/portrait_page.h"
#include "test_support.h"

namespace tk {
namespace {

// Runs each portrait renderer pair on a test::Rig and checks what it records. RunPrinterJob and
// RunPreviewRenderers feed the rig's scripted dialogs from queued answers. The recording printer
// and canvas keep draw-op lists, and rig.state keeps the display options a run leaves behind.
// kTwins pairs each template number with its print and preview renderer so that loops cover all
// six. Tests judge the dialogs shown, page counts, ops, and PDF text and word positions read back
// from out.pdf. Each test makes its own test::WorkDir and copies in only the data files its case
// needs, so a missing file is part of the setup.
constexpr MsgResult Y = MsgResult::Yes;
constexpr MsgResult N = MsgResult::No;
constexpr MsgResult C = MsgResult::Cancel;

using Renderer = void (*)(AppContext&);

// Tests index kTwins by position as well as by template number: kTwins[0], [2] and [4] are
// templates 5, 7 and 9, and PortraitTwins pairs kTwins[i] with expect[i], so reordering the table
// breaks them.
struct Twin {
  int templateNo;
  Renderer print, preview;
};
const Twin kTwins[] = {
    {5, PrintPortraitSatRed, PreviewPortraitSatRed},
    {6, PrintPortraitSatBlue, PreviewPortraitSatBlue},
    {7, PrintPortraitShadeSatHol, PreviewPortraitShadeSatHol},
    {8, PrintPortraitShadeHol, PreviewPortraitShadeHol},
    {9, PrintPortraitMarkSatHol, PreviewPortraitMarkSatHol},
    {10, PrintPortraitMarkHol, PreviewPortraitMarkHol},
};

// Every item shown, on A4 (Yes) or on the tall sheet (No).
std::vector<MsgResult> EverythingOn(bool tall) { return {tall ? N : Y, Y, N, N, N, N, Y}; }

// Defaults to March 2024 and passes the face "ＭＳ 明朝"; later tests expect this face on the preview
// canvas and, for templates other than 8 and 10, on the printer once the questions are answered.
void MonthAndSettings(AppState& st, int year = 2024, int month = 3) {
  test::PrintMonth(st, year, month, QStringLiteral("ＭＳ 明朝"), false);
}

using test::FindWord;
using test::PdfWords;
using test::Word;
using test::CountOps;

// Day number -> its text op (row texts at S − 1 = 14 points).
std::map<int, const DrawOp*> DayRows(const DisplayList& ops) { return test::DayNumbers(ops, 14); }

// A Cancel as the only answer, at the paper question, ends the job before any print dialog, leaves
// the printer on its default face, and writes no PDF.
TEST(PortraitPrint, CancelAtThePaperBoxPrintsNothing) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.display = DisplayOptions{1, 1, 1, 1, 1};
    rig.dialogs.answers = {C};
    EXPECT_FALSE(RunPrinterJob(rig.c(), {t.print}));
    EXPECT_EQ(rig.dialogs.Titles(), QStringList({"印刷用紙選択"}));
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    EXPECT_EQ(rig.printer->pagesPrinted(), 0);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    EXPECT_EQ(rig.printer->font().face, kDefaultPrintFace);
    const DisplayOptions& d = rig.state.display;
    // The five options were all set to 1 above; a zero sum is expected, showing the cancelled job
    // cleared them.
    EXPECT_EQ(d.paperType + d.showMoonPhase + d.showAlmanacText + d.showMoonAge + d.showLunarDate, 0);
    EXPECT_FALSE(dir.Exists("out.pdf"));
  }
}

TEST(PortraitPrint, TemplatesEightAndTenOpenThePrintDialogBeforeTheFont) {
  // A Cancel in the print dialog cancels silently; templates 8 and 10 have not set the
  // print font yet, the others have.
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state);
    // Four answers, paper first, are enough to reach the print dialog for every template;
    // printAnswers {false} then cancels that dialog.
    rig.dialogs.answers = {Y, N, N, Y};
    rig.dialogs.printAnswers = {false};
    EXPECT_FALSE(RunPrinterJob(rig.c(), {t.print}));
    EXPECT_EQ(rig.dialogs.printDialogs, 1);
    EXPECT_EQ(test::NoticeText(rig.dialogs), QString());
    EXPECT_EQ(rig.printer->pagesPrinted(), 0);
    // Only templates 8 and 10 are expected to still hold the default face when the print dialog is
    // cancelled.
    const bool dialogFirst = t.templateNo == 8 || t.templateNo == 10;
    EXPECT_EQ(rig.printer->font().face, dialogFirst ? kDefaultPrintFace : QStringLiteral("ＭＳ 明朝"));
  }
}

// Each case runs template 9's printer renderer and must end with one warning notice whose text is
// PrintStoppedText of the case's reason, with nothing printed.
TEST(PortraitPrint, FailuresDropTheWholeJobAndAreTold) {
  struct Case {
    const char* name;
    bool almanacFile;
    const char* topMargin;
    std::vector<MsgResult> answers;
    QString reason;
  };
  const Case cases[] = {
      {"lunisolar date without the almanac file", false, "0", {Y, Y, N, Y, Y, Y, Y}, "YMDSEKROK.txt を読めません"},
      {"a top margin that is no number", true, "1,5", EverythingOn(false), "余白の値が数値ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorkDir dir;
    // Only the margin case gets the almanac file, so the first case fails on reading it.
    if (c.almanacFile) dir.CopyData("YMDSEKROK.txt");
    test::Rig rig;
    MonthAndSettings(rig.state);
    // "1,5" uses a comma, which the margin check is expected to reject as not a number.
    rig.state.boxes.form6Text1 = c.topMargin;
    rig.dialogs.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintPortraitMarkSatHol}));
    EXPECT_EQ(test::NoticeText(rig.dialogs), PrintStoppedText(c.reason));
    EXPECT_EQ(rig.dialogs.shown.back().icon, MsgIcon::Warning);
    test::ExpectNothingPrinted(rig, dir);
  }

  // The moon alone needs no almanac file.
  test::WorkDir dir;
  // No data file at all: with answers N, N, N, Y, template 8 still prints one page with 31 day
  // rows and arcs for the moon.
  test::Rig rig;
  MonthAndSettings(rig.state);
  rig.dialogs.answers = {N, N, N, Y};
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintPortraitShadeHol}));
  EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  EXPECT_EQ(DayRows(rig.printer->lastPage()).size(), 31u);
  EXPECT_GT(CountOps(rig.printer->lastPage(), DrawOp::Kind::Arc), 0u);
}

// Templates 5, 7 and 9 of March 2024 with every item, printed on A4 and on the tall
// sheet and read back.
TEST(PortraitPrint, March2024ToPdfOnBothPapers) {
  for (const Twin& t : {kTwins[0], kTwins[2], kTwins[4]}) {
    for (bool tall : {false, true}) {
      SCOPED_TRACE(testing::Message() << t.templateNo << (tall ? " tall" : " A4"));
      test::WorkDir dir;
      dir.CopyData("Saizitsu.dat");
      dir.CopyData("YMDSEKROK.txt");
      test::Rig rig;
      // A 210 × 320 mm sheet is 595.28 × 907.09 points (320 / 25.4 × 72), hence "595 x 907" below;
      // A4's 297 mm gives 841.89, which the reader may show as 841 or 842.
      if (tall) rig.qprinter.setPageSize(QPageSize(QSizeF(210, 320), QPageSize::Millimeter));
      MonthAndSettings(rig.state);
      const auto answers = EverythingOn(tall);
      rig.dialogs.answers.assign(answers.begin(), answers.end());
      ASSERT_TRUE(RunPrinterJob(rig.c(), {t.print}));
      // The first answer picks the paper: N, for the tall sheet, is expected to leave paperType 1.
      EXPECT_EQ(rig.state.display.paperType, tall ? 1 : 0);

      const QString pdf = dir.file("out.pdf");
      const QString info = test::PdfInfo(pdf);
      EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
      EXPECT_TRUE(info.contains(QRegularExpression(tall ? "Page size:\\s+595(\\.\\d+)? x 907" : "Page size:\\s+595(\\.\\d+)? x 84[12]")))
          << info.toStdString();
      const QString text = test::PdfText(pdf);
      EXPECT_TRUE(text.contains(QRegularExpression("2024\\s*年\\s*3\\s*月"))) << text.toStdString();
      EXPECT_TRUE(text.contains(QRegularExpression("2024\\.3"))) << text.toStdString();

      // 31 day rows, one row pitch apart (1.8 or 2 sixths of an inch).
      const auto words = PdfWords(pdf);
      std::map<int, const Word*> days;
      for (const Word& w : words) {
        bool ok = false;
        const int n = w.text.toInt(&ok);
        // For each number from 1 to 31, the leftmost word (smallest x1) is kept as the day number,
        // so the same digits appearing further right on the page do not replace it.
        if (ok && n >= 1 && n <= 31 && (!days.count(n) || w.x1 < days[n]->x1)) days[n] = &w;
      }
      ASSERT_EQ(days.size(), 31u);
      // A sixth of an inch is 12 points, so rows are expected 1.8 × 12 = 21.6 points apart on A4
      // and 24 points apart on the tall sheet, within 0.6.
      const double pitch = (tall ? 2.0 : 1.8) * 12;
      for (int d = 2; d <= 31; ++d) EXPECT_NEAR(days[d]->y2 - days[d - 1]->y2, pitch, 0.6) << d;
      // 春分, the rokuyō and the lunisolar date of the 20th on its row, right of its number.
      const Word* twenty = days[20];
      for (const char* item : {"春分", "赤口", "旧2月11日"}) {
        SCOPED_TRACE(item);
        size_t onRow = 0;
        for (const Word& w : words)
          if (w.text == QString::fromUtf8(item) && std::abs(w.cy() - twenty->cy()) < pitch / 2 && w.x1 > twenty->x2)
            ++onRow;
        EXPECT_EQ(onRow, 1u);
      }
      // A weekday name on every row.
      size_t weekdays = 0;
      for (const Word& w : words)
        for (const char* name : {"日", "月", "火", "水", "木", "金", "土"}) weekdays += w.text == QString::fromUtf8(name);
      EXPECT_GE(weekdays, 31u);
    }
  }
}

TEST(PortraitPreview, EveryPreviewDrawsTheA4FormWithEveryItemAndAsksNothing) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  for (const Twin& t : kTwins) {
    SCOPED_TRACE(t.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state);
    // The preview must put these options back to A4 with every item shown, without asking any
    // question.
    rig.state.display = DisplayOptions{0, 0, 0, 0, 1};  // left by a tall print that hid everything
    rig.canvas->ClearWhite();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), {t.preview}), std::nullopt);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    const DisplayOptions& d = rig.state.display;
    EXPECT_EQ(d.paperType, 0);
    EXPECT_EQ(d.showMoonPhase, 1);
    EXPECT_EQ(d.showAlmanacText, 1);
    EXPECT_EQ(d.showMoonAge, 1);
    EXPECT_EQ(d.showLunarDate, 1);
    EXPECT_EQ(rig.canvas->units(), DrawingSurface::Units::Cells);
    EXPECT_EQ(rig.canvas->font().face, QStringLiteral("ＭＳ 明朝"));

    const DisplayList& ops = rig.canvas->ops();
    const auto rows = DayRows(ops);
    ASSERT_EQ(rows.size(), 31u);
    const double Y = rig.state.origin.originY;
    const double markLift = 0;  // the A4 form: no tall-sheet lift
    // With markLift 0, the 10th's row is expected at originY + 18 + 3.95 − 0.8660, which is about
    // originY + 21.084.
    EXPECT_NEAR(rows.at(10)->row(), Y + 18 + 3.95 - markLift - std::sqrt(0.75), 1e-4);
    // Each moon has the page's box and the picture's own outline: 62 boxes 3.2 × 1.6,
    // centred on L + 80 and 1.8 d + 3.6.
    size_t small = 0;
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Kind::Box && std::abs(op.col2() - op.col() - 3.2) < 1e-4) {
        ++small;
        EXPECT_NEAR((op.col() + op.col2()) / 2, rig.state.origin.lineOriginX + 80, 1e-4);
      }
    EXPECT_EQ(small, 62u);
    bool lunar = false, sekki = false;
    for (const DrawOp& op : ops) {
      lunar |= op.text == "旧2月11日";
      sekki |= op.text == "春分";
    }
    EXPECT_TRUE(lunar && sekki);
    // Dotted strips are expected only from templates 7 and 8.
    EXPECT_EQ(CountOps(ops, DrawOp::Kind::Dots) > 0, t.templateNo == 7 || t.templateNo == 8);

    // The image shows the page; drawing it again gives the same image.
    const QImage first = rig.canvas->Image().copy();
    int dark = 0;
    // Every third pixel in each direction is sampled, and more than 300 of those samples must be
    // dark.
    for (int y = 0; y < first.height(); y += 3)
      for (int x = 0; x < first.width(); x += 3) dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 300);
    rig.canvas->ClearWhite();
    RunPreviewRenderers(rig.c(), {t.preview});
    EXPECT_EQ(rig.canvas->Image(), first);
  }
}

TEST(PortraitPreview, WithoutTheAlmanacFileStopsAtTheFirstRowsItems) {
  test::WorkDir dir;
  test::Rig rig;
  MonthAndSettings(rig.state);
  rig.canvas->ClearWhite();
  // Without the almanac file, the preview returns the reason instead of showing a notice; the rows
  // and strips are already drawn, but only the first moon box is.
  EXPECT_EQ(RunPreviewRenderers(rig.c(), {PreviewPortraitShadeSatHol}),
            std::optional<QString>("YMDSEKROK.txt を読めません"));
  const DisplayList& ops = rig.canvas->ops();
  EXPECT_EQ(DayRows(ops).size(), 31u);
  EXPECT_GT(CountOps(ops, DrawOp::Kind::Dots), 0u);
  size_t small = 0;
  for (const DrawOp& op : ops) small += op.kind == DrawOp::Kind::Box && std::abs(op.col2() - op.col() - 3.2) < 1e-4;
  EXPECT_EQ(small, 1u);  // the first moon box; no picture, no column rules, no footer
  EXPECT_TRUE(rig.dialogs.shown.empty());
}

TEST(PortraitTwins, PrinterAndPreviewMarkTheRowsAlike) {
  // January 2023: the 1st (a Sunday) and the 2nd national holidays, the 7th (the first
  // Saturday) special, the 14th an ordinary Saturday.
  test::WorkDir dir;
  test::WriteHolidays(dir, "Saizitsu.dat", {{2023, 1, 1}, {2023, 1, 2}});
  test::WriteHolidays(dir, "Kyuzitsu.dat", {{2023, 1, 7}});
  dir.CopyData("YMDSEKROK.txt");
  struct Expect {
    Colour first, second, seventh, fourteenth;
    const char *markFirst, *markSeventh, *markFourteenth;
    size_t strips;  // Sundays 1 8 15 22 29, Saturdays 7 14 21 28, the 2nd
  };
  // Single letters keep the expectation table aligned; each row of expect matches kTwins at the
  // same index.
  const Colour R = ColourRed, B = ColourBlue, K = ColourBlack, O = ColourOrange, M = ColourMagenta;
  const Expect expect[] = {
      {R, M, O, R, nullptr, nullptr, nullptr, 0}, {R, M, O, B, nullptr, nullptr, nullptr, 0},
      {K, K, K, K, nullptr, nullptr, nullptr, 10}, {K, K, K, K, nullptr, nullptr, nullptr, 7},
      {K, K, K, K, "●", "●", "●", 0},             {K, K, K, K, "●", "■", " ", 0},
  };
  for (size_t i = 0; i < 6; ++i) {
    const Twin& t = kTwins[i];
    const Expect& e = expect[i];
    SCOPED_TRACE(t.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state, 2023, 1);
    rig.dialogs.answers = {Y, Y, N, N, N, N, Y};
    // Printing and then previewing on the same rig lets one set of expectations run over both op
    // lists.
    ASSERT_TRUE(RunPrinterJob(rig.c(), {t.print}));
    rig.canvas->ClearWhite();
    ASSERT_EQ(RunPreviewRenderers(rig.c(), {t.preview}), std::nullopt);
    for (const DisplayList* ops : {&rig.printer->lastPage(), &rig.canvas->ops()}) {
      const auto rows = DayRows(*ops);
      ASSERT_EQ(rows.size(), 31u);
      EXPECT_EQ(rows.at(1)->colour, e.first);
      EXPECT_EQ(rows.at(2)->colour, e.second);
      EXPECT_EQ(rows.at(7)->colour, e.seventh);
      EXPECT_EQ(rows.at(14)->colour, e.fourteenth);
      EXPECT_EQ(rows.at(3)->colour, ColourBlack);
      // The mark is the text just before the number.
      auto markOf = [&](int d) {
        const DrawOp* number = rows.at(d);
        // Steps back one op from the number, which relies on the list holding ops next to each
        // other in draw order.
        return (number - 1)->text;
      };
      if (e.markFirst) {
        EXPECT_EQ(markOf(1), QString::fromUtf8(e.markFirst));
        EXPECT_EQ(markOf(7), QString::fromUtf8(e.markSeventh));
        EXPECT_EQ(markOf(14), QString::fromUtf8(e.markFourteenth));
        // In templates 9 and 10, the 2nd is expected to carry "■".
        EXPECT_EQ(markOf(2), QStringLiteral("■"));
      }
      EXPECT_EQ(CountOps(*ops, DrawOp::Kind::Dots), e.strips);
    }
    // Printer and canvas draw the same texts in the same colours.
    QStringList printed, previewed;
    for (const DrawOp& op : rig.printer->lastPage())
      if (op.kind == DrawOp::Kind::Text) printed << op.text + QString::number(op.colour);
    for (const DrawOp& op : rig.canvas->ops())
      if (op.kind == DrawOp::Kind::Text) previewed << op.text + QString::number(op.colour);
    EXPECT_EQ(printed, previewed);
  }
}

TEST(PortraitOnePageAtATime, TimersRunMidPageButNoSecondPageStarts) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  test::Rig rig;
  MonthAndSettings(rig.state);
  int fired = 0;
  // The start values differ from the expected results, so the checks fail if the timer never ran
  // the nested calls.
  bool printed = true;
  std::optional<QString> previewed = QStringLiteral("not run");
  size_t opsAtTick = 0;
  // A zero-delay timer runs only once the event loop is reached; it is expected to fire during the
  // outer preview, while rendering is true.
  QTimer::singleShot(0, [&] {
    ++fired;
    opsAtTick = rig.canvas->ops().size();
    EXPECT_TRUE(rig.state.rendering);
    printed = RunPrinterJob(rig.c(), {PrintPortraitSatRed});
    previewed = RunPreviewRenderers(rig.c(), {PreviewPortraitMarkHol});
  });
  rig.canvas->ClearWhite();
  EXPECT_EQ(RunPreviewRenderers(rig.c(), {PreviewPortraitSatBlue}), std::nullopt);
  EXPECT_EQ(fired, 1);
  // More than 93 ops already recorded when the timer fired shows that it ran mid-page, after the
  // rows and frame were drawn.
  EXPECT_GT(opsAtTick, 31u * 3);  // the rows and the frame were drawn
  // The nested print returns false and opens no dialog; the nested preview returns nullopt, and
  // afterwards the canvas still holds one page of 31 rows.
  EXPECT_FALSE(printed);
  EXPECT_EQ(previewed, std::nullopt);
  EXPECT_TRUE(rig.dialogs.shown.empty());  // the refused print asked nothing
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  EXPECT_FALSE(rig.state.rendering);
  EXPECT_EQ(DayRows(rig.canvas->ops()).size(), 31u);
}

// The six layouts of "A4縦タイプ" in the print window: preview and print.
TEST(PortraitLayouts, PreviewAndPrintFromThePrintWindow) {
  test::WorkDir dir;
  for (const char* f : {"Saizitsu.dat", "Kyuzitsu.dat", "Formdata.dat", "GUIDE.bmp", "YMDSEKROK.txt"})
    dir.CopyData(QString::fromLatin1(f));
  ScriptedDialogs dialogs;
  // The print window writes to this HighResolution A4 portrait PDF through the application's own
  // printer.
  QPrinter qprinter(QPrinter::HighResolution);
  qprinter.setOutputFormat(QPrinter::PdfFormat);
  qprinter.setOutputFileName(dir.file("print.pdf"));
  qprinter.setPageSize(QPageSize(QPageSize::A4));
  qprinter.setPageOrientation(QPageLayout::Portrait);
  Application app(dialogs, qprinter);
  // A no-op quit keeps the application running through all six layouts.
  app.quit = [] {};
  app.form1().text1()->setText("2024");
  app.form1().text2()->setText("3");
  app.form1().Command3Click();
  int pages = 0;
  for (int index = 1; index <= 6; ++index) {
    SCOPED_TRACE(index);
    // Layouts 1 to 6 of PNT2 are expected to map to templates 5 to 10 and to be live under the
    // title "A4縦タイプ".
    const LayoutRow* row = FindLayout(MenuGroup::PNT2, index);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->templateNo, 4 + index);
    EXPECT_TRUE(row->live());
    EXPECT_EQ(MenuTitle(row->group), "A4縦タイプ");
    app.form5().LayoutClick(row->group, index);
    EXPECT_EQ(app.state.templateNo, row->templateNo);
    EXPECT_TRUE(app.form5().pictureButton(row->button)->isVisible());

    dialogs.shown.clear();
    // The preview from the print window must ask nothing and show form6 with more than 500 pixels
    // darker than 160.
    app.form5().Command13Click();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(app.form6().isVisible());
    int dark = 0;
    const QImage& shown = app.form6().picture1()->image();
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) dark += qGray(shown.pixel(x, y)) < 160;
    EXPECT_GT(dark, 500);
    app.form6().Command1Click();

    // Removing the file first means Exists below proves that this iteration wrote it.
    QFile::remove(dir.file("print.pdf"));
    dialogs.answers = {Y, Y, N, N, N, N, Y};
    app.form5().pictureButton(row->button)->click();
    // The page count is cumulative across the loop, so each layout must add exactly one page.
    EXPECT_EQ(app.printer.pagesPrinted(), ++pages);
    EXPECT_TRUE(dir.Exists("print.pdf"));
    EXPECT_EQ(DayRows(app.printer.lastPage()).size(), 31u);
  }
}

}  // namespace
}  // namespace tk
