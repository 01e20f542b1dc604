// Maintenance tool: writes the built-in national-holiday table into Saizitsu.dat in
// the current directory (or the directory given), prints the number of records and
// shows the completion message. Where no display can be opened (no DISPLAY, over ssh,
// in a script) the completion text goes to stdout instead and the run still succeeds.
// When the file cannot be written whole it says so on stderr, leaves the old file as
// it was and exits with status 1. A folder name that is not valid UTF-8 is refused
// (status 1); a wrong command line gets the usage (status 2). Neither writes anything.
//   tekarimo-saizitsu [--quiet] [DIR]

#include <QApplication>
#include <QByteArrayList>
#include <QDir>
#include <QLoggingCategory>
#include <cstdio>

#include "app/command_line.h"
#include "files/file_replace.h"
#include "holidays/builtin_holidays.h"
#include "render/common/dialogs.h"

namespace {

constexpr char kUsage[] =
    "usage: tekarimo-saizitsu [--quiet] [DIR]\n"
    "Writes the built-in national-holiday table to Saizitsu.dat in DIR (the current folder when not given); "
    "--quiet shows no completion message.\n";

// The desktop platforms in Qt's order, then the offscreen one, which always starts:
// Qt tries each in turn and goes on when one cannot reach its display.
QByteArray PlatformsWithFallback(const QByteArray& given) {
  if (given.isEmpty()) return QByteArrayLiteral("wayland;xcb;offscreen");
  for (const QByteArray& entry : given.split(';'))
    if (entry.split(':').first().trimmed().toLower() == "offscreen") return given;
  return given + QByteArrayLiteral(";offscreen");
}

bool Headless() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

}  // namespace

int main(int argc, char** argv) {
  const tk::ToolCommandLine line = tk::ReadToolCommandLine(argc, argv, {QStringLiteral("--quiet")}, 0, 1);
  if (const std::optional<int> answered = tk::AnswerToolCall(line, "tekarimo-saizitsu", kUsage)) return *answered;
  const bool quiet = line.options.contains(QStringLiteral("--quiet"));
  QString dir;
  if (!line.operands.isEmpty() && !tk::DecodeFileName(line.operands.first(), &dir)) {
    std::fprintf(stderr, "tekarimo-saizitsu: %s: the folder name is not valid UTF-8\n",
                 tk::ShownName(line.operands.first()).toUtf8().constData());
    return 1;
  }
  tk::RemoveStrayTempFiles(dir, {QString::fromLatin1(tk::kNationalHolidayFile)});
  tk::HolidayTables tables;
  int n = 0;
  try {
    n = tk::Saizi2Get(tables, dir);
  } catch (const tk::HolidayFileReplaceError& e) {
    std::fprintf(stderr, "tekarimo-saizitsu: %s (%s)\n", tk::HolidayFileNotSavedText(e.fileName).toUtf8().constData(),
                 e.reason.toUtf8().constData());
    return 1;
  } catch (const tk::HolidayFileError& e) {
    std::fprintf(stderr, "tekarimo-saizitsu: %s を読めません\n", e.fileName.toUtf8().constData());
    return 1;
  }
  std::printf("%d\n", n);
  if (std::fflush(stdout) != 0) return 1;
  if (quiet) return 0;

  qputenv("QT_QPA_PLATFORM", PlatformsWithFallback(qgetenv("QT_QPA_PLATFORM")));
  // The platforms passed over on the way to one that starts are no fault of the run
  // (QT_LOGGING_RULES still shows them).
  QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.*=false"));
  // Qt reads no options of its own from the command line: a folder name is no option.
  int appArgc = 1;
  QApplication app(appArgc, argv);
  QLoggingCategory::setFilterRules(QString());
  if (Headless()) {
    std::printf("%s\n", tk::Saizi2GetCompletionText().toUtf8().constData());
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  tk::QtDialogs dialogs;
  dialogs.Message(tk::kProgramTitle, tk::Saizi2GetCompletionText(), tk::MsgButtons::Ok, tk::MsgIcon::None,
                  tk::MsgResult::Ok);
  return 0;
}
