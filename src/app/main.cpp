// TEKARIMO: prints a one-month calendar page.

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  return 0;
}
