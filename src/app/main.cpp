// TEKARIMO: prints a one-month calendar page.

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPrinter>
#include <QTranslator>

#include "app/application.h"
#include "app/main_window.h"
#include "render/common/dialogs.h"
#include "render/common/fonts.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  tk::SetApplicationIdentity();
  // The default locale is set before any window is built, so widgets made later start from
  // Japanese/Japan.
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

  // Japanese button texts for the message boxes and the standard dialogs.
  QTranslator qtJapanese;
  // The translator object must outlive the event loop because installTranslator keeps only its
  // address; a failed load leaves the built-in texts.
  if (qtJapanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtJapanese);

  tk::RegisterFontSubstitutions();
  QApplication::setFont(tk::MakeQFont({tk::kDefaultPrintFace, false, false, false, 9}));

  tk::QtDialogs dialogs;
  QPrinter printer(QPrinter::HighResolution);
  // dialogs and printer are declared before app, so they are destroyed after it.
  tk::Application app(dialogs, printer);
  app.form1().show();
  return qapp.exec();
}
