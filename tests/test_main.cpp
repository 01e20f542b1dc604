// Test entry point: one QApplication on the offscreen platform for every test, run
// from a folder of its own, so nothing a test writes lands in the source or build tree.

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "app/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QApplication app(argc, argv);
  tk::SetApplicationIdentity();  // as the program runs: window titles get no suffix
  ::testing::InitGoogleTest(&argc, argv);
  QTemporaryDir home;
  if (!home.isValid() || !QDir::setCurrent(home.path())) {
    std::fprintf(stderr, "cannot make a working folder for the tests\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
