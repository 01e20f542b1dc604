/*
 * Tests the fixed-layout month page by drawing it with DrawFixedPage into a RecordingSurface and
 * checking the recorded ops: text rows and columns, colours, font sizes, the single frame box, and
 * the origin the draw writes back into AppState. FixedState builds the state the print command
 * leaves. Box, TextsOnRow, Days and Joined pick ops out of the display list. FixedState loads no
 * holiday table, so holiday colours come from the lists written into the work directory before
 * each draw. Later tests run the same page through the printer job and the preview canvas of a
 * test Rig, and the last one renders the printed PDF to check the ink colour of every day.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <map>

#include "render/common/drawing_surface.h"
#include "render/common/renderer.h"
#include "render/common/surfaces.h"
#include "render/grid/fixed_page.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Holidays;
using test::WriteHolidays;
using test::UseStyle;
using test::Days;
using test::TextsOnRow;
using test::Joined;

// The month as the print command leaves it (plain texts).
void ChooseMonth(AppState& st, int year, int month) {
  // Both the numeric year and month and their texts are set. The texts carry no leading blank, and
  // the English title test shows that a leading blank changes where the title starts.
  st.selection.calendarYear = year;
  st.selection.calendarMonth = float(month);
  st.selection.yearText = QString::number(year);
  st.selection.monthText = QString::number(month);
}

AppState FixedState(int year = 2024, int month = 3) {
  AppState st;
  ChooseMonth(st, year, month);
  // Font size 15 makes every text come out at 14, since the page draws at fontSize - 1. UseStyle
  // with (0, 1, 0) gives the Japanese title and headings, as the style table below shows.
  st.settings.fontSize = SettingValue::Num(15);
  UseStyle(st.settings, 0, 1, 0);
  return st;
}

// Day number -> its op.
const DrawOp* Box(const DisplayList& ops) {
  // Returns the Box op, or nullptr when there is none. A second box fails the calling test through
  // EXPECT_EQ, but the last one found is still returned.
  const DrawOp* box = nullptr;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Box) {
      EXPECT_EQ(box, nullptr) << "one box only";
      box = &op;
    }
  return box;
}

TEST(FixedPage, March2024PortraitPositionsAndColours) {
  test::WorkDir dir;
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  AppState st = FixedState();
  RecordingSurface s(1.2);  // line height 1.2 em: 14 pt gives 1.4 rows
  DrawFixedPage(st, s, 1);

  // In portrait (base 1) with the default margins, the page origin lands at (6, 17). The expected
  // columns below are written as 6 plus an offset from it.
  EXPECT_DOUBLE_EQ(st.origin.originX, 6);
  EXPECT_DOUBLE_EQ(st.origin.lineOriginX, 6);
  EXPECT_DOUBLE_EQ(st.origin.originY, 17);
  EXPECT_EQ(st.origin.hScale, 1);

  // Title "2024年3月" from (43, 25), all texts at fontSize - 1.
  auto title = TextsOnRow(s.ops(), 25);
  // The title comes as four text ops, "2024", "年", "3" and "月", which Joined puts back together.
  ASSERT_EQ(title.size(), 4u);
  EXPECT_EQ(Joined(title), "2024年3月");
  EXPECT_NEAR(title[0]->col(), 43, 1e-4);
  for (const DrawOp& op : s.ops()) {
    if (op.kind == DrawOp::Kind::Text) {
      EXPECT_EQ(op.font.size, 14);
    }
  }

  // Headings on row 28, Japanese names, Sunday red, Saturday blue.
  auto heads = TextsOnRow(s.ops(), 28);
  ASSERT_EQ(heads.size(), 7u);
  EXPECT_EQ(Joined(heads), "日月火水木金土");
  EXPECT_NEAR(heads[0]->col(), 6 + 27.2, 1e-4);
  EXPECT_NEAR(heads[6]->col(), 6 + 56.5, 1e-4);
  EXPECT_EQ(heads[0]->colour, ColourRed);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(heads[c]->colour, ColourBlack);
  EXPECT_EQ(heads[6]->colour, ColourBlue);

  auto days = Days(s.ops());
  ASSERT_EQ(days.size(), 31u);
  // Day rows start at 30, 13 below originY, and step 2 per week row, so the 31st in week row 6
  // sits at 30 + 5 × 2 = 40. A one-digit day stands one column right of a two-digit one in the
  // same weekday column: the 3rd is at 26.8, the 10th at 25.8.
  struct Expect { int day; double col, row; Colour colour; };
  const Expect table[] = {
      {1, 6 + 51.3, 30, ColourBlack},   // Friday of week 1
      {2, 6 + 56.2, 30, ColourBlue},    // Saturday
      {3, 6 + 26.8, 32, ColourRed},     // Sunday, one digit
      {10, 6 + 25.8, 34, ColourRed},    // Sunday, two digits
      {16, 6 + 55.2, 34, ColourBlue},
      {20, 6 + 40.5, 36, ColourMagenta},  // national holiday on a Wednesday
      {31, 6 + 25.8, 40, ColourRed},    // week row 6
  };
  for (const Expect& e : table) {
    SCOPED_TRACE(e.day);
    EXPECT_NEAR(days[e.day]->col(), e.col, 1e-4);
    EXPECT_NEAR(days[e.day]->row(), e.row, 1e-4);
    EXPECT_EQ(days[e.day]->colour, e.colour);
  }

  // One black box from (28, 23) to (69, last row + one text line + 2).
  const DrawOp* box = Box(s.ops());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->colour, ColourBlack);
  EXPECT_NEAR(box->col(), 28, 1e-4);
  EXPECT_NEAR(box->row(), 23, 1e-4);
  EXPECT_NEAR(box->col2(), 69, 1e-4);
  // 1.4 is one text line in rows: 1.2 × 14 pt × 20 twips per point / 240 twips per row, the same
  // formula the next test uses. The bottom is therefore 40 + 1.4 + 2 = 43.4.
  EXPECT_NEAR(box->row2(), 40 + 1.4 + 2, 1e-4);
  // The surface is left with black as its fore colour after drawing the coloured days.
  EXPECT_EQ(s.GetForeColour(), ColourBlack);
}

TEST(FixedPage, BoxFollowsTheWeekRowsAndTheLineHeight) {
  test::WorkDir dir;
  struct Case { int year, month; double lineFactor; double lastRow; size_t days; };
  const Case cases[] = {
      {2026, 2, 1.2, 17 + 19, 28},  // four week rows
      {2024, 9, 1.2, 17 + 21, 30},  // five
      {2024, 6, 1.2, 17 + 23, 30},  // six: the 1st a Saturday
      {2024, 6, 1.5, 17 + 23, 30},  // a taller font moves the bottom down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << " x" << c.lineFactor);
    AppState st = FixedState(c.year, c.month);
    RecordingSurface s(c.lineFactor);
    DrawFixedPage(st, s, 1);
    auto days = Days(s.ops());
    EXPECT_EQ(days.size(), c.days);
    // Days keys the ops by day number, so rbegin is the last day of the month.
    EXPECT_NEAR(days.rbegin()->second->row(), c.lastRow, 1e-4);
    const double lineRows = c.lineFactor * 14 * 20 / 240;
    EXPECT_NEAR(Box(s.ops())->row2(), c.lastRow + lineRows + 2, 1e-4);
    // Every day number must stand above the box bottom.
    for (const auto& [d, op] : days) EXPECT_LT(op->row(), Box(s.ops())->row2());
  }
}

TEST(FixedPage, LandscapeBaseMovesThePage) {
  test::WorkDir dir;
  AppState st = FixedState();
  RecordingSurface s;
  // Base 2 is the landscape layout. The title moves to (61, 14) and the box to columns 46 to 87
  // from row 12, the same 41-column width as in portrait.
  DrawFixedPage(st, s, 2);
  auto title = TextsOnRow(s.ops(), 14);
  ASSERT_EQ(title.size(), 4u);
  EXPECT_NEAR(title[0]->col(), 61, 1e-4);
  const DrawOp* box = Box(s.ops());
  EXPECT_NEAR(box->col(), 46, 1e-4);
  EXPECT_NEAR(box->col2(), 87, 1e-4);
  EXPECT_NEAR(box->row(), 12, 1e-4);
}

TEST(FixedPage, MarginsMoveThePageOrStopItBeforeDrawing) {
  test::WorkDir dir;
  struct Case { const char* top; const char* left; bool draws; double x, y; };
  // The top margin text is divided by 4.2 and added to originY, and the left one is divided by
  // 2.15 and added to originX. For example, left "5" gives 6 + 5 / 2.15 ≈ 8.33, and top "4.2"
  // gives 18. Surrounding blanks, a sign and an exponent are accepted. Empty text, letters, nan,
  // inf, an overflowing 1e999 and a unit suffix stop the page.
  const Case cases[] = {
      {"0", "0", true, 6, 17},
      {"0", "5", true, 6 + 5 / 2.15, 17},
      {"-3", "-3", true, 6 - 3 / 2.15, 17 - 3 / 4.2},
      {" 4 ", "2.15", true, 7, 17 + 4 / 4.2},
      {"4.2", "+2.15e0", true, 7, 18},
      {"", "0", false, 0, 0},
      {"0", "abc", false, 0, 0},
      {"nan", "0", false, 0, 0},
      {"0", "inf", false, 0, 0},
      {"1e999", "0", false, 0, 0},
      {"4mm", "0", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top '" << c.top << "' left '" << c.left << "'");
    AppState st = FixedState();
    st.boxes.form6Text1 = c.top;
    st.boxes.form6Text2 = c.left;
    RecordingSurface s;
    if (c.draws) {
      DrawFixedPage(st, s, 1);
      EXPECT_NEAR(st.origin.originX, c.x, 1e-9);
      EXPECT_NEAR(st.origin.originY, c.y, 1e-9);
      // The box's left edge stays 22 columns right of originX, which is 28 at the default origin.
      EXPECT_NEAR(Box(s.ops())->col(), c.x + 22, 1e-4);
    } else {
      try {
        DrawFixedPage(st, s, 1);
        // Reached only if the draw returned instead of throwing RenderStop.
        ADD_FAILURE() << "no stop";
      } catch (const RenderStop& stop) {
        EXPECT_EQ(stop.cause, RenderStop::Cause::Failure);
        EXPECT_EQ(stop.reason, MarginReason());
      }
      // The stop comes before any op is recorded.
      EXPECT_TRUE(s.ops().empty());
    }
  }
}

TEST(FixedPage, TitleAndHeadingFormsFollowTheDateStyle) {
  test::WorkDir dir;
  // we, wj and ae are the three flags passed to UseStyle. The table shows that wj gives a Japanese
  // title and headings, ae gives both in English, we gives a Japanese title with English headings,
  // and none of them gives an English title with Japanese headings.
  struct Case { int we, wj, ae; QString title; QString heads; };
  const Case cases[] = {
      {1, 0, 0, "2024年3月", "SunMonTueWedThuFriSat"},
      {0, 1, 0, "2024年3月", "日月火水木金土"},
      {0, 0, 1, "2024 3 March", "SunMonTueWedThuFriSat"},
      {0, 0, 0, "2024 3 March", "日月火水木金土"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title.toStdString());
    AppState st = FixedState();
    UseStyle(st.settings, c.we, c.wj, c.ae);
    RecordingSurface s;
    DrawFixedPage(st, s, 1);
    EXPECT_EQ(Joined(TextsOnRow(s.ops(), 25)), c.title);
    EXPECT_EQ(Joined(TextsOnRow(s.ops(), 28)), c.heads);
  }
  // English headings stand at their own offsets.
  AppState st = FixedState();
  UseStyle(st.settings, 0, 0, 1);
  RecordingSurface s;
  DrawFixedPage(st, s, 1);
  auto heads = TextsOnRow(s.ops(), 28);
  // English headings start at 26.2 and end at 56, against 27.2 and 56.5 for the Japanese ones.
  EXPECT_NEAR(heads[0]->col(), 6 + 26.2, 1e-4);
  EXPECT_NEAR(heads[4]->col(), 6 + 46, 1e-4);
  EXPECT_NEAR(heads[6]->col(), 6 + 56, 1e-4);
}

TEST(FixedPage, EnglishTitleStandsByTheMonthNameWidth) {
  test::WorkDir dir;
  // x of the English title with the plain month text, against originX.
  const double plainX[13] = {0, 36, 34, 36.5, 36.5, 38, 38, 38, 36, 34, 35, 33, 33};
  const char* names[13] = {"", "January", "February", "March", "April", "May", "June",
                           "July", "August", "September", "October", "November", "December"};
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    AppState st = FixedState(2023, m);
    UseStyle(st.settings, 0, 0, 1);
    RecordingSurface s;
    DrawFixedPage(st, s, 1);
    auto title = TextsOnRow(s.ops(), 25);
    // The English title is three ops: the year, the month number and the month name, with the
    // blanks between them.
    ASSERT_EQ(title.size(), 3u);
    EXPECT_NEAR(title[0]->col(), 6 + plainX[m], 1e-4);
    EXPECT_EQ(Joined(title), QStringLiteral("2023 %1 %2").arg(m).arg(names[m]));
    // The title keeps the cursor on its line.
    EXPECT_DOUBLE_EQ(title[1]->x1, title[0]->x2);
  }
  // The blank-led texts of the landscape and three-month pages move it one column left.
  AppState st = FixedState(2023, 12);
  // With these blank-led texts, December starts at 32 instead of its plain 33.
  st.selection.yearText = " 2023";
  st.selection.monthText = " 12";
  UseStyle(st.settings, 0, 0, 0);
  RecordingSurface s;
  DrawFixedPage(st, s, 1);
  auto title = TextsOnRow(s.ops(), 25);
  EXPECT_NEAR(title[0]->col(), 6 + 32, 1e-4);
  EXPECT_EQ(Joined(title), " 2023 12 December");
  // ... and the Japanese title prints them as they are.
  UseStyle(st.settings, 0, 1, 0);
  RecordingSurface j;
  DrawFixedPage(st, j, 1);
  EXPECT_EQ(Joined(TextsOnRow(j.ops(), 25)), " 2023年 12月");
}

TEST(FixedPage, HolidayColoursWinOverWeekdayColours) {
  test::WorkDir dir;
  // March 2024: the 2nd is a Saturday, the 3rd a Sunday, the 5th a Tuesday.
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 2}, {2024, 3, 5}});
  WriteHolidays(dir, "Kyuzitsu.dat", {{2024, 3, 3}, {2024, 3, 5}, {2024, 3, 7}});
  AppState st = FixedState();
  RecordingSurface s;
  DrawFixedPage(st, s, 1);
  auto days = Days(s.ops());
  EXPECT_EQ(days[2]->colour, ColourMagenta);  // national on a Saturday
  EXPECT_EQ(days[3]->colour, ColourOrange);   // special on a Sunday
  EXPECT_EQ(days[5]->colour, ColourMagenta);  // in both lists
  EXPECT_EQ(days[7]->colour, ColourOrange);
  // The 8th, a Friday, and the 9th, a Saturday, are in neither list and keep their weekday
  // colours.
  EXPECT_EQ(days[8]->colour, ColourBlack);
  EXPECT_EQ(days[9]->colour, ColourBlue);
}

TEST(FixedPage, BadFontSizeStopsBeforeText) {
  test::WorkDir dir;
  // Sizes of 1 or less would give a text size of 0 or less after the minus one. Each must throw
  // RenderStop before any text op is recorded, though other ops may come first.
  for (double size : {1.0, 0.0, -4.0}) {
    AppState st = FixedState();
    st.settings.fontSize = SettingValue::Num(size);
    RecordingSurface s;
    EXPECT_THROW(DrawFixedPage(st, s, 1), RenderStop);
    for (const DrawOp& op : s.ops()) EXPECT_NE(op.kind, DrawOp::Kind::Text);
  }
}

// ---- printer and canvas ----------------------------------------------------

AppState& Prepare(test::Rig& rig) {
  // The name-field and frame choices are set so that ExpectUsersFrameAndNameChoiceKept can show
  // the fixed-page job and preview leave them as the user had them.
  rig.state = FixedState();
  rig.state.settings.nameFieldOn = SettingValue::Num(1);
  rig.state.settings.nameFieldOff = SettingValue::Num(0);
  rig.state.settings.frameBold = SettingValue::Num(0);
  rig.state.settings.frameThin = SettingValue::Num(1);
  rig.state.settings.frameNone = SettingValue::Num(0);
  return rig.state;
}

void ExpectUsersFrameAndNameChoiceKept(const PrintSettings& s) {
  EXPECT_EQ(s.nameFieldOn.AsNumber(), 1);
  EXPECT_EQ(s.nameFieldOff.AsNumber(), 0);
  EXPECT_EQ(s.frameBold.AsNumber(), 0);
  EXPECT_EQ(s.frameThin.AsNumber(), 1);
  EXPECT_EQ(s.frameNone.AsNumber(), 0);
}

TEST(PrintFixed, OrientationChosenInTheDialogPlacesThePage) {
  test::WorkDir dir;
  test::Rig rig;
  Prepare(rig);
  // The dialog switches the printer to landscape, so the page must read its base from the
  // orientation after the dialog closes; the box lands at the landscape (46, 12).
  rig.dialogs.onPrintDialog = [&](QPrinter&) { rig.SetLandscape(true); };
  // A finished job returns true, prints one page, leaves none pending and writes out.pdf in the
  // work directory.
  EXPECT_TRUE(RunPrinterJob(rig.c(), {PrintFixed}));
  EXPECT_EQ(rig.dialogs.printDialogs, 1);
  EXPECT_TRUE(rig.dialogs.shown.empty());
  EXPECT_EQ(rig.printer->pagesPrinted(), 1);
  EXPECT_FALSE(rig.printer->HasPendingPage());
  const DrawOp* box = Box(rig.printer->lastPage());
  ASSERT_NE(box, nullptr);
  EXPECT_NEAR(box->col(), 46, 1e-4);
  EXPECT_NEAR(box->row(), 12, 1e-4);
  ExpectUsersFrameAndNameChoiceKept(rig.state.settings);
  EXPECT_TRUE(dir.Exists("out.pdf"));
}

TEST(PrintFixed, CancelInTheDialogPrintsNothingAndSaysNothing) {
  test::WorkDir dir;
  test::Rig rig;
  Prepare(rig);
  // The dialog answers false, as a cancel does. The job returns false with no message, no page and
  // no file.
  rig.dialogs.printAnswers = {false};
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintFixed}));
  EXPECT_TRUE(rig.dialogs.shown.empty());
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  EXPECT_FALSE(dir.Exists("out.pdf"));
  ExpectUsersFrameAndNameChoiceKept(rig.state.settings);
}

TEST(PrintFixed, BadMarginIsToldAndNothingPrinted) {
  test::WorkDir dir;
  test::Rig rig;
  // A non-numeric top margin makes the job show one warning with the margin-not-a-number text and
  // return false. It leaves no page pending and writes no file.
  Prepare(rig).boxes.form6Text1 = "abc";
  EXPECT_FALSE(RunPrinterJob(rig.c(), {PrintFixed}));
  ASSERT_EQ(rig.dialogs.shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.shown[0].title, "お知らせ");
  EXPECT_EQ(rig.dialogs.shown[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(rig.dialogs.shown[0].text.contains("余白の値が数値ではありません"));
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_FALSE(dir.Exists("out.pdf"));
  ExpectUsersFrameAndNameChoiceKept(rig.state.settings);
}

TEST(PreviewFixed, DrawsOnTheCanvasAtThePrintersBase) {
  test::WorkDir dir;
  for (bool landscape : {false, true}) {
    test::Rig rig;
    Prepare(rig);
    rig.SetLandscape(landscape);
    // Preview returns nullopt when it draws without a stop. It opens no print dialog and places
    // the box by the printer's orientation.
    EXPECT_EQ(RunPreviewRenderers(rig.c(), {PreviewFixed}), std::nullopt);
    EXPECT_FALSE(rig.printer->HasPendingPage());
    EXPECT_EQ(rig.dialogs.printDialogs, 0);
    const DrawOp* box = Box(rig.canvas->ops());
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->col(), landscape ? 46 : 28, 1e-4);
    EXPECT_NEAR(box->row(), landscape ? 12 : 23, 1e-4);
    EXPECT_EQ(rig.canvas->units(), DrawingSurface::Units::Cells);
    EXPECT_EQ(rig.canvas->GetForeColour(), ColourBlack);
    ExpectUsersFrameAndNameChoiceKept(rig.state.settings);
  }
}

TEST(PreviewFixed, UsesTheFaceTheCanvasHolds) {
  test::WorkDir dir;
  test::Rig rig;
  Prepare(rig);
  // The canvas face and its bold and italic flags carry into every text op, while the size still
  // comes from the font setting.
  rig.canvas->SetFontFace("IPAMincho", true, true);
  RunPreviewRenderers(rig.c(), {PreviewFixed});
  for (const DrawOp& op : rig.canvas->ops()) {
    if (op.kind != DrawOp::Kind::Text) continue;
    EXPECT_EQ(op.font.face, "IPAMincho");
    EXPECT_TRUE(op.font.bold);
    EXPECT_TRUE(op.font.italic);
    EXPECT_EQ(op.font.size, 14);
  }
}

// ---- the PDF ------------------------------------------------------------------

TEST(PrintFixed, PdfOfMarch2024ShowsTitleHeadingsAndDaysInColour) {
  test::WorkDir dir;
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  test::Rig rig;
  Prepare(rig);
  ASSERT_TRUE(RunPrinterJob(rig.c(), {PrintFixed}));
  ASSERT_TRUE(dir.Exists("out.pdf"));

  const QString text = test::PdfText(dir.file("out.pdf"));
  EXPECT_TRUE(text.contains("2024年3月")) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("日\\s+月\\s+火\\s+水\\s+木\\s+金\\s+土"))) << text.toStdString();
  // Splitting on whitespace and keeping all-digit tokens, less any "2024", must leave exactly 1 to
  // 31 in order. So the PDF holds every day once and no other bare number.
  QStringList numbers = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).filter(QRegularExpression("^\\d+$"));
  numbers.removeAll("2024");
  QStringList expected;
  for (int d = 1; d <= 31; ++d) expected << QString::number(d);
  EXPECT_EQ(numbers, expected);

  // Render the page and look at the ink inside each day's cell.
  const QRectF paint = rig.qprinter.pageLayout().paintRectPoints();
  // pdftoppm renders the single page to page.png at 100 dpi.
  const int dpi = 100;
  test::RunTool("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", dir.file("out.pdf"), dir.file("page")});
  QImage page(dir.file("page.png"));
  ASSERT_FALSE(page.isNull());
  auto inkColour = [&](const DrawOp& op) {
    // Cell of the text: from its start to its end, one line down.
    const double px = dpi / 72.0;
    QRect r(int((paint.left() + op.x1 / 20) * px), int((paint.top() + op.y1 / 20) * px),
            int((op.x2 - op.x1) / 20 * px) + 1, int(14 * 1.3 * px));
    int red = 0, blue = 0, magenta = 0, black = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        QColor c = page.pixelColor(x, y);
        // Each pixel counts toward at most one ink class. Pixels that match no threshold, such as
        // white paper, count toward none.
        if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
        else if (c.blue() > 180 && c.red() < 90 && c.green() < 90) ++blue;
        else if (c.red() > 180 && c.blue() > 180 && c.green() < 90) ++magenta;
        else if (c.red() < 80 && c.green() < 80 && c.blue() < 80) ++black;
      }
    // A colour wins only with more than three pixels and more than all other inks together. Black
    // is the fallback, and white means no ink was found.
    if (red > 3 && red > blue + magenta + black) return ColourRed;
    if (blue > 3 && blue > red + magenta + black) return ColourBlue;
    if (magenta > 3 && magenta > red + blue + black) return ColourMagenta;
    if (black > 3) return ColourBlack;
    return ColourWhite;
  };
  auto days = Days(rig.printer->lastPage());
  ASSERT_EQ(days.size(), 31u);
  for (const auto& [d, op] : days) {
    SCOPED_TRACE(d);
    EXPECT_EQ(inkColour(*op), op->colour);
  }
  // inkColour only checks ink against each op's own colour, so these lines pin the recorded
  // colours: Saturday the 2nd blue, Sunday the 3rd red and the holiday 20th magenta.
  EXPECT_EQ(days[2]->colour, ColourBlue);
  EXPECT_EQ(days[3]->colour, ColourRed);
  EXPECT_EQ(days[20]->colour, ColourMagenta);
}

}  // namespace
}  // namespace tk
