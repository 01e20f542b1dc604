/*
 * Drives whole print jobs and preview runs through a test Rig, whose printer surface, scripted
 * dialogs and output file in a WorkDir let each test check what a list of renderers leaves behind.
 * RunPrinterJob calls its renderers in order on one shared page, asks the print dialog once, and
 * writes the sheet only when every renderer finishes. In the cases tested, a stop, a thrown value
 * or a bad setting discards the pending page and shows one notice built by PrintStoppedText, while
 * a cancel discards it silently. RunPreviewRenderers instead goes on after a renderer stops and
 * returns the first reason. The print-to-file tests check that a new PDF either replaces the
 * earlier file whole or leaves it byte for byte, keeps its mode and owner, follows links and
 * leaves no other entry, with PdfWrittenWhole judging whether bytes form a complete PDF.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "cramped_dir.h"
#include "printwindow/layout_table.h"
#include "printwindow/print_settings.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/fixed_page.h"
#include "render/grid/neighbour_grids.h"
#include "render/portrait/portrait_page.h"
#include "test_support.h"

namespace tk {
namespace {

// Reads the page count from the PdfInfo report; -1 when no "Pages:" line matches, so a missing or
// unreadable PDF fails a comparison against 1 instead of passing by accident.
int PdfPages(const QString& path) {
  auto m = QRegularExpression("Pages:\\s+(\\d+)").match(test::PdfInfo(path));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

using test::PageAfterGrids;
using test::ThreeMonthState;

// Three renderers, one job: the two grids and the main page must share a single sheet, so both the
// printer's own count and the PDF's page count are 1.
TEST(PrinterJob, GridsAndTheirPageComeOutOnOneSheet) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, PageAfterGrids}));
  EXPECT_TRUE(rig.dialogs.shown.empty());
  EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  EXPECT_EQ(PdfPages(dir.file("out.pdf")), 1);
  const QString text = test::PdfText(dir.file("out.pdf"));
  // The ".*" between the two titles checks their order in the extracted text as well as their
  // presence; the optional space lets the match hold whether or not the extractor separates year
  // and month.
  EXPECT_TRUE(text.contains(QRegularExpression("2024年 ?2月.*2024年 ?4月"))) << text.toStdString();
  EXPECT_TRUE(text.contains("MAINPAGE"));
  EXPECT_TRUE(text.contains(QRegularExpression("26\\s+27\\s+28\\s+29"))) << text.toStdString();  // February
  EXPECT_TRUE(text.contains(QRegularExpression("28\\s+29\\s+30"))) << text.toStdString();        // April
}

TEST(PrinterJob, LandscapeGridsLoseTheirTopsAboveThePrintableArea) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  rig.SetLandscape(true);
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, PageAfterGrids}));
  const QString text = test::PdfText(dir.file("out.pdf"));
  // Titles (row -6), headings (-4) and week row 1 (-2.5) lie wholly above the
  // printable area and are left out; week row 3 (0.5) and below print. (Week row 2,
  // at -1, is clipped: its line reaches just below the edge.)
  EXPECT_FALSE(text.contains("2024年")) << text.toStdString();
  EXPECT_FALSE(text.contains("火")) << text.toStdString();
  // February 2024 starts on a Thursday, so "1 2 3" fills week row 1 on its own, while 11 to 17
  // below is a whole later row; the first must be gone and the second present.
  EXPECT_FALSE(text.contains(QRegularExpression("\\b1\\s+2\\s+3\\b"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("11\\s+12\\s+13\\s+14\\s+15\\s+16\\s+17"))) << text.toStdString();
  EXPECT_TRUE(text.contains("MAINPAGE"));
}

TEST(PrinterJob, FailureAfterTheGridsDiscardsThemAndIsTold) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  // The print dialog is passed before the stop, so the two grids are already pending on the page
  // when the job fails, which is what the later checks show being thrown away.
  auto failing = [](AppContext& ctx) {
    ShowPrintDialogOrStop(ctx);
    StopPage(QStringLiteral("YMDSEKROK.txt を読めません"));
  };
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, failing}));
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  EXPECT_FALSE(dir.Exists("out.pdf"));
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  const auto& box = rig.dialogs.shown[0];
  EXPECT_EQ(box.title, "お知らせ");
  EXPECT_EQ(box.icon, MsgIcon::Warning);
  EXPECT_EQ(box.buttons, MsgButtons::Ok);
  // The notice is the fixed heading, a newline, then exactly the reason handed to StopPage.
  EXPECT_EQ(box.text, "印刷しませんでした\nYMDSEKROK.txt を読めません");
  // Nothing of that job comes out with the next one.
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PageAfterGrids}));
  const QString text = test::PdfText(dir.file("out.pdf"));
  EXPECT_TRUE(text.contains("MAINPAGE"));
  EXPECT_FALSE(text.contains("2024年"));
}

TEST(PrinterJob, CancelDiscardsSilently) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  rig.state.cancelError = false;  // whatever the switch says, Cancel cancels
  rig.dialogs.printAnswers = {false};
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, PageAfterGrids}));
  EXPECT_TRUE(rig.dialogs.shown.empty());
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_FALSE(dir.Exists("out.pdf"));
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  // Exactly one print dialog for the whole job, although three renderers were listed; a cancel
  // there ends the job before any renderer prints.
  EXPECT_EQ(rig.dialogs.printDialogs, 1);
}

TEST(PrinterJob, FailuresAreToldWithTheirReason) {
  struct Case { const char* name; std::function<void(test::WorkDir&, AppState&)> setup; QString reason; };
  // A folder made under a data file's name leaves a name that exists but cannot be read as a file.
  const Case cases[] = {
      {"top margin letters", [](test::WorkDir&, AppState& st) { st.boxes.form6Text1 = "abc"; }, MarginReason()},
      {"left margin empty", [](test::WorkDir&, AppState& st) { st.boxes.form6Text2 = ""; }, MarginReason()},
      {"national list unreadable",
       [](test::WorkDir& d, AppState&) { QDir(d.path()).mkdir("Saizitsu.dat"); }, FileReason("Saizitsu.dat")},
      {"special list unreadable",
       [](test::WorkDir& d, AppState&) { QDir(d.path()).mkdir("Kyuzitsu.dat"); }, FileReason("Kyuzitsu.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorkDir dir;
    test::Rig rig;
    ThreeMonthState(rig.state);
    c.setup(dir, rig.state);
    // Kept so that each failed job can be shown to leave the chosen month untouched.
    const CalendarSelection before = rig.state.selection;
    for (auto job : {std::vector<std::function<void(AppContext&)>>{PrintPreviousMonthGrid, PrintNextMonthGrid,
                                                                   PageAfterGrids},
                     std::vector<std::function<void(AppContext&)>>{PrintFixed}}) {
      // The same rig runs both jobs, so the notices are cleared to count only this job's box.
      rig.dialogs.shown.clear();
      EXPECT_FALSE(RunPrinterJob(rig.c(), job));
      ASSERT_EQ(rig.dialogs.shown.size(), 1u);
      EXPECT_EQ(rig.dialogs.shown[0].text, PrintStoppedText(c.reason));
      EXPECT_FALSE(rig.printer->HasPendingPage());
      EXPECT_FALSE(dir.Exists("out.pdf"));
      EXPECT_EQ(rig.state.selection.monthText, before.monthText);
      EXPECT_EQ(rig.state.selection.calendarMonth, before.calendarMonth);
    }
  }
}

TEST(PrinterJob, PrinterThatCannotPrintIsTold) {
  test::WorkDir dir;
  // The output path lies in a folder that does not exist, so the file cannot be made; only the
  // heading of the notice is checked.
  test::Rig rig(dir.file("missing-folder/out.pdf"));
  ThreeMonthState(rig.state);
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintFixed}));
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].title, "お知らせ");
  EXPECT_TRUE(rig.dialogs.shown[0].text.startsWith("印刷しませんでした"));
  EXPECT_FALSE(rig.printer->HasPendingPage());
}

TEST(PrinterJob, AnyExceptionInARendererIsAFailure) {
  test::WorkDir dir;
  test::Rig rig;
  // One standard exception and one thrown value of no exception type: the job must catch both as
  // failures.
  std::vector<std::function<void(AppContext&)>> throwers = {
      [](AppContext&) { throw std::runtime_error("broken"); },
      [](AppContext&) { throw 42; },
  };
  for (const auto& thrower : throwers) {
    rig.dialogs.shown.clear();
    EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, thrower}));
    EXPECT_EQ(rig.dialogs.shown.size(), 1u);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    // The rendering flag must be cleared again after a throw, or every later job and preview would
    // be refused as a re-entry.
    EXPECT_FALSE(rig.state.rendering);
  }
}

TEST(PrinterJob, JobStartsOnACleanSheetAndEmptyJobPrintsNothing) {
  test::WorkDir dir;
  test::Rig rig;
  rig.state.settings.fontSize = SettingValue::Num(15);
  // Something is drawn on the printer before any job starts; since the job's only renderer draws
  // nothing and no file appears, that stray text must have been dropped when the job began.
  rig.printer->SetCharacterUnits();
  rig.printer->PrintItems({PrintItem::Text("STRAY")});
  EXPECT_TRUE(RunPrinterJob(rig.c(), {[](AppContext&) {}}));
  EXPECT_FALSE(dir.Exists("out.pdf"));
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
}

TEST(PrinterJob, NoSecondJobWhileAPageIsDrawn) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  bool inner = true;
  // Runs in the middle of the outer job: a nested print job must return false, and a nested
  // preview must draw nothing, which the empty canvas below confirms, yet report no failure.
  auto reentering = [&](AppContext& ctx) {
    EXPECT_TRUE(ctx.state.rendering);
    inner = RunPrinterJob(ctx, {PageAfterGrids});
    EXPECT_EQ(RunPreviewRenderers(ctx, {PreviewFixed}), std::nullopt);
  };
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, reentering, PrintNextMonthGrid, PageAfterGrids}));
  EXPECT_FALSE(inner);
  EXPECT_FALSE(rig.state.rendering);
  EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  // The nested job asked no print dialog of its own.
  EXPECT_EQ(rig.dialogs.printDialogs, 1);
  EXPECT_TRUE(rig.canvas->ops().empty());
  const QString text = test::PdfText(dir.file("out.pdf"));
  EXPECT_TRUE(text.contains(QRegularExpression("2024年 ?2月.*2024年 ?4月"))) << text.toStdString();
}

// ---- prints to a file ------------------------------------------------------

const QByteArray kEarlierPrint = "%PDF-1.4 an earlier print of this name\n";

// Keeps the permission, set-id and sticky bits; 0 when stat fails, which no expected mode equals.
// stat follows links, so this is the mode of the file a link leads to.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Only boxes with the notice title; the yes/no questions a renderer asks are skipped. The pointers
// are valid only while dialogs.shown is not changed.
std::vector<const ScriptedDialogs::Shown*> Notices(const ScriptedDialogs& dialogs) {
  std::vector<const ScriptedDialogs::Shown*> out;
  for (const auto& s : dialogs.shown)
    if (s.title == kNoticeTitle) out.push_back(&s);
  return out;
}

// A failed ASSERT here returns from this helper only, so the calling test goes on to its other
// checks.
void ExpectOneNotice(const ScriptedDialogs& dialogs, const QString& reason) {
  const auto notices = Notices(dialogs);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]->text, PrintStoppedText(reason));
  EXPECT_EQ(notices[0]->icon, MsgIcon::Warning);
  EXPECT_EQ(notices[0]->buttons, MsgButtons::Ok);
}

// A day list of March 2024 (template 7 unless told) with every item on A4: a PDF of
// some tens of kilobytes.
bool PrintDayList(test::Rig& rig, void (*renderer)(AppContext&) = PrintPortraitShadeSatHol) {
  test::PrintMonth(rig.state, 2024, 3, QStringLiteral("ＭＳ 明朝"), false);
  // Consumed in order by the questions the day-list renderer asks; a different renderer or
  // question order would read different answers.
  rig.dialogs.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::No, MsgResult::No,
                         MsgResult::No,  MsgResult::No,  MsgResult::Yes};
  return RunPrinterJob(rig.c(), {renderer});
}

void ExpectDayListPdf(const test::WorkDir& dir) {
  const QString path = dir.file("out.pdf");
  // The file must be a complete PDF, not merely a file that some reader manages to open.
  EXPECT_TRUE(PdfWrittenWhole(dir.Read("out.pdf")));
  EXPECT_TRUE(test::PdfInfo(path).contains(QRegularExpression("Pages:\\s+1\\b")));
  const QString text = test::PdfText(path);
  EXPECT_TRUE(text.contains(QRegularExpression("2024\\s*年\\s*3\\s*月"))) << text.toStdString();
  EXPECT_TRUE(text.contains("春分")) << text.toStdString();
}

TEST(PrintToFile, ADiskThatFillsUpKeepsTheEarlierFileAndIsTold) {
  for (bool tmpfs : {true, false}) {
    for (qint64 room : {qint64(0), qint64(4096), qint64(12288)}) {  // nothing, or cut mid-file
      test::CrampedDir dir(tmpfs);
      // GTEST_SKIP ends the whole test, not only this pass of the loops.
      if (!dir.usable()) GTEST_SKIP() << "no way to fill a disk here: " << dir.how().toStdString();
      // On tmpfs only a really full file system is tested; the other way is covered in the pass
      // with tmpfs false.
      if (tmpfs && dir.way() != test::CrampedDir::Way::FullFileSystem) continue;  // the limit comes next
      SCOPED_TRACE(dir.how().toStdString() + ", room " + std::to_string(room));
      dir.CopyData("Saizitsu.dat");
      dir.CopyData("YMDSEKROK.txt");
      dir.Write("out.pdf", kEarlierPrint);
      // Taken before printing so that any temporary file left by the failed write shows up as a
      // difference.
      const QStringList names = dir.Names();
      test::Rig rig;

      // Squeezed only around the print, and released before the checks, so that the second print
      // below has room again.
      dir.Squeeze(room);
      EXPECT_FALSE(PrintDayList(rig));
      dir.Release();
      // A full disk is told with the file layer's reason; under the file-size limit
      // not even the PDF in memory could be made whole, and there is none to give.
      ExpectOneNotice(rig.dialogs, tmpfs ? "out.pdf に書き込めませんでした(write: " +
                                               QString::fromLocal8Bit(std::strerror(ENOSPC)) + ")"
                                         : QStringLiteral("out.pdf に書き込めませんでした"));
      EXPECT_EQ(rig.printer->pagesPrinted(), 0);
      EXPECT_TRUE(rig.printer->lastPage().empty());
      EXPECT_FALSE(rig.printer->HasPendingPage());
      EXPECT_EQ(rig.qprinter.outputFileName(), dir.file("out.pdf"));
      // The earlier print survives byte for byte: the new PDF never replaced it partly.
      EXPECT_EQ(dir.Read("out.pdf"), kEarlierPrint);
      EXPECT_EQ(dir.Names(), names);  // no temporary file left

      // With room again the same print replaces the file.
      rig.dialogs.shown.clear();
      ASSERT_TRUE(PrintDayList(rig)) << test::NoticeText(rig.dialogs).toStdString();
      EXPECT_TRUE(Notices(rig.dialogs).empty());
      EXPECT_EQ(rig.printer->pagesPrinted(), 1);
      // The new file is larger than the squeezed room plus a block, so it could not have fitted;
      // with room 12288 it must exceed 16384 bytes.
      EXPECT_GT(dir.Read("out.pdf").size(), room + 4096);  // more than the room it had
      ExpectDayListPdf(dir);
      EXPECT_EQ(dir.Names(), names);
    }
  }
}

TEST(PrintToFile, AFileThatMayNotBeWrittenIsRefusedUntouched) {
  test::WorkDir dir;
  dir.Write("out.pdf", kEarlierPrint);
  // Mode 0444: readable by all, writable by nobody, which the check below expects to be left as it
  // was.
  ASSERT_TRUE(QFile::setPermissions(dir.file("out.pdf"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  const QStringList names = dir.Entries();
  test::Rig rig;
  ThreeMonthState(rig.state);
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, PageAfterGrids}));
  // The system refuses a user; the superuser, whom it lets write anything, is refused
  // for the mode.
  ExpectOneNotice(rig.dialogs, "out.pdf に書き込めませんでした(" +
                                   (::geteuid() == 0 ? QStringLiteral("the file's mode lets nobody write it")
                                                     : QString::fromLocal8Bit(std::strerror(EACCES))) +
                                   ")");
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_EQ(dir.Read("out.pdf"), kEarlierPrint);
  EXPECT_EQ(ModeOf(dir.file("out.pdf")), mode_t(0444));
  EXPECT_EQ(dir.Entries(), names);
  EXPECT_EQ(rig.qprinter.outputFileName(), dir.file("out.pdf"));

  // A folder in the file's place is refused the same way.
  test::Rig folder(dir.file("sub"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  ThreeMonthState(folder.state);
  EXPECT_FALSE(RunPrinterJob(folder.c(), {PageAfterGrids}));
  ExpectOneNotice(folder.dialogs, "sub に書き込めませんでした(not a regular file)");
  // The job must not write anything inside the folder either.
  EXPECT_TRUE(QDir(dir.file("sub")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST(PrintToFile, TheFileIsReplacedWholeKeepingItsMode) {
  test::WorkDir dir;
  // umask can only be read by setting it, so it is set to 0 and then at once restored.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  test::Rig rig;
  ThreeMonthState(rig.state);
  // A new file gets the mode of any new file; an earlier one keeps its own.
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PageAfterGrids}));
  // A new file takes 0666 less the umask, for example 0644 under a umask of 022.
  EXPECT_EQ(ModeOf(dir.file("out.pdf")), mode_t(0666 & ~mask));
  ASSERT_EQ(::chmod(QFile::encodeName(dir.file("out.pdf")).constData(), 0604), 0);
  // The superuser printing over a user's file leaves it that user's.
  const bool root = ::geteuid() == 0;
  if (root) {
    // Only the superuser may give the file an owner other than itself; the ids are arbitrary
    // numbers with no account behind them.
    ASSERT_EQ(::chown(QFile::encodeName(dir.file("out.pdf")).constData(), 4242, 4343), 0);
  }
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, PageAfterGrids}));
  EXPECT_EQ(ModeOf(dir.file("out.pdf")), mode_t(0604));
  if (root) {
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.file("out.pdf")).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(4242));
    EXPECT_EQ(st.st_gid, gid_t(4343));
  }
  // The count runs across both jobs of this rig, one sheet each.
  EXPECT_EQ(rig.printer->pagesPrinted(), 2);
  EXPECT_TRUE(rig.dialogs.shown.empty());
  EXPECT_EQ(rig.qprinter.outputFileName(), dir.file("out.pdf"));
  EXPECT_EQ(dir.Entries(),
            QStringList({"out.pdf"}));
  const QString text = test::PdfText(dir.file("out.pdf"));
  EXPECT_TRUE(text.contains("MAINPAGE"));
  EXPECT_TRUE(text.contains(QRegularExpression("2024年 ?2月.*2024年 ?4月"))) << text.toStdString();
}

// A file named through a link is printed where the link leads, made there when it is
// not there yet; a link that loops is refused, and nothing is made.
TEST(PrintToFile, ALinkIsFollowedEvenToAFileNotThereYet) {
  test::WorkDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("pdfs"));
  // The link's target is relative and does not exist yet; only the pdfs folder is there.
  ASSERT_TRUE(QFile::link("pdfs/calendar.pdf", dir.file("link.pdf")));
  ASSERT_TRUE(QFile::link("loop2.pdf", dir.file("loop.pdf")));
  // The two links point at each other, so resolving either one never ends.
  ASSERT_TRUE(QFile::link("loop.pdf", dir.file("loop2.pdf")));
  const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

  test::Rig linked(dir.file("link.pdf"));
  ThreeMonthState(linked.state);
  ASSERT_TRUE(RunPrinterJob(linked.c(), {PageAfterGrids})) << test::NoticeText(linked.dialogs).toStdString();
  EXPECT_TRUE(QFileInfo(dir.file("link.pdf")).isSymLink());
  // The link stays a link after printing; the PDF is written where it leads, not over the link
  // itself.
  EXPECT_EQ(QFile::symLinkTarget(dir.file("link.pdf")), dir.file("pdfs/calendar.pdf"));
  EXPECT_TRUE(PdfWrittenWhole(dir.Read("pdfs/calendar.pdf")));
  EXPECT_TRUE(test::PdfText(dir.file("pdfs/calendar.pdf")).contains("MAINPAGE"));
  EXPECT_EQ(QDir(dir.file("pdfs")).entryList(all), QStringList({"calendar.pdf"}));

  test::Rig looping(dir.file("loop.pdf"));
  ThreeMonthState(looping.state);
  EXPECT_FALSE(RunPrinterJob(looping.c(), {PageAfterGrids}));
  ExpectOneNotice(looping.dialogs,
                  "loop.pdf に書き込めませんでした(" + QString::fromLocal8Bit(std::strerror(ELOOP)) + ")");
  EXPECT_EQ(looping.printer->pagesPrinted(), 0);
  // The refused job made no file and changed no link.
  EXPECT_EQ(dir.Entries(), QStringList({"link.pdf", "loop.pdf", "loop2.pdf", "pdfs"}));
}

TEST(PrintToFile, TheFileFollowsTheChosenPrinter) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  dir.CopyData("YMDSEKROK.txt");
  for (bool grey : {false, true}) {
    SCOPED_TRACE(grey ? "grey" : "colour");
    test::Rig rig;
    rig.qprinter.setColorMode(grey ? QPrinter::GrayScale : QPrinter::Color);
    rig.qprinter.setDocName(QStringLiteral("Calendar-%1").arg(grey));
    rig.SetLandscape(true);
    ASSERT_TRUE(PrintDayList(rig, PrintPortraitSatRed));  // red Sundays and holidays
    const QString info = test::PdfInfo(dir.file("out.pdf"));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Calendar-%1\\n").arg(grey))))
        << info.toStdString();
    // The landscape A4 width is given to the point as 841 or 842, depending on how the report
    // rounds it.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595"))) << info.toStdString();

    test::RunTool("pdftoppm", {"-r", "50", "-png", "-singlefile", dir.file("out.pdf"), dir.file("page")});
    const QImage page(dir.file("page.png"));
    ASSERT_FALSE(page.isNull());
    int red = 0, tinted = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        // Counts clearly red pixels, which the red Sundays and holidays should give in colour.
        red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        // A pixel whose channels spread by more than 24 carries some colour; in grey mode there
        // must be none at all.
        tinted += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
      }
    if (grey) {
      EXPECT_EQ(tinted, 0);
    } else {
      EXPECT_GT(red, 20);
    }
  }
}

TEST(PrintToFile, APdfCutShortOrWithBytesLostIsNotWhole) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintPreviousMonthGrid, PrintNextMonthGrid, PageAfterGrids}));
  const QByteArray good = dir.Read("out.pdf");
  ASSERT_GT(good.size(), 2000);
  // One past the newline, so xref is the offset of the "xref" keyword itself.
  const qsizetype xref = good.lastIndexOf("\nxref\n") + 1;
  const qsizetype trailer = good.lastIndexOf("trailer");
  ASSERT_GT(xref, 0);
  ASSERT_GT(trailer, xref);
  EXPECT_TRUE(PdfWrittenWhole(good));
  // Changing only the final line end still passes, while extra blank lines after it do not.
  EXPECT_TRUE(PdfWrittenWhole(good.chopped(1) + "\r\n"));
  EXPECT_TRUE(PdfWrittenWhole(good.chopped(1)));
  EXPECT_FALSE(PdfWrittenWhole(good + "\n\n"));
  EXPECT_FALSE(PdfWrittenWhole(QByteArray()));
  // Cut short anywhere, also just before the end.
  for (qsizetype keep : {qsizetype(4096), good.size() / 2, xref, trailer, good.size() - 3})
    EXPECT_FALSE(PdfWrittenWhole(good.left(keep))) << keep;
  // Bytes lost or written twice in the middle, in the objects or in the table.
  for (qsizetype at : {qsizetype(100), good.size() / 2, xref + 40}) {
    // Twenty bytes dropped at each place, then on the next line twenty bytes written twice; both
    // must make the PDF fail.
    EXPECT_FALSE(PdfWrittenWhole(good.left(at) + good.mid(at + 20))) << at;
    EXPECT_FALSE(PdfWrittenWhole(good.left(at) + good.mid(at - 20))) << at;
  }
  // The table where startxref says.
  QByteArray moved = good;
  // The file keeps its length, but the keyword at the offset given by startxref no longer reads
  // "xref".
  moved.replace(xref, 4, "xreg");
  EXPECT_FALSE(PdfWrittenWhole(moved));
}

TEST(PreviewRenderers, StopEndsOnlyThatRendererAndFirstFailureIsReturned) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  int ran = 0;
  auto counting = [&](AppContext&) { ++ran; };
  auto cancelling = [&](AppContext&) { CancelPage(); };
  auto halfDrawn = [&](AppContext& ctx) {
    ctx.canvas.SetCharacterUnits();
    ctx.canvas.PrintItems({PrintItem::Text("HALF")});
    StopPage("first");
  };
  auto second = [&](AppContext&) { StopPage("second"); };
  // Traced: the cancel ends only its own renderer and gives no reason; "first" is kept, "second"
  // is dropped, and the three counting renderers after each stop still run, so ran ends at 3.
  auto reason = RunPreviewRenderers(rig.c(), {cancelling, counting, halfDrawn, counting, second, counting});
  EXPECT_EQ(reason, std::optional<QString>("first"));
  EXPECT_EQ(ran, 3);
  ASSERT_FALSE(rig.canvas->ops().empty());
  EXPECT_EQ(rig.canvas->ops()[0].text, "HALF");  // what it drew stays on the canvas
  EXPECT_TRUE(rig.dialogs.shown.empty());       // the caller tells the user
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_FALSE(rig.state.rendering);
}

TEST(PreviewRenderers, GridsWithABadMarginDrawNothingAndThePageStillRuns) {
  test::WorkDir dir;
  test::Rig rig;
  ThreeMonthState(rig.state);
  rig.state.boxes.form6Text2 = "x";
  int pages = 0;
  auto page = [&](AppContext&) { ++pages; };
  // The bad left margin stops both grids, yet the page renderer after them still runs once; the
  // returned reason is the margin one.
  auto reason = RunPreviewRenderers(rig.c(), {PreviewPreviousMonthGrid, PreviewNextMonthGrid, page});
  EXPECT_EQ(reason, std::optional<QString>(MarginReason()));
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(rig.canvas->ops().empty());
  EXPECT_EQ(rig.state.selection.monthText, "3");
}

TEST(Margins, StrictReadingOfTheBoxesAndTheKeptCopies) {
  struct Case { std::optional<QString> text; std::optional<double> value; };
  // Rejected: empty text, units, nan and inf, a value too large for a double, a full-width digit,
  // inner spaces, a prefixed hex number and a lone sign; an unset kept copy reads as 0.
  const Case cases[] = {
      {QString("0"), 0},       {QString("5"), 5},          {QString("-3"), -3},   {QString(" 4 "), 4},
      {QString("+1.5"), 1.5},  {QString("2e1"), 20},       {QString(".5"), 0.5},  {std::nullopt, 0},
      {QString(""), {}},       {QString("abc"), {}},       {QString("4mm"), {}},  {QString("nan"), {}},
      {QString("inf"), {}},    {QString("1e999"), {}},     {QString("１"), {}},    {QString("1 2"), {}},
      {QString("&H10"), {}},   {QString("-"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("<unset>").toStdString());
    if (c.value) {
      // ReadKeptMargin takes the optional kept copy; ReadMargin, checked on the next lines, takes
      // box text and must agree with it on every set value.
      EXPECT_DOUBLE_EQ(ReadKeptMargin(c.text), *c.value);
      if (c.text) {
        EXPECT_DOUBLE_EQ(ReadMargin(*c.text), *c.value);
      }
    } else {
      try {
        ReadKeptMargin(c.text);
        // Reached only when no RenderStop was thrown; any other exception type would end the test
        // instead.
        ADD_FAILURE() << "accepted";
      } catch (const RenderStop& stop) {
        EXPECT_EQ(stop.cause, RenderStop::Cause::Failure);
        EXPECT_EQ(stop.reason, "余白の値が数値ではありません");
      }
    }
  }
}

}  // namespace
}  // namespace tk

namespace tk {
namespace {

// Every page derives its sizes from the print size: one that is not a number above 0
// that a 32-bit float holds stops every family's job, printer and preview, before
// anything is asked or drawn, with one box. A small valid size still prints.
TEST(PrintSize, ASizeThatCannotBePrintedStopsEveryFamilyBeforeItDraws) {
  const int templates[] = {1, 5, 11, 12, 18};  // landscape, day list, fixed, trip, three-month
  // "1e39" is above the largest 32-bit float (about 3.4e38) though a double holds it; "1e300" and
  // "-1e300" overflow a float both ways.
  const char* badSizes[] = {"0", "-3", "abc", "1e39", "1e300", "-1e300"};
  for (int templateNo : templates) {
    const LayoutRow* row = FindLayout(templateNo);
    ASSERT_NE(row, nullptr);
    for (const char* size : badSizes) {
      SCOPED_TRACE(std::to_string(templateNo) + " at " + size);
      test::WorkDir dir;
      test::Rig rig;
      rig.state = test::MonthPageState(2024, 3);
      // The size is read the way the settings file gives it, so a bad text arrives in whatever
      // form ParseSettingField makes of it.
      rig.state.settings.fontSize = ParseSettingField(size);  // as the file gives it
      EXPECT_FALSE(RunPrinterJob(rig.c(), row->printers));
      ASSERT_EQ(rig.dialogs.shown.size(), 1u);
      EXPECT_EQ(rig.dialogs.shown[0].title, "お知らせ");
      EXPECT_EQ(rig.dialogs.shown[0].text, PrintStoppedText("印刷フォントの大きさが正しくありません"));
      EXPECT_EQ(rig.dialogs.shown[0].icon, MsgIcon::Warning);
      // No print dialog was asked: the size is checked before anything else.
      EXPECT_EQ(rig.dialogs.printDialogs, 0);
      test::ExpectNothingPrinted(rig, dir);

      // Previews stop with the same reason and draw nothing.
      EXPECT_EQ(RunPreviewRenderers(rig.c(), row->previews), FontSizeReason());
      EXPECT_TRUE(rig.canvas->ops().empty());
    }
    SCOPED_TRACE(std::to_string(templateNo) + " at 6");
    test::WorkDir dir;
    dir.CopyData("YMDSEKROK.txt");
    test::Rig rig;
    // A small but valid size of 6 must still give one printed sheet and a drawn preview.
    rig.state = test::MonthPageState(2024, 3, 6);
    rig.state.selection = {2024, 3, "2024", "3"};
    EXPECT_TRUE(RunPrinterJob(rig.c(), row->printers));
    EXPECT_EQ(rig.printer->pagesPrinted(), 1);
    EXPECT_TRUE(dir.Exists("out.pdf"));
    // Questions may still be shown, but none of them may be a notice.
    for (const auto& box : rig.dialogs.shown) EXPECT_NE(box.title, "お知らせ") << box.text.toStdString();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), row->previews), std::nullopt);
    EXPECT_FALSE(rig.canvas->ops().empty());
  }
}

}  // namespace
}  // namespace tk
