// The three-month renderers as the print window and the preview run them: one print
// job with the two small grids, questions and print dialog first, failures, a PDF
// read back, and the preview canvas with the margin copies.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>
#include <set>

#include "app/month.h"
#include "printwindow/layout_table.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/threemonth/threemonth_page.h"
#include "test_support.h"

namespace tk {
namespace {

constexpr MsgResult Y = MsgResult::Yes;
constexpr MsgResult N = MsgResult::No;
constexpr MsgResult C = MsgResult::Cancel;

using Renderer = void (*)(AppContext&);
constexpr Renderer kPrinters[] = {PrintThreeMonthSatRed, PrintThreeMonthSatBlue, PrintThreeMonthShadeSatHol,
                                  PrintThreeMonthShadeHol};

// The print command leaves the texts without the sign blank; the grids step from here.
void MonthAndSettings(AppState& st, int year = 2024, int month = 3) {
  test::PrintMonth(st, year, month, QStringLiteral("ＭＳ Ｐゴシック"), true);
}

using test::CountOps;
QString Notice(const ScriptedDialogs& d) { return test::NoticeText(d); }

// The titles of one page's month grids: texts joined per character row, for the rows
// the titles stand on.
QString TitleAt(const DisplayList& ops, double row, double fromCol, double toCol) {
  QString out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && std::abs(op.row() - row) < 1e-4 && op.col() >= fromCol && op.col() < toCol)
      out += op.text;
  return out;
}

TEST(ThreeMonthPrint, JobIsOneUnitWhateverStopsIt) {
  struct Case {
    const char* name;
    std::vector<MsgResult> answers;
    bool printDialogOk;
    bool almanacFile;
    std::optional<QString> keptLeft;
    QString liveTop;
    int printDialogs;
    QString reason;  // empty: the user's own Cancel, told by no box
  };
  const Case cases[] = {
      {"Cancel at the first question", {Y, N, C, C}, true, true, std::nullopt, "0", 0, ""},
      {"Cancel in the print dialog", {Y, N, N, N, Y}, false, true, std::nullopt, "0", 1, ""},
      {"a kept margin that is no number", {Y, N, N, N, Y}, true, true, QStringLiteral("abc"), "0", 1,
       "余白の値が数値ではありません"},
      {"an empty kept margin", {Y, Y, Y, Y, Y}, true, true, QString(), "0", 1, "余白の値が数値ではありません"},
      {"a margin box the grids cannot read", {Y, N, N, N, Y}, true, true, std::nullopt, "x", 1,
       "余白の値が数値ではありません"},
      {"almanac texts without the almanac file", {Y, N, N, N, Y}, true, false, std::nullopt, "0", 1,
       "YMDSEKROK.txt を読めません"},
  };
  for (const Case& c : cases) {
    for (Renderer renderer : kPrinters) {
      SCOPED_TRACE(c.name);
      test::WorkDir dir;
      dir.CopyData("Saizitsu.dat");
      if (c.almanacFile) dir.CopyData("YMDSEKROK.txt");
      test::Rig rig;
      MonthAndSettings(rig.state);
      rig.state.origin.marginLeftText = c.keptLeft;
      rig.state.boxes.form6Text1 = c.liveTop;
      rig.dialogs.answers.assign(c.answers.begin(), c.answers.end());
      rig.dialogs.printAnswers = {c.printDialogOk};
      EXPECT_FALSE(RunPrinterJob(rig.c(), {renderer}));
      EXPECT_EQ(rig.dialogs.printDialogs, c.printDialogs);
      EXPECT_EQ(Notice(rig.dialogs), c.reason.isEmpty() ? QString() : PrintStoppedText(c.reason));
      test::ExpectNothingPrinted(rig, dir);
      EXPECT_FALSE(rig.state.rendering);
      // The chosen month, not a neighbour, stays in the selection.
      EXPECT_EQ(rig.state.selection.calendarMonth, 3);
      EXPECT_EQ(rig.state.selection.monthText, " 3");
      // A later end of document has nothing to send.
      EXPECT_TRUE(rig.printer->EndDocument());
      EXPECT_EQ(rig.printer->pagesPrinted(), 0);
    }
  }
}

TEST(ThreeMonthPrint, QuestionsAndPrintDialogComeBeforeAnyDrawing) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  test::Rig rig;
  MonthAndSettings(rig.state);
  rig.dialogs.answers = {Y, N, N, N, Y};
  bool pendingAtDialog = true;
  size_t shownAtDialog = 0;
  rig.dialogs.onPrintDialog = [&](QPrinter&) {
    pendingAtDialog = rig.printer->HasPendingPage();
    shownAtDialog = rig.dialogs.shown.size();
  };
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintThreeMonthSatRed}));
  EXPECT_FALSE(pendingAtDialog);
  EXPECT_EQ(shownAtDialog, 5u);
  EXPECT_EQ(rig.dialogs.Titles(), QStringList({"案内1", "案内2", "案内3", "案内4", "確認・注意"}));
  const QString confirmation = rig.dialogs.shown.back().text;
  EXPECT_TRUE(confirmation.startsWith(QStringLiteral("印刷用紙は「A4 縦使い」です\n")));
  EXPECT_TRUE(confirmation.endsWith(QStringLiteral("\n　印刷の向き「縦(タテ)」★★注意★★")));
}

TEST(ThreeMonthPrint, OneJobSendsOnePageWithBothGridsAboveTheMonth) {
  // The small grids wrap the year in November and January.
  struct Case {
    int year, month;
    const char* previous;
    const char* page;
    const char* next;
    bool landscape;  // chosen in the print dialog: the grids take the landscape base
  };
  const Case cases[] = {
      {2024, 3, " 2024年 2月", " 2024年 3月", " 2024年 4月", false},
      {2024, 11, " 2024年 10月", " 2024年 11月", " 2024年 12月", false},
      {2025, 1, " 2024年 12月", " 2025年 1月", " 2025年 2月", false},
      {2024, 3, " 2024年 2月", " 2024年 3月", " 2024年 4月", true},
  };
  for (const Case& c : cases) {
    for (Renderer renderer : kPrinters) {
      SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << (c.landscape ? " landscape" : ""));
      test::WorkDir dir;
      dir.CopyData("Saizitsu.dat");
      dir.CopyData("YMDSEKROK.txt");
      test::Rig rig;
      MonthAndSettings(rig.state, c.year, c.month);
      rig.dialogs.answers = {Y, N, N, N, Y};
      rig.dialogs.onPrintDialog = [&](QPrinter&) { rig.SetLandscape(c.landscape); };
      ASSERT_TRUE(RunPrinterJob(rig.c(), {renderer}));
      EXPECT_EQ(rig.printer->pagesPrinted(), 1);
      EXPECT_FALSE(rig.printer->HasPendingPage());
      const DisplayList& page = rig.printer->lastPage();

      // Grids: titles 12 rows above their origin, centred about 17.3 and 66.5 columns
      // right of it; the base is (6, 17) on portrait paper, (24, 6) on landscape.
      const double gx = c.landscape ? 24 : 6, gy = c.landscape ? 6 : 17;
      EXPECT_EQ(TitleAt(page, gy - 12, gx, gx + 40), QString::fromUtf8(c.previous));
      EXPECT_EQ(TitleAt(page, gy - 12, gx + 40, gx + 100), QString::fromUtf8(c.next));
      size_t gridDays = 0, pageDays = 0;
      for (const DrawOp& op : page)
        if (op.kind == DrawOp::Kind::Text && op.text.startsWith(u' ') && op.text.endsWith(u' ') && op.text.size() >= 3) {
          if (op.font.size == 12) ++gridDays;
          if (op.font.size == 16) ++pageDays;
        }
      MonthInfo m;
      const int days = ComputeMonthInfo(m, c.year, c.month);
      const int before = ComputeMonthInfo(m, c.month == 1 ? c.year - 1 : c.year, c.month == 1 ? 12 : c.month - 1);
      const int after = ComputeMonthInfo(m, c.month == 12 ? c.year + 1 : c.year, c.month == 12 ? 1 : c.month + 1);
      EXPECT_EQ(gridDays, size_t(before + after));
      EXPECT_EQ(pageDays, size_t(days));
      // The 1st of each small grid: column c of week row 1, 4 columns apart, one
      // column in for a one-digit day; the next month's grid 49 columns further right.
      for (const auto& [offset, monthYear] :
           {std::pair{1.0, std::pair{c.month == 1 ? c.year - 1 : c.year, c.month == 1 ? 12 : c.month - 1}},
            std::pair{50.0, std::pair{c.month == 12 ? c.year + 1 : c.year, c.month == 12 ? 1 : c.month + 1}}}) {
        ComputeMonthInfo(m, monthYear.first, monthYear.second);
        bool found = false;
        for (const DrawOp& op : page)
          found |= op.text == " 1 " && op.font.size == 12 &&
                   std::abs(op.col() - (gx + offset + 4 * m.firstWeekday + 3)) < 1e-4 &&
                   std::abs(op.row() - (gy - 8.5)) < 1e-4;
        EXPECT_TRUE(found) << monthYear.first << "-" << monthYear.second;
      }

      // The month itself from the kept margins (none yet): X 5.5, Y -1.
      EXPECT_EQ(TitleAt(page, 21, 0, 100), QString::fromUtf8(c.page));
      EXPECT_EQ(rig.state.selection.yearText, QStringLiteral(" %1").arg(c.year));
      EXPECT_EQ(rig.state.origin.originX, 5.5);
      // Footer of the chosen month.
      const size_t n = page.size();
      EXPECT_EQ(page[n - 3].text + page[n - 2].text + page[n - 1].text,
                QStringLiteral(" %1. %2").arg(c.year).arg(c.month));
    }
  }
}

TEST(ThreeMonthPrint, March2024ToPdfHasThreeMonthsAndTheAlmanac) {
  for (Renderer renderer : {PrintThreeMonthSatRed, PrintThreeMonthShadeSatHol}) {
    test::WorkDir dir;
    dir.CopyData("Saizitsu.dat");
    dir.CopyData("YMDSEKROK.txt");
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.dialogs.answers = {Y, N, N, N, Y};
    ASSERT_TRUE(RunPrinterJob(rig.c(), {renderer}));

    const QString pdf = dir.file("out.pdf");
    const QString info = test::PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]"))) << info.toStdString();

    const QString text = test::PdfText(pdf);
    for (int m : {2, 3, 4})
      EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2024\\s*年\\s*%1\\s*月").arg(m)))) << m;
    EXPECT_TRUE(text.contains(QRegularExpression("2024\\.\\s*3"))) << text.toStdString();  // footer

    // Every day number: 1 to 28 in all three months, 29 in all three (2024 is a leap
    // year), 30 in March and April, 31 in March alone.
    const auto words = test::PdfWords(pdf);
    std::map<int, int> numbers;
    for (const test::Word& w : words) {
      bool ok = false;
      const int n = w.text.toInt(&ok);
      if (ok && n >= 1 && n <= 31) ++numbers[n];
    }
    for (int d = 1; d <= 29; ++d) EXPECT_GE(numbers[d], 3) << d;
    EXPECT_GE(numbers[30], 2);
    EXPECT_GE(numbers[31], 1);

    // The 20th of the large grid (a column is one inch, 72 points): 春分 and 旧2月11日
    // in its cell, its rokuyō 赤口 lower down.
    const test::Word* twenty = nullptr;
    for (const test::Word& w : words)
      if (w.text == "20" && w.y1 > 200 && (!twenty || w.y2 - w.y1 > twenty->y2 - twenty->y1)) twenty = &w;
    ASSERT_NE(twenty, nullptr);
    for (const char* item : {"春分", "旧2月11日", "赤口"}) {
      SCOPED_TRACE(item);
      bool near = false;
      for (const test::Word& w : words)
        if (w.text == QString::fromUtf8(item) && std::abs(w.cx() - twenty->cx()) < 36 && w.cy() > twenty->y1 - 10 &&
            w.cy() < twenty->y1 + 75.6)
          near = true;
      EXPECT_TRUE(near);
    }
    EXPECT_NE(test::FindWord(words, "旧1月21日"), nullptr);
    EXPECT_NE(test::FindWord(words, "先負"), nullptr);
  }
}

TEST(ThreeMonthPrint, HugeKeptMarginPrintsInBoundedTime) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  test::Rig rig;
  MonthAndSettings(rig.state);
  rig.state.origin.marginTopText = QStringLiteral("1e16");
  rig.state.origin.marginLeftText = QStringLiteral("-1e16");
  rig.dialogs.answers = {Y, N, N, N, Y};
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintThreeMonthShadeSatHol}));
  EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  EXPECT_LT(rig.printer->lastPage().size(), 10000u);
}

TEST(ThreeMonthPreview, GridsAndPageOnTheCanvasWithTheMarginCopies) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  for (int templateNo = 18; templateNo <= 21; ++templateNo) {
    SCOPED_TRACE(templateNo);
    const LayoutRow* row = FindLayout(templateNo);
    ASSERT_TRUE(row && row->live());
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.display = DisplayOptions{0, 0, 0, 0, 0};  // left by a print that hid everything
    rig.state.boxes.form6Text1 = "5";
    rig.state.boxes.form6Text2 = "-3";
    rig.canvas->ClearWhite();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), row->previews), std::nullopt);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    EXPECT_EQ(rig.state.display.showMoonPhase, 1);
    EXPECT_EQ(rig.state.display.showMoonAge, 1);
    EXPECT_EQ(rig.state.display.showAlmanacText, 1);
    EXPECT_EQ(rig.state.origin.marginTopText, std::optional<QString>("5"));
    EXPECT_EQ(rig.state.origin.marginLeftText, std::optional<QString>("-3"));
    EXPECT_EQ(rig.state.selection.monthText, " 3");

    // Grids at the portrait base moved by the boxes; the page from the copies.
    const DisplayList& ops = rig.canvas->ops();
    const double gx = 6 - 3 / 2.15, gy = 17 + 5 / 4.2;
    EXPECT_EQ(TitleAt(ops, gy - 12, gx, gx + 40), " 2024年 2月");
    EXPECT_EQ(TitleAt(ops, gy - 12, gx + 40, gx + 100), " 2024年 4月");
    const double X = 5.5 - 3 / 2.15, Yp = 5.0 / 7 - 1;
    EXPECT_EQ(TitleAt(ops, Yp + 22, 0, 100), " 2024年 3月");
    // Every moon framed: 31 outline squares.
    size_t squares = 0;
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Kind::Box && std::abs(op.col2() - op.col() - 3.2) < 1e-4 &&
          std::abs(op.row2() - op.row() - 1.6) < 1e-4)
        ++squares;
    EXPECT_EQ(squares, 31u);
    EXPECT_EQ(CountOps(ops, DrawOp::Kind::Dots) > 0, templateNo >= 20);
    // The moon age beside the picture moves right by 0.025 a millimetre of negative margin.
    bool age = false;
    for (const DrawOp& op : ops)
      age |= op.text == "9.7" && std::abs(op.col() - (X + 36 + 3.7 + 0.075)) < 1e-4;
    EXPECT_TRUE(age);

    // A print made next places its page by the copies, not by the boxes.
    rig.state.boxes.form6Text1 = "0";
    rig.state.boxes.form6Text2 = "0";
    rig.dialogs.answers = {Y, N, N, N, Y};
    ASSERT_TRUE(RunPrinterJob(rig.c(), row->printers));
    EXPECT_NEAR(rig.state.origin.originX, X, 1e-9);
    EXPECT_NEAR(rig.state.origin.originY, Yp, 1e-9);
    EXPECT_NEAR(rig.state.origin.threeMonthLineOriginX, 1.1 - 0.434 * 3, 1e-9);
  }
}

TEST(ThreeMonthPreview, EmptyMarginBoxGivesABlankPageAndStopsTheNextPrint) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  test::Rig rig;
  MonthAndSettings(rig.state);
  rig.state.boxes.form6Text1 = "";
  rig.canvas->ClearWhite();
  EXPECT_EQ(RunPreviewRenderers(rig.c(), FindLayout(18)->previews), std::optional<QString>(MarginReason()));
  EXPECT_TRUE(rig.canvas->ops().empty());
  EXPECT_EQ(rig.state.origin.marginTopText, std::optional<QString>(""));
  // The box is fixed, but the copy still holds the empty text.
  rig.state.boxes.form6Text1 = "0";
  rig.dialogs.answers = {Y, Y, Y, Y, Y};
  EXPECT_FALSE(RunPrinterJob(rig.c(), FindLayout(18)->printers));
  EXPECT_EQ(Notice(rig.dialogs), PrintStoppedText(MarginReason()));
  EXPECT_FALSE(rig.printer->HasPendingPage());
}

TEST(ThreeMonthPreview, WithoutTheAlmanacFileShowsGridsAndHeadingOnly) {
  // September 2024 begins on a Sunday: the shaded previews dot the 1st's strip, then stop.
  test::WorkDir dir;
  for (int templateNo : {18, 21}) {
    test::Rig rig;
    MonthAndSettings(rig.state, 2024, 9);
    rig.canvas->ClearWhite();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), FindLayout(templateNo)->previews),
              std::optional<QString>("YMDSEKROK.txt を読めません"));
    const DisplayList& ops = rig.canvas->ops();
    EXPECT_EQ(TitleAt(ops, 5, 0, 46), " 2024年 8月");
    EXPECT_EQ(TitleAt(ops, 21, 0, 100), " 2024年 9月");
    size_t pageDays = 0;
    for (const DrawOp& op : ops) pageDays += op.font.size == 16 && op.text == " 1 ";
    EXPECT_EQ(pageDays, 0u);
    EXPECT_EQ(CountOps(ops, DrawOp::Kind::Dots) > 0, templateNo == 21);
  }
}

TEST(ThreeMonthEntryPoints, EachPrinterAndPreviewDrawsItsTemplate) {
  // November 2024 with the shipped holidays: the 2nd a Saturday, the 10th a Sunday,
  // the 3rd (a Sunday), the 4th and the 23rd (a Saturday) national holidays.
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  struct Case {
    int templateNo;
    Colour saturday, sunday, holiday;
    size_t strips;  // Saturdays 2 9 16 23 30, Sundays 3 10 17 24, and the 4th
  };
  const Case cases[] = {
      {18, ColourRed, ColourRed, ColourMagenta, 0},
      {19, ColourBlue, ColourRed, ColourMagenta, 0},
      {20, ColourBlack, ColourBlack, ColourBlack, 10},
      {21, ColourBlack, ColourBlack, ColourBlack, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateNo);
    const LayoutRow* row = FindLayout(c.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state, 2024, 11);
    rig.canvas->ClearWhite();
    ASSERT_EQ(RunPreviewRenderers(rig.c(), row->previews), std::nullopt);
    rig.dialogs.answers = {Y, N, N, N, Y};
    ASSERT_TRUE(RunPrinterJob(rig.c(), row->printers));
    for (const DisplayList* ops : {&rig.printer->lastPage(), &rig.canvas->ops()}) {
      test::ExpectNovember2024Colours(*ops, c.saturday, c.sunday, c.holiday, 16);
      const PageOrigin& o = rig.state.origin;
      EXPECT_EQ(test::ShadedCells(*ops, o.threeMonthLineOriginX + 4.2, 12, o.originY + 28, 7.6).size(), c.strips);
    }
    test::ExpectPreviewMatchesPrint(rig);
  }
}

}  // namespace
}  // namespace tk
