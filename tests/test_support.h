#pragma once
// Helpers shared by the tests: a temporary working folder, file bytes, and a
// context with a PDF printer, a canvas and scripted dialogs.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QPrinter>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <array>
#include <csignal>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <sys/types.h>
#include <vector>

#include "app/app_state.h"
#include "render/common/day_marking.h"
#include "render/common/dialogs.h"
#include "render/common/surfaces.h"

namespace tk {
class Application;
class MainWindow;
class PrintWindow;
}  // namespace tk

namespace tk::test {

// Ends the test binary, failing with a message that names the step, when a step waits
// for ever (a FIFO opened so that it blocks, a lock waited for). One at a time.
class Watchdog {
 public:
  Watchdog(unsigned seconds, const char* step);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  struct sigaction old_ {};
};

// An inotify watch that sees every open of a file after it began. A reader is held open
// from before it, so that an open of a FIFO for writing succeeds, and so is seen.
class OpenWatch {
 public:
  explicit OpenWatch(const QString& path);
  ~OpenWatch();
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool ok() const { return ok_; }
  // Whether the file was opened since the last call.
  bool Opened() const;

 private:
  int reader_, watch_;
  bool ok_ = false;
};

// Makes a fresh temporary folder the current directory for the life of the object.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  void Write(const QString& name, const QByteArray& bytes) const;
  QByteArray Read(const QString& name) const;
  bool Exists(const QString& name) const;
  // Every entry of the folder, hidden ones too, by name.
  QStringList Entries() const;
  // Copies a file of the project's data/ folder into the working folder.
  void CopyData(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QString old_;
};

// Qt's runtime folder for a test's child that runs as another user (or for the test
// itself while it does), made in the working folder for the life of the object: that
// user's and 0700, as Qt wants it. Qt would otherwise make one of its own in the
// temporary folder, and leave it there.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(uid_t owner);
  bool ok() const { return ok_; }
  QString path() const { return dir_.path(); }
  // The test's environment with this folder as XDG_RUNTIME_DIR, for a child process.
  QProcessEnvironment Environment() const;

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

// The bytes of a file of the project's data/ folder (empty when it cannot be read).
QByteArray DataFile(const QString& name);

// Runs a command-line tool (poppler's pdftotext, pdftoppm, pdfinfo) and returns what
// it printed.
QByteArray RunTool(const QString& program, const QStringList& args);
// The text of a PDF file, laid out as on the page.
QString PdfText(const QString& path);
// The PDF file's information lines (pages, page size).
QString PdfInfo(const QString& path);

// The words of a PDF page with their boxes, in points from the top left.
// Words of a PDF file with their boxes, in points from the top left of the page.
struct Word {
  QString text;
  double x1, y1, x2, y2;
  double cx() const { return (x1 + x2) / 2; }
  double cy() const { return (y1 + y2) / 2; }
};
std::vector<Word> PdfWords(const QString& path);
const Word* FindWord(const std::vector<Word>& words, const QString& text);

// How a page family's origin follows the margin boxes: a table of top and left texts,
// whether they are numbers, and the originX (= lineOriginX) and originY they give.
struct MarginCase {
  const char* top;
  const char* left;
  bool ok;
  double x, y;
};
void ExpectOriginsFromMargins(void (*setOrigin)(AppState&), const std::vector<MarginCase>& cases);

// Holiday files and records.
using Holidays = std::vector<std::array<int, 3>>;  // year, month, day
void WriteHolidays(const WorkDir& dir, const char* file, const Holidays& days);
QByteArray Recs(std::initializer_list<const char*> eightByteRecords);

// The print settings most page tests use: the face given, 15 points, plain; the
// 年月 heading with Japanese weekdays; the name field; a bold frame.
void CommonPrintSettings(PrintSettings& s, const QString& face);

// The month a print command works on: the selection (texts without the sign blank)
// and, where boxes is true, the main window's year and month boxes; with
// CommonPrintSettings in this face.
void PrintMonth(AppState& st, int year, int month, const QString& face, bool boxes);

// Ops of one kind in a list.
size_t CountOps(const DisplayList& ops, DrawOp::Kind kind);
// The text of the "お知らせ" box among the boxes shown, or empty.
QString NoticeText(const ScriptedDialogs& dialogs);

// The date-heading flags of the print settings.
void UseStyle(PrintSettings& s, int weekdayEnglish, int weekdayJapanese, int allEnglish);
// The three frame flags.
void UseFrame(PrintSettings& s, int bold, int thin, int none);

// The state of a month-grid page of the month in the main window's boxes: margin
// boxes "0", S points, the 年月 title with Japanese weekdays, the name field, the
// thick frame.
AppState MonthPageState(int year, int month, double S = 15);
// The three display flags.
void Show(AppState& st, int moonPhase, int almanacText, int moonAge);

// Reading a drawn page: the day numbers (" 5 " -> its op), the texts on one character
// row, and texts joined.
std::map<int, const DrawOp*> Days(const DisplayList& ops);
std::vector<const DrawOp*> TextsOnRow(const DisplayList& ops, double row);
QString Joined(const std::vector<const DrawOp*>& ops);
// The nth text op with this text, or null.
const DrawOp* FindText(const DisplayList& ops, const QString& text, size_t nth = 0);
// The ops of one kind, in drawing order.
std::vector<const DrawOp*> OpsOf(const DisplayList& ops, DrawOp::Kind kind);
// The vertical lines longer than minLength rows, in drawing order.
std::vector<const DrawOp*> VerticalRules(const DisplayList& ops, double minLength);
// How many dots lie in the rectangle (character cells, edges included).
size_t DotsIn(const DisplayList& ops, double x1, double y1, double x2, double y2);
size_t AllDots(const DisplayList& ops);
// The cells (column from 0, week row from 1) of a month grid whose date strip holds
// dots: columns of the given width from left, rows of the given height from top
// (character cells); dots on a column edge count for neither side.
std::set<std::pair<int, int>> ShadedCells(const DisplayList& ops, double left, double columnWidth, double top,
                                          double rowHeight);
// Every text with its colour, in drawing order.
QStringList TextsAndColours(const DisplayList& ops);

// November 2024 (five rows, the 1st a Friday) with small holiday lists: the 13th and
// 23rd national holidays, the 9th, 13th, 17th and 21st special ones.
void WriteNovember2024Holidays(const WorkDir& dir);
// Days of that month, their cell (column from 0, week row from 1), the colour of their
// number in the two colour templates and whether the two shading templates shade them.
struct MarkedDay {
  enum Mark { Plain, Strip };
  int day, c, w;
  const char* what;
  Colour satRed, satBlue;
  Mark shadeSatHol, shadeHol;
  // The number's colour and whether the date strip is shaded, in this template.
  Colour colour(DayMarking v) const;
  bool strip(DayMarking v) const;
};
extern const MarkedDay kNovember2024Days[9];
// Every day of that month the template shades.
std::vector<int> November2024ShadedDays(DayMarking v);

// July 2023 on the day-row pages (day lists and trip sheets): the 1st a Saturday alone
// in its week, the 17th a national holiday. For each variant, the colour and mark of
// the probe days 1, 2, 8, 17 and 31 (marks: one character a probe day, '.' the blank;
// none on pages without marks) and every shaded day.
struct July2023Marking {
  DayMarking variant;
  Colour colours[5];
  const char* marks;
  std::set<int> shaded;
};
extern const int kJuly2023Probe[5];
extern const July2023Marking kJuly2023Markings[6];

// Every text is drawn at 1 point or more; returns the name label (the text that ends
// in ':'), or null.
const DrawOp* TextsAtOnePointOrMore(const DisplayList& ops);

// The day numbers (" d ") drawn at this point size.
std::map<int, const DrawOp*> DayNumbers(const DisplayList& ops, double size);
// Each day number lies inside its week row: rows of height h from top, the 1st in
// column firstWeekday, numbers of the given point size.
void ExpectDaysInsideRows(const std::map<int, const DrawOp*>& numbers, int firstWeekday, double top, double h,
                          double size);
// Moon ages (6-point texts) and moon pictures end above the frame bottom.
void ExpectMoonsAbove(const DisplayList& ops, double bottom);
// The footer is the last three texts: this text from (x, y), 10 points, black.
void ExpectFooter(const DisplayList& ops, const QString& text, double x, double y);

// A working folder with the almanac file and 20 March 2024 as a national holiday.
class MonthPageTest : public testing::Test {
 protected:
  void SetUp() override {
    dir.CopyData("YMDSEKROK.txt");
    WriteHolidays(dir, "Saizitsu.dat", {{2024, 3, 20}});
  }
  WorkDir dir;
};

// The colour of the first text with this text (and this point size where size > 0),
// or 0x123456 where there is none.
Colour TextColour(const DisplayList& ops, const QString& text, double size = 0);
// November 2024 with the shipped holidays: the numbers of the 2nd (a Saturday), the
// 10th (a Sunday), the 4th and 23rd (holidays) in these colours, the 5th in black.
void ExpectNovember2024Colours(const DisplayList& ops, Colour saturday, Colour sunday, Colour holiday,
                               double size = 0);

// A complete context for renderer tests: state, scripted dialogs, a printer that
// prints to a PDF file in the working folder, and a preview canvas.
struct Rig {
  AppState state;
  ScriptedDialogs dialogs;
  QPrinter qprinter{QPrinter::HighResolution};
  std::unique_ptr<PrinterSurface> printer;
  std::unique_ptr<PreviewCanvas> canvas;
  std::unique_ptr<AppContext> ctx;

  explicit Rig(const QString& pdfPath = QString());
  AppContext& c() { return *ctx; }
  void SetLandscape(bool landscape);
};

// March 2024 in the main window's boxes and the selection, 15 points, Japanese weekdays.
void ThreeMonthState(AppState& st);
// Stands in for the three-month page: its own print dialog, the text "MAINPAGE", the end.
void PageAfterGrids(AppContext& ctx);

// The job left no page: none printed, none pending, no PDF file in the folder.
void ExpectNothingPrinted(Rig& rig, const WorkDir& dir);

// The printer and the canvas drew the same texts in the same colours; the canvas adds
// the outline square of each of the month's 30 moons.
void ExpectPreviewMatchesPrint(Rig& rig);


}  // namespace tk::test
