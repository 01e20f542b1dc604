#pragma once
// The main window: the year and month boxes and the print command.

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QMenuBar;

namespace tk {

class Application;

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MainWindow(Application& app);

  QLineEdit* text1() const { return text1_; }  // year
  QLineEdit* text2() const { return text2_; }  // month

  // The print command "カレンダ印刷".
  void Command3Click();
  // "クリヤ"
  void Command2Click();
  // "祝日設定" and "特定休日設定"
  void Command4Click();
  void Command5Click();
  // Help menu "バージョン".
  void MverClick();
  static QString VersionText();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Application& app_;
  QLineEdit* text1_;
  QLineEdit* text2_;
};

}  // namespace tk
