// The landscape renderers as the print window and the preview run them: questions,
// print dialog, failures, a PDF read back, and the preview canvas.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <set>

#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/landscape/landscape_page.h"
#include "test_support.h"

namespace tk {
namespace {

// One-letter answers so each test's queue of message box replies reads as a row; the rig gives
// them out in order, one per question shown.
constexpr MsgResult Y = MsgResult::Yes;
constexpr MsgResult N = MsgResult::No;
constexpr MsgResult C = MsgResult::Cancel;

// Every test starts from March 2024 unless it passes another month; the font face given here is
// the one the printer is later expected to carry.
void MonthAndSettings(AppState& st, int year = 2024, int month = 3) {
  test::PrintMonth(st, year, month, QStringLiteral("ＭＳ Ｐゴシック"), true);
}

using test::FindWord;
using test::PdfWords;
using test::Word;
using test::CountOps;

// Six points is the size the small almanac texts are drawn at, so any 6-point text op shows that
// at least one almanac item was drawn.
bool HasSmallText(const DisplayList& ops) {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.font.size == 6) return true;
  return false;
}

// All four landscape printers must handle Cancel the same way: Yes, No, then Cancel at the third
// question returns to the first, and Cancel there ends the job with false before any print dialog,
// page or PDF.
TEST(LandscapePrint, CancelAtTheFirstQuestionPrintsNothingAndOpensNoPrintDialog) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  // Each renderer gets a fresh rig, so state left by one run cannot hide a fault in the next.
  for (auto renderer :
       {PrintLandscapeSatRed, PrintLandscapeSatBlue, PrintLandscapeShadeSatHol, PrintLandscapeShadeHol}) {
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.display.showMoonPhase = 1;
    rig.dialogs.answers = {Y, N, C, C};  // back to 案内1 from 案内3, then Cancel there
    EXPECT_FALSE(RunPrinterJob(rig.c(), {renderer}));
    EXPECT_EQ(rig.dialogs.Titles(), QStringList({"案内1", "案内2", "案内3", "案内1"}));
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    EXPECT_EQ(rig.printer->pagesPrinted(), 0);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    // showMoonPhase, set to 1 before the job, reads 0 after the cancelled questions.
    EXPECT_EQ(rig.state.display.showMoonPhase, 0);
    EXPECT_FALSE(dir.Exists("out.pdf"));
    // The month was read again before the questions.
    EXPECT_EQ(rig.state.selection.yearText, " 2024");
  }
}

TEST(LandscapePrint, NothingShownNeedsNoAlmanacFile) {
  // Yes in every box hides every item: the page prints without YMDSEKROK.txt.
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  test::Rig rig;
  MonthAndSettings(rig.state);
  // Four questions and then the 確認・注意 confirmation, all answered Yes.
  rig.dialogs.answers = {Y, Y, Y, Y, Y};
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintLandscapeShadeSatHol}));
  EXPECT_EQ(rig.dialogs.Titles(), QStringList({"案内1", "案内2", "案内3", "案内4", "確認・注意"}));
  EXPECT_EQ(rig.dialogs.printDialogs, 1);
  EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  const DisplayList& page = rig.printer->lastPage();
  // With every item hidden there is no 6-point text and no arc, while the shading dots are still
  // drawn.
  EXPECT_FALSE(HasSmallText(page));
  EXPECT_EQ(CountOps(page, DrawOp::Kind::Arc), 0u);
  EXPECT_GT(CountOps(page, DrawOp::Kind::Dots), 0u);
  EXPECT_EQ(rig.printer->font().face, QStringLiteral("ＭＳ Ｐゴシック"));
}

// Failures that come after the print dialog was accepted (printDialogs is 1 in both): each must
// end the job with false, show PrintStoppedText of its reason as the last message with a warning
// icon, and leave nothing printed or written.
TEST(LandscapePrint, FailuresDropTheWholeJobAndAreTold) {
  struct Case {
    const char* name;
    bool almanacFile;
    const char* leftMargin;
    std::vector<MsgResult> answers;
    int printDialogs;
    QString reason;
  };
  const Case cases[] = {
      {"almanac texts without the almanac file", false, "0", {Y, N, N, N, Y}, 1, "YMDSEKROK.txt を読めません"},
      {"a left margin that is no number", true, "abc", {Y, Y, Y, Y, Y}, 1, "余白の値が数値ではありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorkDir dir;
    dir.CopyData("Saizitsu.dat");
    if (c.almanacFile) dir.CopyData("YMDSEKROK.txt");
    test::Rig rig;
    MonthAndSettings(rig.state);
    // form6Text2 is the left margin box; "abc" must stop the job rather than be read as 0.
    rig.state.boxes.form6Text2 = c.leftMargin;
    rig.dialogs.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintLandscapeSatRed}));
    EXPECT_EQ(rig.dialogs.printDialogs, c.printDialogs);
    EXPECT_EQ(test::NoticeText(rig.dialogs), PrintStoppedText(c.reason));
    EXPECT_EQ(rig.dialogs.shown.back().icon, MsgIcon::Warning);
    test::ExpectNothingPrinted(rig, dir);
  }
}

// Declining the print dialog ends the job with false and, unlike the failures above, shows no
// notice at all.
TEST(LandscapePrint, CancelInThePrintDialogCancelsSilently) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  test::Rig rig;
  MonthAndSettings(rig.state);
  rig.dialogs.printAnswers = {false};
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintLandscapeSatBlue}));
  EXPECT_EQ(rig.dialogs.printDialogs, 1);
  EXPECT_EQ(test::NoticeText(rig.dialogs), QString());
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
}

// Template 1 and template 3 of March 2024, everything shown, printed to PDF and read back.
TEST(LandscapePrint, March2024ToPdfHasTheMonthAndTheAlmanacWhereTheDataSay) {
  for (auto renderer : {PrintLandscapeSatRed, PrintLandscapeShadeSatHol}) {
    test::WorkDir dir;
    dir.CopyData("Saizitsu.dat");
    dir.CopyData("YMDSEKROK.txt");
    test::Rig rig;
    // In landscape the PDF page is A4 on its side, 842 by 595 points; the pattern also accepts 841
    // and a fractional part.
    rig.SetLandscape(true);
    MonthAndSettings(rig.state);
    // These answers leave all three display flags at 1, the everything-shown case checked just
    // below.
    rig.dialogs.answers = {Y, N, N, N, Y};
    ASSERT_TRUE(RunPrinterJob(rig.c(), {renderer}));
    EXPECT_EQ(rig.state.display.showMoonPhase, 1);
    EXPECT_EQ(rig.state.display.showMoonAge, 1);
    EXPECT_EQ(rig.state.display.showAlmanacText, 1);

    const QString pdf = dir.file("out.pdf");
    const QString info = test::PdfInfo(pdf);
    // The \b keeps a count such as "Pages: 10" from matching.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595"))) << info.toStdString();

    const QString text = test::PdfText(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression("2024\\s*年\\s*3\\s*月"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("2024\\.\\s*3"))) << text.toStdString();  // footer

    const auto words = test::PdfWords(pdf);
    // Every word that parses as an integer goes in the set; all day numbers 1 to 31 must be there,
    // whatever other numbers also land in it.
    std::set<int> numbers;
    for (const test::Word& w : words) {
      bool ok = false;
      const int n = w.text.toInt(&ok);
      if (ok) numbers.insert(n);
    }
    for (int d = 1; d <= 31; ++d) EXPECT_TRUE(numbers.count(d)) << d;

    // The 20th: 春分, 旧2月11日 and 赤口 stand in its cell (a column is 17/12 inch
    // = 102 points wide, a row 6.3/6 inch = 75.6 points high), right of or below its number.
    const test::Word* twenty = test::FindWord(words, "20");
    ASSERT_NE(twenty, nullptr);
    // Each item must occur exactly once within half a column (51 points) sideways and 20 points up
    // or down of the 20's centre.
    for (const char* item : {"春分", "旧2月11日"}) {
      SCOPED_TRACE(item);
      std::vector<const test::Word*> near;
      for (const test::Word& w : words)
        if (w.text == QString::fromUtf8(item) && std::abs(w.cx() - twenty->cx()) < 51 &&
            std::abs(w.cy() - twenty->cy()) < 20)
          near.push_back(&w);
      EXPECT_EQ(near.size(), 1u);
    }
    // 赤口 must stand right of the number, more than 30 points below it but less than one row height
    // (75.6 points) below, so in the lower part of the same cell.
    bool rokuyo = false;
    for (const test::Word& w : words)
      if (w.text == "赤口" && w.cx() > twenty->cx() && w.cx() - twenty->cx() < 51 && w.cy() > twenty->cy() + 30 &&
          w.cy() - twenty->cy() < 75.6)
        rokuyo = true;
    EXPECT_TRUE(rokuyo);
    // The 1st's rokuyō and lunisolar date from the file.
    EXPECT_NE(test::FindWord(words, "旧1月21日"), nullptr);
    EXPECT_NE(test::FindWord(words, "先負"), nullptr);
  }
}

// The preview asks nothing: it returns nullopt, shows no dialog, prints nothing, and sets the moon
// phase, moon age and almanac text flags to 1 while showLunarDate 0.5 and paperType 1 stay as they
// were.
TEST(LandscapePreview, DrawsEveryItemOnTheCanvasAndAsksNothing) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  test::Rig rig;
  MonthAndSettings(rig.state);
  // Left over from a print that hid everything.
  rig.state.display = DisplayOptions{0, 0, 0, 0.5, 1};
  rig.canvas->ClearWhite();
  EXPECT_EQ(RunPreviewRenderers(rig.c(), {PreviewLandscapeShadeSatHol}), std::nullopt);
  EXPECT_TRUE(rig.dialogs.shown.empty());
  EXPECT_EQ(rig.dialogs.printDialogs, 0);
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_EQ(rig.state.display.showMoonPhase, 1);
  EXPECT_EQ(rig.state.display.showMoonAge, 1);
  EXPECT_EQ(rig.state.display.showAlmanacText, 1);
  EXPECT_EQ(rig.state.display.showLunarDate, 0.5);
  EXPECT_EQ(rig.state.display.paperType, 1);
  EXPECT_EQ(rig.canvas->units(), DrawingSurface::Units::Cells);

  // Every moon has its outline square, 3.2 columns by 1.6 rows; the frame adds 37 boxes.
  const DisplayList& ops = rig.canvas->ops();
  // Moon outlines are recognised by size alone; 31 of them is one per day of March.
  size_t outlines = 0;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Box && std::abs(op.col2() - op.col() - 3.2) < 1e-4 &&
        std::abs(op.row2() - op.row() - 1.6) < 1e-4)
      ++outlines;
  EXPECT_EQ(outlines, 31u);
  EXPECT_TRUE(HasSmallText(ops));
  EXPECT_GT(CountOps(ops, DrawOp::Kind::Dots), 0u);

  // Two previews of the same month draw the same canvas.
  const QImage first = rig.canvas->Image().copy();
  // Every third pixel in each direction is sampled and those darker than mid grey are counted, a
  // quick check that the canvas image is not blank.
  int dark = 0;
  for (int y = 0; y < first.height(); y += 3)
    for (int x = 0; x < first.width(); x += 3) dark += qGray(first.pixel(x, y)) < 128;
  EXPECT_GT(dark, 500);
  rig.canvas->ClearWhite();
  RunPreviewRenderers(rig.c(), {PreviewLandscapeShadeSatHol});
  // A second preview on a cleared canvas must reproduce the first image pixel for pixel.
  EXPECT_EQ(rig.canvas->Image(), first);

  // The next print asks again.
  rig.dialogs.answers = {C};
  // Only 案内1 is asked before the Cancel, so the flags set by the preview do not let the next print
  // skip its questions.
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintLandscapeShadeSatHol}));
  EXPECT_EQ(rig.dialogs.Titles(), QStringList({"案内1"}));
}

TEST(LandscapePreview, WithoutTheAlmanacFileStopsInTheFirstCell) {
  // September 2024 begins on a Sunday: the shaded previews draw the 1st's strip, then stop.
  test::WorkDir dir;
  // strip says whether the renderer shades the 1st, a Sunday in September 2024: the ShadeHol
  // preview does, the SatRed preview does not.
  struct Case {
    void (*renderer)(AppContext&);
    bool strip;
  };
  const Case cases[] = {{PreviewLandscapeSatRed, false}, {PreviewLandscapeShadeHol, true}};
  for (const Case& c : cases) {
    test::Rig rig;
    MonthAndSettings(rig.state, 2024, 9);
    rig.canvas->ClearWhite();
    // Without the almanac file the preview returns the reason instead of drawing on, and shows no
    // dialog; the title's 年 and the header's 土 are drawn, but not the day number " 1 ", so the
    // stop falls inside the first cell, after any shading.
    EXPECT_EQ(RunPreviewRenderers(rig.c(), {c.renderer}), std::optional<QString>("YMDSEKROK.txt を読めません"));
    const DisplayList& ops = rig.canvas->ops();
    bool title = false, header = false, dayNumber = false;
    for (const DrawOp& op : ops) {
      title |= op.text == "年";
      header |= op.text == " 土";
      dayNumber |= op.text == " 1 ";
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(header);
    EXPECT_FALSE(dayNumber);
    EXPECT_EQ(CountOps(ops, DrawOp::Kind::Dots) > 0, c.strip);
    EXPECT_TRUE(rig.dialogs.shown.empty());
  }
}

TEST(LandscapePreview, MarginsMoveTheWholePage) {
  test::WorkDir dir;
  dir.CopyData("YMDSEKROK.txt");
  // Draws a fresh preview with the given top and left box texts and returns the first op's column
  // and row, or (-1, -1) when nothing was drawn.
  auto firstText = [&](const char* top, const char* left) {
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.boxes.form6Text1 = top;
    rig.state.boxes.form6Text2 = left;
    RunPreviewRenderers(rig.c(), {PreviewLandscapeSatBlue});
    return rig.canvas->ops().empty() ? QPointF(-1, -1)
                                     : QPointF(rig.canvas->ops()[0].col(), rig.canvas->ops()[0].row());
  };
  const QPointF base = firstText("0", "0");
  const QPointF moved = firstText("7", "10");
  // A left margin of 10 moves the page 10 / 2.15, about 4.651 columns, and a top margin of 7 moves
  // it one row.
  EXPECT_NEAR(moved.x() - base.x(), 10 / 2.15, 1e-4);
  EXPECT_NEAR(moved.y() - base.y(), 1, 1e-4);
  EXPECT_EQ(firstText("", "0"), QPointF(-1, -1));  // an empty box while retyping: an empty page
}

TEST(LandscapeEntryPoints, EachPrinterAndPreviewDrawsItsTemplate) {
  // November 2024 with the shipped holidays: the 2nd a Saturday, the 10th a Sunday, the
  // 3rd (a Sunday), the 4th and the 23rd (a Saturday) national holidays.
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  struct Case {
    const char* name;
    void (*print)(AppContext&);
    void (*preview)(AppContext&);
    Colour saturday, sunday, holiday;
    size_t strips;  // Saturdays 2 9 16 23 30, Sundays 3 10 17 24, and the 4th
  };
  // The colour templates shade nothing; ShadeSatHol shades 10 cells (5 Saturdays, 4 Sundays and
  // the 4th), ShadeHol 6 (the 4 Sundays, the 4th and the 23rd).
  const Case cases[] = {
      {"SatRed", PrintLandscapeSatRed, PreviewLandscapeSatRed, ColourRed, ColourRed, ColourMagenta, 0},
      {"SatBlue", PrintLandscapeSatBlue, PreviewLandscapeSatBlue, ColourBlue, ColourRed, ColourMagenta, 0},
      {"ShadeSatHol", PrintLandscapeShadeSatHol, PreviewLandscapeShadeSatHol, ColourBlack, ColourBlack, ColourBlack,
       10},
      {"ShadeHol", PrintLandscapeShadeHol, PreviewLandscapeShadeHol, ColourBlack, ColourBlack, ColourBlack, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::Rig rig;
    MonthAndSettings(rig.state, 2024, 11);
    rig.dialogs.answers = {Y, N, N, N, Y};
    ASSERT_TRUE(RunPrinterJob(rig.c(), {c.print}));
    rig.canvas->ClearWhite();
    ASSERT_EQ(RunPreviewRenderers(rig.c(), {c.preview}), std::nullopt);
    // The printed page and the preview canvas must pass the same colour and shading checks.
    for (const DisplayList* ops : {&rig.printer->lastPage(), &rig.canvas->ops()}) {
      test::ExpectNovember2024Colours(*ops, c.saturday, c.sunday, c.holiday);
      const PageOrigin& o = rig.state.origin;
      EXPECT_EQ(test::ShadedCells(*ops, o.lineOriginX + 4, 17, o.originY + 8, 7.6).size(), c.strips);
    }
    // Last, the preview and the print of the same template are compared directly.
    test::ExpectPreviewMatchesPrint(rig);
  }
}

}  // namespace
}  // namespace tk
