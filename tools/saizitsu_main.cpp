// Maintenance tool: writes the built-in national-holiday table into Saizitsu.dat in
// the current directory (or the directory given), prints the number of records and
// shows the completion message. Where no display can be opened (no DISPLAY, over ssh,
// in a script) the completion text goes to stdout instead and the run still succeeds.
// When the file cannot be written whole it says so on stderr, leaves the old file as
// it was and exits with status 1.
//   tekarimo-saizitsu [--quiet] [DIR]

#include <QApplication>
#include <QByteArrayList>
#include <QDir>
#include <QLoggingCategory>
#include <cstdio>

#include "app/file_replace.h"
#include "holidays/builtin_holidays.h"
#include "render/common/dialogs.h"

namespace {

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
  bool quiet = false;
  QString dir;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("--quiet")) quiet = true;
    else dir = a;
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
  QApplication app(argc, argv);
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
