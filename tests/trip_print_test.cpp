// The business-trip renderers as the print window and the preview run them: the
// warning box, the print dialog and face order, failures, PDFs read back, the canvas.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <set>

#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/trip/trip_sheet.h"
#include "test_support.h"

namespace tk {
namespace {

using RendererFn = void (*)(AppContext&);

// Pairs a template number with its print and preview renderers, so one table drives both the paper
// and the canvas tests.
struct Member {
  int templateNo;
  RendererFn print;
  RendererFn preview;
};

// Kept in template order 12 to 17 with no gaps, which is what lets MemberOf find an entry by
// subtraction.
const Member kMembers[] = {
    {12, PrintTripSatRed, PreviewTripSatRed},           {13, PrintTripSatBlue, PreviewTripSatBlue},
    {14, PrintTripShadeSatHol, PreviewTripShadeSatHol}, {15, PrintTripShadeHol, PreviewTripShadeHol},
    {16, PrintTripMarkSatHol, PreviewTripMarkSatHol},   {17, PrintTripMarkHol, PreviewTripMarkHol},
};

// Indexes by templateNo minus 12, so template 14 gives index 2, the shaded Sat/Hol pair;
// templateNo must lie in 12 to 17.
const Member& MemberOf(int templateNo) { return kMembers[templateNo - 12]; }

// The common settings in bold.
void MonthAndSettings(AppState& st, int year = 2024, int month = 3) {
  // The month is set with the face not bold, and bold is then switched on through the settings, so
  // the bold text the tests expect comes from the setting.
  test::PrintMonth(st, year, month, QStringLiteral("ＭＳ 明朝"), false);
  st.settings.fontBold = SettingValue::Bool(true);
  test::UseFrame(st.settings, 1, 0, 0);
}

QString Notice(const ScriptedDialogs& d) { return test::NoticeText(d); }

// Sums the dots of every op on a page or canvas; the tests use a nonzero total to tell the dotted
// sheet (template 14) from the others.
size_t DotCount(const DisplayList& ops) {
  size_t n = 0;
  for (const DrawOp& op : ops) n += op.dots.size();
  return n;
}

// Each template still opens exactly one print dialog and prints one page; only template 15 shows
// no A4-portrait warning box.
TEST(TripPrint, WarningBoxForEveryTemplateButFifteen) {
  test::WorkDir dir;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state);
    ASSERT_TRUE(RunPrinterJob(rig.c(), {m.print}));
    EXPECT_EQ(rig.dialogs.printDialogs, 1);
    EXPECT_EQ(rig.printer->pagesPrinted(), 1);
    if (m.templateNo == 15) {
      EXPECT_TRUE(rig.dialogs.shown.empty());
      continue;
    }
    ASSERT_EQ(rig.dialogs.shown.size(), 1u);
    const auto& box = rig.dialogs.shown[0];
    EXPECT_EQ(box.title, "注意");
    EXPECT_EQ(box.text, QString::fromUtf8("プリンタの印刷設定を下記設定として下さい\n"
                                          "　原稿(用紙)サイズ「A4」\n"
                                          "　出力用紙サイズ「A4」\n"
                                          "　印刷の向き「縦」"));
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.icon, MsgIcon::Warning);
  }
}

// Templates 16 and 17 have already set the print face and bold when the print dialog opens, while
// the others still carry the default face then; either way the finished page is all in the print
// face, bold.
TEST(TripPrint, MarkedSheetsSetTheFaceBeforeThePrintDialog) {
  test::WorkDir dir;
  for (const Member& m : kMembers) {
    SCOPED_TRACE(m.templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state);
    FontSpec atDialog;
    rig.dialogs.onPrintDialog = [&](QPrinter&) { atDialog = rig.printer->font(); };
    ASSERT_TRUE(RunPrinterJob(rig.c(), {m.print}));
    const bool before = m.templateNo >= 16;
    EXPECT_EQ(atDialog.face, before ? QStringLiteral("ＭＳ 明朝") : kDefaultPrintFace);
    EXPECT_EQ(atDialog.bold, before);
    // Every text of the page is in the print face.
    for (const DrawOp& op : rig.printer->lastPage())
      if (op.kind == DrawOp::Kind::Text) {
        EXPECT_EQ(op.font.face, QStringLiteral("ＭＳ 明朝"));
        EXPECT_TRUE(op.font.bold);
      }
  }
}

TEST(TripPrint, FailuresDropTheJobAndAreToldCancelIsSilent) {
  struct Case {
    const char* name;
    int templateNo;
    const char* top;
    double fontSize;
    bool holidayFolder;
    bool cancel;
    QString notice;
  };
  // The print size is the only failure that comes before the print dialog; the other failures and
  // the cancel come after it has been answered.
  const Case cases[] = {
      {"top margin no number", 12, "abc", 15, false, false, PrintStoppedText(MarginReason())},
      {"empty top margin", 15, "", 15, false, false, PrintStoppedText(MarginReason())},
      {"negative print size", 16, "0", -3, false, false, PrintStoppedText(FontSizeReason())},
      {"unreadable holiday file", 14, "0", 15, true, false, PrintStoppedText(FileReason("Saizitsu.dat"))},
      {"cancel in the print dialog", 17, "0", 15, false, true, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::WorkDir dir;
    // A folder named like the holiday file makes that file exist but unreadable, which must stop
    // the job with the file reason.
    if (c.holidayFolder) QDir(dir.path()).mkdir("Saizitsu.dat");
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.boxes.form6Text1 = c.top;
    rig.state.settings.fontSize = SettingValue::Num(c.fontSize);
    // The first and only print dialog is answered with cancel, which drops the job with no notice.
    if (c.cancel) rig.dialogs.printAnswers = {false};
    EXPECT_FALSE(RunPrinterJob(rig.c(), {MemberOf(c.templateNo).print}));
    // A print size that cannot be printed stops the job before the print dialog.
    EXPECT_EQ(rig.dialogs.printDialogs, c.fontSize > 0 ? 1 : 0);
    EXPECT_EQ(Notice(rig.dialogs), c.notice);
    // The icon is checked only when a notice is expected, since a cancel shows no box at all.
    if (!c.notice.isEmpty()) {
      EXPECT_EQ(rig.dialogs.shown.back().icon, MsgIcon::Warning);
    }
    test::ExpectNothingPrinted(rig, dir);
  }
}

// Templates 12, 14 and 17 of March 2024 printed to PDF and read back.
TEST(TripPrint, March2024ToPdfHasTitleRowsHeadingsAndWeekdays) {
  for (int templateNo : {12, 14, 17}) {
    SCOPED_TRACE(templateNo);
    test::WorkDir dir;
    dir.CopyData("Saizitsu.dat");
    test::Rig rig;
    MonthAndSettings(rig.state);
    ASSERT_TRUE(RunPrinterJob(rig.c(), {MemberOf(templateNo).print}));
    const QString pdf = dir.file("out.pdf");
    const QString info = test::PdfInfo(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    // 595 by 841 or 842 points is A4 portrait; the last digit varies with rounding.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]"))) << info.toStdString();

    const QString text = test::PdfText(pdf);
    EXPECT_TRUE(text.contains(QRegularExpression("2024\\s*年\\s*3\\s*月"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("2024\\.\\s*3"))) << text.toStdString();  // footer
    for (const char* heading : {"連絡先(TEL)", "用件・目的", "出張先", "会社名(県/市)", "承認"})
      EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8("時\\s*刻"))));

    // 31 rows: every day number once at the start of its line, with its weekday.
    const char* names[7] = {"日", "月", "火", "水", "木", "金", "土"};
    std::set<int> rows;
    // A day line may begin with a ● or ■ mark before the day number, followed by its weekday
    // character.
    static const QRegularExpression row(QString::fromUtf8("^\\s*(?:[●■]\\s*)?(\\d{1,2})\\s+([日月火水木金土])"));
    for (const QString& line : text.split(u'\n')) {
      const auto m = row.match(line);
      if (!m.hasMatch()) continue;
      const int d = m.captured(1).toInt();
      // insert reports false for a number already seen, so a day printed twice fails here.
      EXPECT_TRUE(rows.insert(d).second) << d;
      // 1 March 2024 is a Friday, index 5 of names; day 3 gives (5+3-1)%7 = 0, Sunday.
      EXPECT_EQ(m.captured(2), QString::fromUtf8(names[(5 + d - 1) % 7])) << d;
    }
    EXPECT_EQ(rows.size(), 31u);
    EXPECT_EQ(*rows.begin(), 1);
    EXPECT_EQ(*rows.rbegin(), 31);
    // The time template in every row (the font's glyph for "～" reads back as the wave dash).
    static const QRegularExpression tilde(QString::fromUtf8(":\\s*[～〜]\\s*:"));
    // One time template per day row, so 31 for March.
    EXPECT_EQ(text.count(tilde), 31) << text.toStdString();
    const size_t dots = DotCount(rig.printer->lastPage());
    EXPECT_EQ(dots > 0, templateNo == 14);
  }
}

TEST(TripPreview, DrawsOnTheCanvasInThePrintFaceAndAsksNothing) {
  test::WorkDir dir;
  dir.CopyData("Saizitsu.dat");
  for (int templateNo : {12, 14, 17}) {
    SCOPED_TRACE(templateNo);
    test::Rig rig;
    MonthAndSettings(rig.state);
    // Odd display values are set first, and the preview must still leave paperType at 1.
    rig.state.display = DisplayOptions{0, 0, 0, 0.5, 1};  // left by another page; unused here
    rig.canvas->ClearWhite();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), {MemberOf(templateNo).preview}), std::nullopt);
    EXPECT_TRUE(rig.dialogs.shown.empty());
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    EXPECT_EQ(rig.printer->pagesPrinted(), 0);
    EXPECT_EQ(rig.state.display.paperType, 1);
    EXPECT_EQ(rig.canvas->units(), DrawingSurface::Units::Cells);
    // A newly chosen print face shows at once.
    const DisplayList& ops = rig.canvas->ops();
    ASSERT_FALSE(ops.empty());
    for (const DrawOp& op : ops)
      if (op.kind == DrawOp::Kind::Text) {
        EXPECT_EQ(op.font.face, QStringLiteral("ＭＳ 明朝"));
        EXPECT_TRUE(op.font.bold);
      }
    EXPECT_EQ(test::Days(ops).size(), 31u);
    EXPECT_EQ(DotCount(ops) > 0, templateNo == 14);

    // The image is copied, then the canvas is cleared and drawn again; the two must match pixel
    // for pixel, so drawing depends only on the state and not on what was on the canvas before.
    const QImage first = rig.canvas->Image().copy();
    int dark = 0;
    for (int y = 0; y < first.height(); y += 2)
      for (int x = 0; x < first.width(); x += 2) dark += qGray(first.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
    rig.canvas->ClearWhite();
    RunPreviewRenderers(rig.c(), {MemberOf(templateNo).preview});
    EXPECT_EQ(rig.canvas->Image(), first);
  }
}

TEST(TripPreview, BadMarginsLeaveABlankPageAndAreTold) {
  test::WorkDir dir;
  // Empty text, text that is not a number, nan and an overflowing 1e999 must all be refused with
  // the margin reason.
  for (const char* top : {"", "abc", "nan", "1e999"}) {
    SCOPED_TRACE(top);
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.boxes.form6Text1 = top;
    rig.canvas->ClearWhite();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), {PreviewTripMarkSatHol}), std::optional<QString>(MarginReason()));
    EXPECT_TRUE(rig.canvas->ops().empty());
    // The canvas stays in Twips, not the Cells a finished preview leaves, and it has no ops.
    EXPECT_EQ(rig.canvas->units(), DrawingSurface::Units::Twips);
  }
}

TEST(TripPreview, HugeMarginsFinishOnCanvasAndPaper) {
  test::WorkDir dir;
  // Margins of ±1e16 are finite numbers and are accepted, so both preview and print must run to
  // the end with them.
  for (const char* margin : {"1e16", "-1e16"}) {
    SCOPED_TRACE(margin);
    test::Rig rig;
    MonthAndSettings(rig.state);
    rig.state.boxes.form6Text1 = margin;
    rig.state.boxes.form6Text2 = margin;
    rig.canvas->ClearWhite();
    EXPECT_EQ(RunPreviewRenderers(rig.c(), {PreviewTripShadeSatHol}), std::nullopt);
    // The result is thrown away; this only checks that drawing such far-off coordinates finishes.
    rig.canvas->Image();
    EXPECT_EQ(test::Days(rig.canvas->ops()).size(), 31u);
    // The same state then goes to paper, which must also print exactly one page.
    EXPECT_TRUE(RunPrinterJob(rig.c(), {PrintTripShadeSatHol}));
    EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  }
}

}  // namespace
}  // namespace tk
