/*
 * Provides the shared test helpers: raw-syscall guards (a SIGALRM watchdog, an inotify open watch,
 * folder emptying), builders that fill AppState and PrintSettings, readers that pick DrawOps out
 * of a DisplayList, and wrappers around poppler's command-line tools. Watchdog and its signal
 * handler share the file-level watchedStep, so only one watchdog can be armed at a time. WorkDir
 * changes the current folder on construction and restores it before emptying the folder on
 * destruction. Rig builds its printer, canvas and AppContext in that order, because the context
 * holds references to the others.
 */
#include "test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QLineEdit>

#include "app/application.h"
#include "app/main_window.h"
#include "holidays/holiday_tables.h"
#include "render/common/renderer.h"
#include "printwindow/print_window.h"
#include <QPageLayout>
#include <QPageSize>

namespace tk::test {

namespace {
// A signal handler takes no arguments, so the step name is kept here. Only the pointer is stored,
// so the caller's string must stay alive while the alarm can still fire.
const char* watchedStep = "";
// Uses only write and _exit, which may be called from a signal handler; it exits with status 3
// without running destructors or atexit handlers.
void WatchdogFires(int) {
  const char head[] = "watchdog: a step hung: ";
  // sizeof head - 1 leaves out the terminating NUL. The results of write are ignored.
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, head, sizeof head - 1);
  n = ::write(STDERR_FILENO, watchedStep, std::strlen(watchedStep));
  n = ::write(STDERR_FILENO, "\n", 1);
  ::_exit(3);
}
}  // namespace

// The previous SIGALRM action is saved in old_ so the destructor can put it back. alarm replaces
// any pending alarm, and a second Watchdog would also overwrite watchedStep.
Watchdog::Watchdog(unsigned seconds, const char* step) {
  watchedStep = step;
  // Zero-initialised, so the mask is empty and no flags are set.
  struct sigaction sa {};
  sa.sa_handler = &WatchdogFires;
  ::sigaction(SIGALRM, &sa, &old_);
  ::alarm(seconds);
}

// The alarm is cancelled before the old action is restored, so a pending alarm cannot reach the
// previous (possibly default, terminating) handler.
Watchdog::~Watchdog() {
  ::alarm(0);
  ::sigaction(SIGALRM, &old_, nullptr);
}

// The reader is opened before the watch is added, so its own open is not recorded. O_NONBLOCK lets
// a read open of a FIFO return at once even with no writer.
OpenWatch::OpenWatch(const QString& path)
    : reader_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
      watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  // ok_ depends only on the inotify side; it does not look at reader_.
  ok_ = watch_ >= 0 && ::inotify_add_watch(watch_, QFile::encodeName(path).constData(), IN_OPEN) >= 0;
}

OpenWatch::~OpenWatch() {
  if (watch_ >= 0) ::close(watch_);
  if (reader_ >= 0) ::close(reader_);
}

// The watch is non-blocking, so read returns -1 when no event is queued. Reading consumes up to
// 4096 bytes of queued events, which is why each call only reports opens made since the previous
// one.
bool OpenWatch::Opened() const {
  alignas(inotify_event) char events[4096];
  return ::read(watch_, events, sizeof events) > 0;
}

namespace {

// Removes everything in the folder open at folder, whatever the names' bytes (Qt's own
// removal skips names that are not valid in the file name encoding), folders a test
// made unreadable included.
void EmptyFolder(int folder) {
  // "." is reopened through folder to get a second descriptor, because closedir closes the
  // descriptor given to fdopendir while the caller's folder descriptor must stay open for
  // unlinkat.
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  // All names are collected before anything is removed, so the listing does not change while it is
  // being read.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(listing))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  for (const std::string& name : names) {
    // With flag 0, unlinkat removes files and symlinks, including symlinks to folders. A real
    // folder fails here and falls through to the steps below.
    if (::unlinkat(folder, name.c_str(), 0) == 0) continue;
    struct stat st {};
    // Entries that could not be removed and are not real folders are left in place.
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    ::fchmodat(folder, name.c_str(), 0700, 0);
    // O_NOFOLLOW refuses to descend through a symlink.
    const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner >= 0) {
      // The recursion depth follows the nesting depth of the folders.
      EmptyFolder(inner);
      ::close(inner);
    }
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
  ::closedir(listing);
}

}  // namespace

// old_ is read in the initialiser list, before the body moves the current folder into dir_.
WorkDir::WorkDir() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
WorkDir::~WorkDir() {
  // The old folder is restored first. The folder is then emptied here, so that QTemporaryDir's own
  // removal, which runs after this body, meets an empty folder even for names Qt cannot handle.
  QDir::setCurrent(old_);
  const int folder = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder >= 0) {
    EmptyFolder(folder);
    ::close(folder);
  }
}

// WriteOnly truncates an existing file. Failures to open or write are not reported.
void WorkDir::Write(const QString& name, const QByteArray& bytes) const {
  QFile f(file(name));
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

// A missing or unreadable file gives the same empty result as an empty file.
QByteArray WorkDir::Read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool WorkDir::Exists(const QString& name) const { return QFile::exists(file(name)); }

QStringList WorkDir::Entries() const {
  // Hidden and System make dotfiles and special entries appear; QDir::Name sorts them by name.
  return QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The XXXXXX part of the template is filled in by QTemporaryDir, inside the current folder.
RuntimeFolder::RuntimeFolder(uid_t owner)
    : dir_(QDir::current().absoluteFilePath(QStringLiteral(".runtime-XXXXXX"))) {
  const QByteArray at = QFile::encodeName(dir_.path());
  // A gid of -1 leaves the group unchanged. Changing the owner to another user needs privilege.
  // Thanks to &&, the first failing step leaves ok_ false and skips the rest.
  ok_ = dir_.isValid() && ::chown(at.constData(), owner, gid_t(-1)) == 0 && ::chmod(at.constData(), 0700) == 0;
}

// Copies the whole current environment and only sets or replaces XDG_RUNTIME_DIR.
QProcessEnvironment RuntimeFolder::Environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path());
  return env;
}

// The folder comes from the TEKARIMO_DATA_DIR macro.
QByteArray DataFile(const QString& name) {
  QFile f(QStringLiteral(TEKARIMO_DATA_DIR) + u'/' + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The old file is removed first because QFile::copy does not overwrite. Owner read and write is
// then set, so tests can change or delete the copy even if the source is read-only.
void WorkDir::CopyData(const QString& name) const {
  QFile::remove(file(name));
  QFile::copy(QStringLiteral(TEKARIMO_DATA_DIR) + u'/' + name, file(name));
  QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner);
}

// Records are concatenated in the order given, with no sorting or de-duplication.
// WriteNovember2024Holidays relies on this by listing the 23rd before the 13th.
void WriteHolidays(const WorkDir& dir, const char* file, const Holidays& days) {
  QByteArray bytes;
  for (const auto& d : days) bytes += HolidayRecord::FromNumbers(d[0], d[1], d[2]).bytes;
  dir.Write(file, bytes);
}

// Exactly eight bytes of each literal are taken, so a record may contain NUL bytes.
QByteArray Recs(std::initializer_list<const char*> eightByteRecords) {
  QByteArray out;
  for (const char* e : eightByteRecords) out += QByteArray(e, 8);
  return out;
}

// UseStyle(s, 0, 1, 0) selects Japanese weekdays. frameThin and nameFieldOn are left as they were.
void CommonPrintSettings(PrintSettings& s, const QString& face) {
  s.fontName = SettingValue::Str(face);
  s.fontBold = SettingValue::Bool(false);
  s.fontItalic = SettingValue::Bool(false);
  s.fontSize = SettingValue::Num(15);
  UseStyle(s, 0, 1, 0);
  s.nameFieldOff = SettingValue::Num(0);
  s.frameBold = SettingValue::Num(1);
  s.frameNone = SettingValue::Num(0);
}

void PrintMonth(AppState& st, int year, int month, const QString& face, bool boxes) {
  if (boxes) {
    st.boxes.form1Text1 = QString::number(year);
    st.boxes.form1Text2 = QString::number(month);
  }
  st.selection = {double(year), float(month), QString::number(year), QString::number(month)};
  CommonPrintSettings(st.settings, face);
}

// The bool comparison adds 0 or 1.
size_t CountOps(const DisplayList& ops, DrawOp::Kind kind) {
  size_t n = 0;
  for (const DrawOp& op : ops) n += op.kind == kind;
  return n;
}

// Returns the first shown dialog whose title is kNoticeTitle.
QString NoticeText(const ScriptedDialogs& dialogs) {
  for (const auto& s : dialogs.shown)
    if (s.title == kNoticeTitle) return s.text;
  return QString();
}

void UseStyle(PrintSettings& s, int weekdayEnglish, int weekdayJapanese, int allEnglish) {
  s.dateStyleWeekdayEnglish = SettingValue::Num(weekdayEnglish);
  s.dateStyleWeekdayJapanese = SettingValue::Num(weekdayJapanese);
  s.dateStyleAllEnglish = SettingValue::Num(allEnglish);
}

void UseFrame(PrintSettings& s, int bold, int thin, int none) {
  s.frameBold = SettingValue::Num(bold);
  s.frameThin = SettingValue::Num(thin);
  s.frameNone = SettingValue::Num(none);
}

// S is narrowed to float for the setting.
AppState MonthPageState(int year, int month, double S) {
  AppState st;
  st.boxes.form1Text1 = QString::number(year);
  st.boxes.form1Text2 = QString::number(month);
  st.boxes.form6Text1 = "0";
  st.boxes.form6Text2 = "0";
  st.settings.fontSize = SettingValue::Num(float(S));
  UseStyle(st.settings, 0, 1, 0);
  st.settings.nameFieldOn = SettingValue::Num(1);
  st.settings.nameFieldOff = SettingValue::Num(0);
  st.settings.frameBold = SettingValue::Num(1);
  st.settings.frameThin = SettingValue::Num(0);
  st.settings.frameNone = SettingValue::Num(0);
  return st;
}

void Show(AppState& st, int moonPhase, int almanacText, int moonAge) {
  st.display.showMoonPhase = moonPhase;
  st.display.showAlmanacText = almanacText;
  st.display.showMoonAge = moonAge;
}

// A day number is text padded with one blank on each side, e.g. " 5 " gives 5. The length of at
// least 3 rules out a text of blanks only. Any font size matches, and a later op with the same
// number replaces the earlier one.
std::map<int, const DrawOp*> Days(const DisplayList& ops) {
  std::map<int, const DrawOp*> out;
  for (const DrawOp& op : ops) {
    if (op.kind != DrawOp::Kind::Text || op.text.size() < 3 || !op.text.startsWith(u' ') || !op.text.endsWith(u' '))
      continue;
    bool ok = false;
    const int d = op.text.trimmed().toInt(&ok);
    if (ok) out[d] = &op;
  }
  return out;
}

void WriteNovember2024Holidays(const WorkDir& dir) {
  WriteHolidays(dir, "Saizitsu.dat", {{2024, 11, 23}, {2024, 11, 13}});
  WriteHolidays(dir, "Kyuzitsu.dat", {{2024, 11, 9}, {2024, 11, 13}, {2024, 11, 17}, {2024, 11, 21}});
}

// Each row holds: day, column (0 = Sunday), week row, label, colour under SatRed, colour under
// SatBlue, and the shading under ShadeSatHol and ShadeHol. Example: the 1st is in column 5, so the
// 2nd is at column (5 + 1) % 7 = 6, row (5 + 1) / 7 + 1 = 1.
const MarkedDay kNovember2024Days[9] = {
    {5, 2, 2, "Tuesday", ColourBlack, ColourBlack, MarkedDay::Plain, MarkedDay::Plain},
    {2, 6, 1, "Saturday", ColourRed, ColourBlue, MarkedDay::Strip, MarkedDay::Plain},
    {3, 0, 2, "Sunday", ColourRed, ColourRed, MarkedDay::Strip, MarkedDay::Strip},
    {9, 6, 2, "Saturday, special", ColourOrange, ColourOrange, MarkedDay::Strip, MarkedDay::Strip},
    {23, 6, 4, "Saturday, national", ColourMagenta, ColourMagenta, MarkedDay::Strip, MarkedDay::Strip},
    {13, 3, 3, "Wednesday in both lists", ColourMagenta, ColourMagenta, MarkedDay::Strip, MarkedDay::Strip},
    {17, 0, 4, "Sunday, special", ColourOrange, ColourOrange, MarkedDay::Strip, MarkedDay::Strip},
    {21, 4, 4, "Thursday, special", ColourOrange, ColourOrange, MarkedDay::Strip, MarkedDay::Strip},
    {30, 6, 5, "Saturday, last row", ColourRed, ColourBlue, MarkedDay::Strip, MarkedDay::Plain},
};

// Every variant other than the two colour templates gives black.
Colour MarkedDay::colour(DayMarking v) const {
  return v == DayMarking::SatRed ? satRed : v == DayMarking::SatBlue ? satBlue : ColourBlack;
}

// Only ShadeSatHol and ShadeHol can shade; any other variant counts as Plain.
bool MarkedDay::strip(DayMarking v) const {
  const Mark mark = v == DayMarking::ShadeSatHol ? shadeSatHol : v == DayMarking::ShadeHol ? shadeHol : Plain;
  return mark == Strip;
}

const int kJuly2023Probe[5] = {1, 2, 8, 17, 31};  // Sat alone in week 1, Sun, Sat, Mon holiday, Mon

namespace {
constexpr Colour R = ColourRed, B = ColourBlue, K = ColourBlack, M = ColourMagenta;
}  // namespace

// Colours follow the order of kJuly2023Probe. Example: under SatBlue the 1st and 8th (Saturdays)
// are blue, the 2nd (Sunday) red, the 17th (holiday) magenta and the 31st black.
const July2023Marking kJuly2023Markings[6] = {
    {DayMarking::SatRed, {R, R, R, M, K}, nullptr, {}},
    {DayMarking::SatBlue, {B, R, B, M, K}, nullptr, {}},
    {DayMarking::ShadeSatHol, {K, K, K, K, K}, nullptr, {1, 2, 8, 9, 15, 16, 17, 22, 23, 29, 30}},
    {DayMarking::ShadeHol, {K, K, K, K, K}, nullptr, {2, 9, 16, 17, 23, 30}},
    {DayMarking::MarkSatHol, {K, K, K, K, K}, "●●●■.", {}},
    {DayMarking::MarkHol, {K, K, K, K, K}, ".●.■.", {}},
};

// The EXPECT does not stop the loop, so every text is checked. The last text ending in ':' wins.
const DrawOp* TextsAtOnePointOrMore(const DisplayList& ops) {
  const DrawOp* label = nullptr;
  for (const DrawOp& op : ops) {
    if (op.kind != DrawOp::Kind::Text) continue;
    EXPECT_GE(op.font.size, 1.0) << op.text.toStdString();
    if (op.text.endsWith(u':')) label = &op;
  }
  return label;
}

// ShadeSatHol shades the Saturdays 2, 9, 16, 23 and 30, every Sunday and the holidays 13 and 21.
// ShadeHol keeps only those Saturdays that are holidays (9 and 23).
std::vector<int> November2024ShadedDays(DayMarking v) {
  if (v == DayMarking::ShadeSatHol) return {2, 3, 9, 10, 13, 16, 17, 21, 23, 24, 30};
  if (v == DayMarking::ShadeHol) return {3, 9, 10, 13, 17, 21, 23, 24};
  return {};
}

// Font size is compared with ==, so size must equal the recorded value exactly.
std::map<int, const DrawOp*> DayNumbers(const DisplayList& ops, double size) {
  std::map<int, const DrawOp*> out;
  for (const DrawOp& op : ops) {
    if (op.kind != DrawOp::Kind::Text || op.font.size != size) continue;
    if (op.text.size() < 3 || !op.text.startsWith(u' ') || !op.text.endsWith(u' ')) continue;
    bool ok = false;
    const int d = op.text.trimmed().toInt(&ok);
    if (ok) out[d] = &op;
  }
  return out;
}

// The week row is w = (firstWeekday + d - 1) / 7 + 1. Example: firstWeekday 5, day 3 gives (5 + 2)
// / 7 + 1 = 2. size / 12 is the text's height in rows, and the text must end strictly before the
// next row.
void ExpectDaysInsideRows(const std::map<int, const DrawOp*>& numbers, int firstWeekday, double top, double h,
                          double size) {
  for (const auto& [d, op] : numbers) {
    const int w = (firstWeekday + d - 1) / 7 + 1;
    const double rowTop = top + (w - 1) * h;
    EXPECT_GE(op->row(), rowTop) << d;
    EXPECT_LT(op->row() + size / 12, rowTop + h) << d;
  }
}

void ExpectMoonsAbove(const DisplayList& ops, double bottom) {
  for (const DrawOp& op : ops) {
    // A 6-point text is half a row high.
    if (op.kind == DrawOp::Kind::Text && op.font.size == 6) {
      EXPECT_LT(op.row() + 0.5, bottom);
    }
    if (op.kind == DrawOp::Kind::Arc) {
      // 1e-4 of slack lets a moon touch the frame bottom.
      EXPECT_LT(op.row() + 0.8, bottom + 1e-4);
    }
  }
}

Colour TextColour(const DisplayList& ops, const QString& text, double size) {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && (size <= 0 || op.font.size == size) && op.text == text) return op.colour;
  return Colour(0x123456);
}

void ExpectNovember2024Colours(const DisplayList& ops, Colour saturday, Colour sunday, Colour holiday,
                               double size) {
  EXPECT_EQ(TextColour(ops, " 2 ", size), saturday);
  EXPECT_EQ(TextColour(ops, " 10 ", size), sunday);
  EXPECT_EQ(TextColour(ops, " 4 ", size), holiday);
  EXPECT_EQ(TextColour(ops, " 23 ", size), holiday);
  EXPECT_EQ(TextColour(ops, " 5 ", size), ColourBlack);
}

void ExpectNothingPrinted(Rig& rig, const WorkDir& dir) {
  EXPECT_EQ(rig.printer->pagesPrinted(), 0);
  EXPECT_FALSE(rig.printer->HasPendingPage());
  EXPECT_FALSE(dir.Exists("out.pdf"));
}

void ExpectPreviewMatchesPrint(Rig& rig) {
  EXPECT_EQ(TextsAndColours(rig.printer->lastPage()), TextsAndColours(rig.canvas->ops()));
  // The canvas must have exactly 30 more Box ops than the printed page.
  EXPECT_EQ(CountOps(rig.canvas->ops(), DrawOp::Kind::Box), CountOps(rig.printer->lastPage(), DrawOp::Kind::Box) + 30);
}

void ExpectFooter(const DisplayList& ops, const QString& text, double x, double y) {
  // On failure, ASSERT_GE returns from this void function, so the indexing below is never reached.
  ASSERT_GE(ops.size(), 3u);
  const size_t n = ops.size();
  EXPECT_EQ(ops[n - 3].text + ops[n - 2].text + ops[n - 1].text, text);
  // Only the first of the three ops is checked for position, size and colour.
  EXPECT_NEAR(ops[n - 3].col(), x, 1e-4);
  EXPECT_NEAR(ops[n - 3].row(), y, 1e-4);
  EXPECT_EQ(ops[n - 3].font.size, 10);
  EXPECT_EQ(ops[n - 3].colour, ColourBlack);
}

std::vector<const DrawOp*> TextsOnRow(const DisplayList& ops, double row) {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && std::abs(op.row() - row) < 1e-4) out.push_back(&op);
  return out;
}

QString Joined(const std::vector<const DrawOp*>& ops) {
  QString s;
  for (const DrawOp* op : ops) s += op->text;
  return s;
}

const DrawOp* FindText(const DisplayList& ops, const QString& text, size_t nth) {
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text && op.text == text && nth-- == 0) return &op;
  return nullptr;
}

std::vector<const DrawOp*> OpsOf(const DisplayList& ops, DrawOp::Kind kind) {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : ops)
    if (op.kind == kind) out.push_back(&op);
  return out;
}

size_t DotsIn(const DisplayList& ops, double x1, double y1, double x2, double y2) {
  size_t n = 0;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Dots)
      for (const QPointF& p : op.dots) {
        // Dots are stored in twips; dividing converts them to character cells, and 1e-4 makes the
        // edges inclusive.
        const double x = p.x() / kTwipsPerColumn, y = p.y() / kTwipsPerRow;
        if (x >= x1 - 1e-4 && x <= x2 + 1e-4 && y >= y1 - 1e-4 && y <= y2 + 1e-4) ++n;
      }
  return n;
}

std::vector<const DrawOp*> VerticalRules(const DisplayList& ops, double minLength) {
  std::vector<const DrawOp*> out;
  for (const DrawOp* l : OpsOf(ops, DrawOp::Kind::Line))
    if (std::abs(l->col() - l->col2()) < 1e-9 && l->row2() - l->row() > minLength) out.push_back(l);
  return out;
}

// Bounds of ±1e300 take in every finite dot.
size_t AllDots(const DisplayList& ops) { return DotsIn(ops, -1e300, -1e300, 1e300, 1e300); }

std::set<std::pair<int, int>> ShadedCells(const DisplayList& ops, double left, double columnWidth, double top,
                                          double rowHeight) {
  std::set<std::pair<int, int>> cells;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Dots)
      for (const QPointF& p : op.dots) {
        // u is the position in column widths. Example: left 5, width 12 and x 23 give u 1.5, so
        // inColumn is 6 and the dot is in column 1. An x of 17 gives inColumn 0, which is skipped
        // as an edge.
        const double u = (p.x() / kTwipsPerColumn - left) / columnWidth;
        const double inColumn = (u - std::floor(u)) * columnWidth;
        if (inColumn < 0.05 || inColumn > columnWidth - 0.05) continue;
        // The 1e-3 keeps a dot exactly on a row's top from rounding into the row above; + 1 counts
        // rows from 1.
        cells.insert({int(std::floor(u)), int(std::floor((p.y() / kTwipsPerRow - top) / rowHeight + 1e-3)) + 1});
      }
  return cells;
}

QStringList TextsAndColours(const DisplayList& ops) {
  QStringList out;
  for (const DrawOp& op : ops)
    if (op.kind == DrawOp::Kind::Text) out << op.text + QString::number(op.colour);
  return out;
}

QByteArray RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  // Waits at most 60 seconds. Only standard output is read, so a tool that fails to start or times
  // out gives whatever was read, possibly nothing.
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

QString PdfText(const QString& path) { return QString::fromUtf8(RunTool("pdftotext", {"-layout", path, "-"})); }

QString PdfInfo(const QString& path) { return QString::fromUtf8(RunTool("pdfinfo", {path})); }

std::vector<Word> PdfWords(const QString& path) {
  const QString html = QString::fromUtf8(RunTool("pdftotext", {"-bbox", path, "-"}));
  // Expects the attributes in the order xMin, yMin, xMax, yMax. The word text is taken as it
  // appears in the HTML.
  static const QRegularExpression re(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::vector<Word> out;
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                   m.captured(4).toDouble()});
  }
  return out;
}

const Word* FindWord(const std::vector<Word>& words, const QString& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

void ExpectOriginsFromMargins(void (*setOrigin)(AppState&), const std::vector<MarginCase>& cases) {
  for (const MarginCase& c : cases) {
    // Failures are tagged with the case's top and left texts.
    SCOPED_TRACE(testing::Message() << c.top << "/" << c.left);
    AppState st;
    st.boxes.form6Text1 = c.top;
    st.boxes.form6Text2 = c.left;
    if (!c.ok) {
      EXPECT_THROW(setOrigin(st), RenderStop);
      continue;
    }
    setOrigin(st);
    EXPECT_NEAR(st.origin.originX, c.x, 1e-9);
    // lineOriginX must equal originX exactly.
    EXPECT_DOUBLE_EQ(st.origin.lineOriginX, st.origin.originX);
    EXPECT_NEAR(st.origin.originY, c.y, 1e-9);
  }
}

Rig::Rig(const QString& pdfPath) {
  qprinter.setOutputFormat(QPrinter::PdfFormat);
  // Without a path the PDF goes to out.pdf in the current folder, which is the WorkDir inside a
  // test.
  qprinter.setOutputFileName(pdfPath.isEmpty() ? QDir::current().filePath(QStringLiteral("out.pdf")) : pdfPath);
  qprinter.setPageSize(QPageSize(QPageSize::A4));
  qprinter.setPageOrientation(QPageLayout::Portrait);
  printer = std::make_unique<PrinterSurface>(qprinter);
  canvas = std::make_unique<PreviewCanvas>(96, 96);
  // The context holds references to state, dialogs, *printer and *canvas. These members are
  // declared before ctx, so they are destroyed after it.
  ctx = std::make_unique<AppContext>(AppContext{state, dialogs, *printer, *canvas});
}

void ThreeMonthState(AppState& st) {
  st.boxes.form1Text1 = "2024";
  st.boxes.form1Text2 = "3";
  st.selection = {2024, 3, "2024", "3"};
  st.settings.fontSize = SettingValue::Num(15);
  st.settings.dateStyleWeekdayJapanese = SettingValue::Num(1);
}

void PageAfterGrids(AppContext& ctx) {
  ShowPrintDialogOrStop(ctx);
  // Character units are set before the cursor moves, so 20 and 30 are given in those units.
  ctx.printer.SetCharacterUnits();
  ctx.printer.SetCursorX(20);
  ctx.printer.SetCursorY(30);
  ctx.printer.PrintItems({PrintItem::Text("MAINPAGE")});
  EndPrinterDocument(ctx);
}

void Rig::SetLandscape(bool landscape) {
  qprinter.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}


}  // namespace tk::test
