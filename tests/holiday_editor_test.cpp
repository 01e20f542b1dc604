/*
 * Tests drive the holiday editor window through its named buttons, its three line edits and its
 * list. They check both what the window shows and the bytes it leaves in the 8-byte record files
 * of a fresh working folder. Boxes are filled by setting their text, and buttons are pressed by
 * object name, so the names checked in TheTwoWindows are what every later test relies on. The
 * national kind writes Saizitsu.dat and the special kind writes Kyuzitsu.dat. The confirm, clear
 * and menu button names differ between the two kinds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "app/twips.h"
#include "holidays/holiday_editor.h"
#include "render/common/dialogs.h"
#include "test_support.h"

namespace tk {
namespace {

using test::Recs;

// Each case gives a record number, three field texts and the expected line. The number is
// right-aligned in three characters, so 1000 pushes every later column one place right. The gap
// before the month and the day depends on the value the text reads as, not on the text itself.
// Month "3 " and "03" both start at index 14 after a four-space gap, while "11" starts at 13 after
// three. The text is then copied whole, trailing blank included.
TEST(HolidayEditorListLine, Columns) {
  struct Case { int r; const char *y, *m, *d, *line; } cases[] = {
      {5, "2024", "3 ", "5 ", "  5   2024    3    5 "},
      {12, "2024", "11", "23", " 12   2024   11   23"},
      {9, "2024", "3 ", "20", "  9   2024    3   20"},
      {10, "2024", "12", "5 ", " 10   2024   12    5 "},
      {99, "2024", "1 ", "1 ", " 99   2024    1    1 "},
      {100, "2024", "10", "10", "100   2024   10   10"},
      {1000, "2024", "3.", "1 ", "1000   2024    3.   1 "},  // four digits widen the number
      {7, "2024", "03", "09", "  7   2024    03   09"},    // the gaps follow the values read
  };
  for (const Case& c : cases) {
    const QString line = HolidayListLine(c.r, c.y, c.m, c.d);
    EXPECT_EQ(line, QString::fromLatin1(c.line)) << c.r;
    // Only numbers of up to three digits leave the year at index 6; case 1000 moves it to 7.
    if (c.r < 1000) {
      EXPECT_EQ(line.mid(6, 4), "2024") << c.r;  // the year from the 7th character
    }
  }
}

// An editor on a fresh working folder, not shown unless a test shows it.
class HolidayEditorTest : public ::testing::Test {
 protected:
  // A fresh folder per test, where the editor reads and writes its .dat files.
  test::WorkDir dir;
  // The tables the editor updates on confirm, delete and menu, inspected directly by the tests.
  HolidayTables tables;
  // Stands in for the dialog layer: it counts beeps and records each message box instead of
  // showing it.
  ScriptedDialogs dialogs;

  // National is the default kind, so Command2 is confirm unless a test asks for Special.
  std::unique_ptr<HolidayEditor> Make(HolidayListKind kind = HolidayListKind::National) {
    return std::make_unique<HolidayEditor>(kind, tables, dialogs);
  }
  // A failed ASSERT here returns only from this helper, so the calling test carries on after the
  // failure is recorded.
  static void Click(HolidayEditor& e, const char* name) {
    auto* b = e.findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // Setting the text sends no focus event, so typing this way never triggers the list rebuild that
  // entering a box does.
  static void Type(HolidayEditor& e, const QString& y, const QString& m, const QString& d) {
    e.yearBox()->setText(y);
    e.monthBox()->setText(m);
    e.dayBox()->setText(d);
  }
  static QStringList Lines(const HolidayEditor& e) {
    QStringList out;
    for (int i = 0; i < e.list()->count(); ++i) out << e.list()->item(i)->text();
    return out;
  }
  // Sends the focus-in straight to the box, so the window need not be shown. Tab focus counts as
  // entering a box; ActiveWindowFocusReason does not, as the last step of
  // EnteringABoxRebuildsTheList shows.
  static void Enter(QLineEdit* box, Qt::FocusReason reason = Qt::TabFocusReason) {
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(box, &in);
  }
  // Exactly one warning box with only OK; file failures on confirm, delete and menu all produce
  // this same message.
  void ExpectErrorBox() {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "お知らせ");
    EXPECT_EQ(dialogs.shown[0].text, "エラーです(原因=不正な休日設定など)");
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Warning);
  }
};

// Checks both kinds: window name, label text and colour, and which CommandN name carries each
// button role.
TEST_F(HolidayEditorTest, TheTwoWindows) {
  struct Case {
    HolidayListKind kind;
    const char *window, *label1, *confirm, *clear, *menu, *remove;
    QColor colour;
  } cases[] = {
      {HolidayListKind::National, "Form3", "祝日を設定して下さい(保存します)", "Command2", "Command1", "Command3",
       "祝日取消(リストハイライト後)", QColor(255, 0, 255)},
      {HolidayListKind::Special, "Form4", "特定休日を設定して下さい(保存します)", "Command1", "Command2", "Command4",
       "休日取消(リストハイライト後)", QColor(192, 64, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto e = Make(c.kind);
    EXPECT_EQ(e->objectName(), c.window);
    EXPECT_EQ(e->windowTitle(), "休日設定");
    auto* label1 = e->findChild<QLabel*>("Label1");
    ASSERT_NE(label1, nullptr);
    EXPECT_EQ(label1->text(), QString::fromUtf8(c.label1));
    EXPECT_EQ(label1->palette().color(QPalette::WindowText), c.colour);
    // Command5 is delete in both kinds; only its caption differs.
    const std::pair<const char*, const char*> buttons[] = {
        {c.confirm, "入力確定"}, {c.clear, "入力クリヤ"}, {c.menu, "MENU"}, {"Command5", c.remove}};
    for (const auto& [name, text] : buttons) {
      auto* b = e->findChild<QPushButton*>(name);
      ASSERT_NE(b, nullptr) << name;
      EXPECT_EQ(b->text(), QString::fromUtf8(text)) << name;
    }
    for (const char* name : {"Text1", "Text2", "Text3", "List1", "Label2", "Label3", "Label4", "Label5"})
      EXPECT_NE(e->findChild<QWidget*>(name), nullptr) << name;
    // The list font keeps the columns of the lines in line.
    const QFontMetricsF metrics(e->list()->font());
    // Lines with different digits and blanks have equal widths only in a fixed-pitch font, which
    // keeps the columns aligned.
    EXPECT_EQ(metrics.horizontalAdvance("  9   2024    3    5"), metrics.horizontalAdvance("100   2024   11   23"));
    EXPECT_EQ(e->list()->font().pointSizeF(), 9.75);
  }
}

TEST_F(HolidayEditorTest, ConfirmAppendsAtTheEndAndKeepsTheBoxes) {
  auto e = Make();
  e->FillHolidayList();
  EXPECT_EQ(e->list()->count(), 0);
  Type(*e, "2024", "3", "20");
  Click(*e, "Command2");
  Click(*e, "Command2");  // the same date twice: two records
  // A record is the year, the month and the day, with one-digit fields padded by a trailing blank,
  // and no separator, newline or duplicate check.
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"20243 20", "20243 20"}));
  EXPECT_EQ(Lines(*e), QStringList({"  1   2024    3   20", "  2   2024    3   20"}));
  // Confirm keeps the typed texts, so the same date can be entered again straight away.
  EXPECT_EQ(e->yearBox()->text(), "2024");
  EXPECT_EQ(e->dayBox()->text(), "20");
  EXPECT_EQ(tables.nationalHolidayRecord.bytes, QByteArray("20243 20"));
  EXPECT_EQ(dialogs.beeps, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The file holds two records and a two-byte tail. The new record goes into slot 3 at offset 16,
// overwriting the tail, and is listed as number 3.
TEST_F(HolidayEditorTest, ConfirmNumbersAfterDeletedRecordsAndPartialTail) {
  dir.Write("Kyuzitsu.dat", Recs({"20241 1 ", "        "}) + "20");
  auto e = Make(HolidayListKind::Special);
  // Blanks and a trailing character around the digits still read as 2025.
  Type(*e, " 2 0 2 5 年", "12", "31");  // lenient reading
  Click(*e, "Command1");
  EXPECT_EQ(dir.Read("Kyuzitsu.dat"), Recs({"20241 1 ", "        ", "20251231"}));
  // Without a fill first, the list shows only the line just added.
  EXPECT_EQ(Lines(*e), QStringList({"  3   2025   12   31"}));
  EXPECT_EQ(tables.specialHolidayRecord.bytes, QByteArray("20251231"));
  EXPECT_FALSE(dir.Exists("Saizitsu.dat"));
}

// Any empty box gives one beep and nothing more: no file, no line, no box changed, no dialog.
TEST_F(HolidayEditorTest, EmptyBoxBeepsOnceAndWritesNothing) {
  struct Case { const char *y, *m, *d; } cases[] = {
      {"", "3", "20"}, {"2024", "", "20"}, {"2024", "3", ""}, {"", "", ""}};
  for (const Case& c : cases) {
    auto e = Make();
    dialogs.beeps = 0;
    Type(*e, c.y, c.m, c.d);
    Click(*e, "Command2");
    EXPECT_EQ(dialogs.beeps, 1) << c.y << "/" << c.m << "/" << c.d;
    EXPECT_FALSE(dir.Exists("Saizitsu.dat"));
    EXPECT_EQ(e->list()->count(), 0);
    EXPECT_EQ(e->yearBox()->text(), c.y);
    EXPECT_EQ(e->monthBox()->text(), c.m);
    EXPECT_EQ(e->dayBox()->text(), c.d);
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(HolidayEditorTest, OutOfRangeOrFractionEmptiesThatBoxSilently) {
  // emptied: 0 year, 1 month, 2 day
  struct Case { const char *y, *m, *d; int emptied; } cases[] = {
      {"1582", "3", "1", 0},   {"1582.9", "3", "1", 0}, {"4045.5", "3", "1", 0}, {"4046", "3", "1", 0},
      {"2024.7", "3", "1", 0}, {"   ", "3", "1", 0},    {"abc", "3", "1", 0},    {"1582", "13", "40", 0},
      {"2024", "0", "1", 1},   {"2024", "13", "1", 1},  {"2024", "3.5", "1", 1}, {"2024", "3", "0", 2},
      {"2024", "3", "32", 2},  {"2024", "3", "1.5", 2}, {"2024", "1e400", "1", 1},
      // Fractions that single or double precision would round to a whole number.
      {"2024.00000001", "3", "1", 0}, {"2024.00000000000000001", "3", "1", 0},
      {"2024", "1.00000001", "1", 1}, {"2024", "12.0000001", "1", 1}, {"2024", "3", "31.0000001", 2},
      {"2024", "3", "1.0000000000000001", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.y) + "/" + c.m + "/" + c.d);
    auto e = Make();
    Type(*e, c.y, c.m, c.d);
    Click(*e, "Command2");
    QLineEdit* boxes[] = {e->yearBox(), e->monthBox(), e->dayBox()};
    const char* typed[] = {c.y, c.m, c.d};
    // Only the box at index emptied is blank; the other two keep what was typed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes[i]->text(), i == c.emptied ? QString() : QString(typed[i])) << i;
    EXPECT_FALSE(dir.Exists("Saizitsu.dat"));
    EXPECT_EQ(e->list()->count(), 0);
  }
  EXPECT_EQ(dialogs.beeps, 0);
  EXPECT_TRUE(dialogs.shown.empty());
}

// No calendar check is made: 31 February is stored like any other date.
TEST_F(HolidayEditorTest, BoundsAndUnknownDatesAreAccepted) {
  auto e = Make();
  const char* dates[][3] = {{"1583", "1", "1"}, {"4045", "12", "31"}, {"2023", "2", "31"}};
  for (const auto& date : dates) {
    Type(*e, date[0], date[1], date[2]);
    Click(*e, "Command2");
  }
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"15831 1 ", "40451231", "20232 31"}));
}

// A folder with the file's name makes the file unusable, giving the error box and no new line.
TEST_F(HolidayEditorTest, ConfirmShowsTheErrorBoxWhenTheFileCannotBeUsed) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("Saizitsu.dat"));
  auto e = Make();
  Type(*e, "2024", "3", "20");
  Click(*e, "Command2");
  ExpectErrorBox();
  EXPECT_EQ(e->list()->count(), 0);
}

// Records are numbered by their slot in the file. The all-blank record 2 and record 4, whose year
// field is blank, are not listed, but they still take up numbers.
TEST_F(HolidayEditorTest, FillListsTheLiveRecordsWithTheirNumbers) {
  dir.Write("Saizitsu.dat", Recs({"20241 1 ", "        ", "20242 11", "    3 3 ", "2024113 "}));
  auto e = Make();
  e->FillHolidayList();
  // A second fill yields the same three lines, not six, so the list is cleared before each fill.
  e->FillHolidayList();  // every fill starts afresh
  EXPECT_EQ(Lines(*e),
            QStringList({"  1   2024    1    1 ", "  3   2024    2   11", "  5   2024   11    3 "}));
}

// Record i holds year 2000 + i % 40, month 1 + i % 12 and day 1 + i % 28. For i = 2499 that gives
// 2019, 4, 8, matching the line checked below.
TEST_F(HolidayEditorTest, ThousandsOfRecordsList) {
  QByteArray bytes;
  for (int i = 0; i < 2500; ++i) bytes += HolidayRecord::FromNumbers(2000 + i % 40, 1 + i % 12, 1 + i % 28).bytes;
  dir.Write("Saizitsu.dat", bytes);
  auto e = Make();
  e->FillHolidayList();
  ASSERT_EQ(e->list()->count(), 2500);
  EXPECT_EQ(e->list()->item(2499)->text(), "2500   2019    4    8 ");
  Type(*e, "2030", "1", "2");
  Click(*e, "Command2");
  EXPECT_EQ(e->list()->item(2500)->text(), "2501   2030    1    2 ");
  // The appended record makes the file exactly 2501 records long.
  EXPECT_EQ(dir.Read("Saizitsu.dat").size(), 2501 * 8);
}

// Deleting writes eight blanks over the record in its slot, so later records keep their numbers.
// The line leaves the list, and the table record becomes a deleted one.
TEST_F(HolidayEditorTest, DeleteBlanksTheHighlightedRecordInPlace) {
  dir.Write("Saizitsu.dat", Recs({"20241 1 ", "20242 11", "20243 20"}));
  auto e = Make();
  e->FillHolidayList();
  e->list()->setCurrentRow(1);
  Click(*e, "Command5");
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"20241 1 ", "        ", "20243 20"}));
  EXPECT_EQ(Lines(*e), QStringList({"  1   2024    1    1 ", "  3   2024    3   20"}));
  EXPECT_TRUE(tables.nationalHolidayRecord.isDeleted());

  // Nothing is highlighted any more: a second press does nothing.
  Click(*e, "Command5");
  EXPECT_EQ(e->list()->count(), 2);

  Type(*e, "2024", "5", "3");
  Click(*e, "Command2");
  // The next confirm goes to slot 4 at offset 24; the blanked slot 2 is not reused.
  EXPECT_EQ(dir.Read("Saizitsu.dat").mid(24), QByteArray("20245 3 "));
  EXPECT_EQ(Lines(*e).last(), "  4   2024    5    3 ");
  EXPECT_TRUE(dialogs.shown.empty());
}

// Row 1 is the second listed line but record 4, because records 1 and 2 are blank. Only record 4
// is blanked, so the number comes from the line's text, not from the row index.
TEST_F(HolidayEditorTest, DeleteTakesTheNumberFromTheLineText) {
  dir.Write("Kyuzitsu.dat", Recs({"        ", "        ", "20241 1 ", "20242 11"}));
  auto e = Make(HolidayListKind::Special);
  e->FillHolidayList();
  e->list()->setCurrentRow(1);  // second line, record 4
  Click(*e, "Command5");
  EXPECT_EQ(dir.Read("Kyuzitsu.dat"), Recs({"        ", "        ", "20241 1 ", "        "}));
}

TEST_F(HolidayEditorTest, DeleteWithoutHighlightDoesNothing) {
  const QByteArray before = Recs({"20241 1 ", "20242 11"});
  dir.Write("Saizitsu.dat", before);
  auto e = Make();
  e->FillHolidayList();
  Click(*e, "Command5");
  EXPECT_EQ(dir.Read("Saizitsu.dat"), before);
  EXPECT_EQ(e->list()->count(), 2);
  EXPECT_TRUE(dialogs.shown.empty());
}

// The line still shows record 2, but the file now holds one record. Delete gives the error box and
// leaves the file as it is, without writing past its end.
TEST_F(HolidayEditorTest, DeleteOfARecordTheFileNoLongerHoldsIsRefused) {
  dir.Write("Saizitsu.dat", Recs({"20241 1 ", "20242 11"}));
  auto e = Make();
  e->FillHolidayList();
  dir.Write("Saizitsu.dat", Recs({"20241 1 "}));  // changed behind the list
  e->list()->setCurrentRow(1);
  Click(*e, "Command5");
  ExpectErrorBox();
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"20241 1 "}));
}

// For each box, the file and the list are made to differ before entering the box. Entering must
// refill from the file, drop the stale line and leave nothing selected.
TEST_F(HolidayEditorTest, EnteringABoxRebuildsTheList) {
  dir.Write("Saizitsu.dat", Recs({"20241 1 "}));
  auto e = Make();
  e->FillHolidayList();
  Type(*e, "2024", "2", "11");
  Click(*e, "Command2");
  e->list()->setCurrentRow(0);
  for (QLineEdit* box : {e->yearBox(), e->monthBox(), e->dayBox()}) {
    dir.Write("Saizitsu.dat", Recs({"20241 1 ", "20242 11"}));
    e->list()->addItem("stale");
    Enter(box);
    EXPECT_EQ(Lines(*e), QStringList({"  1   2024    1    1 ", "  2   2024    2   11"})) << box->objectName().toStdString();
    EXPECT_EQ(e->list()->selectedItems().size(), 0);
  }
  // Coming back to the window is not entering a box.
  e->list()->addItem("kept");
  Enter(e->yearBox(), Qt::ActiveWindowFocusReason);
  // Two refilled lines plus "kept": the list was not rebuilt.
  EXPECT_EQ(e->list()->count(), 3);
}

// In the special editor Command2 is clear: only the boxes change.
TEST_F(HolidayEditorTest, ClearEmptiesTheBoxesOnly) {
  dir.Write("Kyuzitsu.dat", Recs({"20241 1 "}));
  auto e = Make(HolidayListKind::Special);
  e->FillHolidayList();
  Type(*e, "2024", "3", "20");
  Click(*e, "Command2");
  EXPECT_EQ(e->yearBox()->text(), "");
  EXPECT_EQ(e->monthBox()->text(), "");
  EXPECT_EQ(e->dayBox()->text(), "");
  EXPECT_EQ(e->list()->count(), 1);
  EXPECT_EQ(dir.Read("Kyuzitsu.dat"), Recs({"20241 1 "}));
}

// Opening refills the list, dropping "left over", and centres the window's outer size on the
// primary screen.
TEST_F(HolidayEditorTest, OpenShowsCentredWithTheListFilled) {
  dir.Write("Saizitsu.dat", Recs({"20245 3 ", "        ", "20241 1 "}));
  auto e = Make();
  e->list()->addItem("left over");
  e->OpenFromMainWindow();
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(Lines(*e), QStringList({"  1   2024    5    3 ", "  3   2024    1    1 "}));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QSize outer = TwipsSize(4590, 4800);
  EXPECT_EQ(e->pos(), QPoint(screen.left() + (screen.width() - outer.width()) / 2,
                            screen.top() + (screen.height() - outer.height()) / 2));

  // Later openings keep the place the user left it at.
  e->move(10, 20);
  e->hide();
  e->OpenFromMainWindow();
  EXPECT_EQ(e->pos(), QPoint(10, 20));
}

// The menu drops blank records, sorts the rest by date and rewrites the file. It then clears the
// boxes and the list, reloads the tables, hides the window and only then calls back.
TEST_F(HolidayEditorTest, MenuCompactsSortsAndReturnsToTheMainWindow) {
  dir.Write("Saizitsu.dat", Recs({"20245 3 ", "        ", "20241 1 ", "20231231"}));
  auto e = Make();
  int returns = 0;
  e->onReturnToMainWindow = [&] {
    EXPECT_FALSE(e->isVisible());
    ++returns;
  };
  e->OpenFromMainWindow();
  Type(*e, "2024", "2", "11");
  Click(*e, "Command3");
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"20231231", "20241 1 ", "20245 3 "}));
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(e->isVisible());
  EXPECT_EQ(e->yearBox()->text(), "");
  EXPECT_EQ(e->monthBox()->text(), "");
  EXPECT_EQ(e->dayBox()->text(), "");
  EXPECT_EQ(e->list()->count(), 0);
  // Entry 1 of the reloaded tables is now the earliest date.
  EXPECT_EQ(tables.nationalHolidayYears[1], "2023");
  EXPECT_EQ(tables.nationalHolidaySerials[3], 261273);
  EXPECT_TRUE(dialogs.shown.empty());

  // Reopening lists the compacted file, numbered 1 to 3 in date order.
  e->OpenFromMainWindow();
  EXPECT_EQ(Lines(*e),
            QStringList({"  1   2023   12   31", "  2   2024    1    1 ", "  3   2024    5    3 "}));
}

// Command4 is the special editor's menu. It sorts only Kyuzitsu.dat and leaves the national file
// and national tables alone.
TEST_F(HolidayEditorTest, MenuOfTheSpecialEditorUsesItsOwnFileAndTables) {
  dir.Write("Kyuzitsu.dat", Recs({"20245 3 ", "20241 1 "}));
  dir.Write("Saizitsu.dat", Recs({"20245 3 ", "20241 1 "}));
  auto e = Make(HolidayListKind::Special);
  bool returned = false;
  e->onReturnToMainWindow = [&] { returned = true; };
  Click(*e, "Command4");
  EXPECT_TRUE(returned);
  EXPECT_EQ(dir.Read("Kyuzitsu.dat"), Recs({"20241 1 ", "20245 3 "}));
  EXPECT_EQ(dir.Read("Saizitsu.dat"), Recs({"20245 3 ", "20241 1 "}));
  // After sorting, entry 2 is "20245 3 ", whose day field is "3 ".
  EXPECT_EQ(tables.specialHolidayDays[2], "3 ");
  EXPECT_TRUE(tables.nationalHolidaySerials.empty());
}

// When compaction fails, the editor stays shown with its boxes and list as they were, and no
// callback runs.
TEST_F(HolidayEditorTest, MenuErrorKeepsTheEditorAsItWas) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("Saizitsu.dat"));
  auto e = Make();
  bool returned = false;
  e->onReturnToMainWindow = [&] { returned = true; };
  e->show();
  Type(*e, "2024", "3", "20");
  e->list()->addItem("a line");
  Click(*e, "Command3");
  ExpectErrorBox();
  EXPECT_FALSE(returned);
  EXPECT_TRUE(e->isVisible());
  EXPECT_EQ(e->yearBox()->text(), "2024");
  EXPECT_EQ(e->list()->count(), 1);
}

// With no callback set, the menu leaves the window shown.
TEST_F(HolidayEditorTest, MenuWithNowhereToReturnLeavesTheEditorShown) {
  auto e = Make();
  e->show();
  Click(*e, "Command3");
  EXPECT_TRUE(e->isVisible());
}

// Closing the window runs onUnload once and writes no file.
TEST_F(HolidayEditorTest, ClosingTheWindowCallsUnload) {
  auto e = Make(HolidayListKind::Special);
  int unloads = 0;
  e->onUnload = [&] { ++unloads; };
  e->show();
  EXPECT_TRUE(e->close());
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(dir.Exists("Kyuzitsu.dat"));
}

}  // namespace
}  // namespace tk
