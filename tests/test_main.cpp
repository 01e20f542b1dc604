// Test entry point: one QApplication on the offscreen platform for every test.

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "app/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QApplication app(argc, argv);
  tk::SetApplicationIdentity();  // as the program runs: window titles get no suffix
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
