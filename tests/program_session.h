#pragma once
// The whole program on the current folder, with scripted dialogs and a printer that
// prints to a PDF file there. Several sessions one after another in one folder are
// several runs of the program.

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <memory>

#include "app/application.h"
#include "app/main_window.h"
#include "printwindow/print_window.h"
#include "render/common/dialogs.h"
#include "test_support.h"

namespace tk::test {

struct Session {
  ScriptedDialogs dialogs;
  QPrinter qprinter{QPrinter::HighResolution};
  std::unique_ptr<Application> app;
  int quits = 0;

  // Answers its boxes with the scripted dialogs, or with the dialogs given (the real
  // ones, for instance).
  explicit Session(Dialogs* otherDialogs = nullptr) {
    qprinter.setOutputFormat(QPrinter::PdfFormat);
    qprinter.setOutputFileName(QDir::current().filePath(QStringLiteral("print.pdf")));
    qprinter.setPageOrientation(QPageLayout::Portrait);
    app = std::make_unique<Application>(otherDialogs ? *otherDialogs : dialogs, qprinter);
    app->quit = [this] { ++quits; };
    app->form1().show();
  }
  MainWindow& f1() { return app->form1(); }
  PrintWindow& f5() { return app->form5(); }
  // The main window's print command for a month.
  void Print(const QString& year, const QString& month) {
    f1().text1()->setText(year);
    f1().text2()->setText(month);
    f1().Command3Click();
  }
};

// A fresh working folder, with the program's data files unless told not.
struct DataDir {
  WorkDir dir;
  explicit DataDir(bool withData) {
    if (withData)
      for (const char* f : {"Saizitsu.dat", "Kyuzitsu.dat", "Formdata.dat", "GUIDE.bmp", "YMDSEKROK.txt"})
        dir.CopyData(QString::fromLatin1(f));
  }
};

// The program in such a folder.
struct Program : DataDir, Session {
  explicit Program(bool withData = true, Dialogs* otherDialogs = nullptr)
      : DataDir(withData), Session(otherDialogs) {}
};

}  // namespace tk::test
