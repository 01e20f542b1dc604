// Maintenance tool: writes the built-in national-holiday table into Saizitsu.dat in
// the current directory (or the directory given) and shows the completion message.
// When the file cannot be written whole it says so on stderr, leaves the old file as
// it was and exits with status 1.
//   tekarimo-saizitsu [--quiet] [DIR]

#include <QApplication>
#include <QDir>
#include <cstdio>

#include "app/file_replace.h"
#include "holidays/builtin_holidays.h"
#include "render/common/dialogs.h"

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
  if (!quiet) {
    QApplication app(argc, argv);
    tk::QtDialogs dialogs;
    dialogs.Message(tk::kProgramTitle, tk::Saizi2GetCompletionText(), tk::MsgButtons::Ok, tk::MsgIcon::None,
                    tk::MsgResult::Ok);
  }
  return 0;
}
