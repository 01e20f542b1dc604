#pragma once
// The preview window: the reduced page, the margin boxes with their spin buttons and
// "戻る".

#include <QImage>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace tk {

class Application;

// The preview box: a persistent white image.
class PreviewBox : public QWidget {
 public:
  explicit PreviewBox(QWidget* parent);
  QImage& image() { return image_; }
  void Clear();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage image_;
};

// Two arrows that step a box's number by 1 within -50..50.
class SpinButtons : public QWidget {
 public:
  SpinButtons(QLineEdit* box, QWidget* parent);
  void StepBy(int delta);
  QToolButton* up() const { return up_; }
  QToolButton* down() const { return down_; }

 private:
  QLineEdit* box_;
  QToolButton* up_;
  QToolButton* down_;
  int value_ = 0;
};

class PreviewWindow : public QWidget {
  Q_OBJECT
 public:
  explicit PreviewWindow(Application& app);

  PreviewBox* picture1() const { return picture1_; }
  QLineEdit* text1() const { return text1_; }  // top margin
  QLineEdit* text2() const { return text2_; }  // left margin
  SpinButtons* upDown1() const { return upDown1_; }
  SpinButtons* upDown2() const { return upDown2_; }
  QPushButton* command1() const { return command1_; }
  QTimer* timer1() const { return timer1_; }
  int redraws() const { return redraws_; }
  int previews() const { return previews_; }
  void CountShown(bool redraw) { ++(redraw ? redraws_ : previews_); }

  void ClearPicture() { picture1_->Clear(); }
  // Sets both margin boxes (the orientation watch).
  void SetMargins(const QString& top, const QString& left);
  // Lays the window out for the printer's orientation.
  void LayOut(bool landscape);
  void Command1Click();  // "戻る"
  void Timer1Tick();     // the redraw after a margin edit

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  Application& app_;
  PreviewBox* picture1_;
  QLabel* labels_[5] = {};
  QLineEdit* text1_;
  QLineEdit* text2_;
  SpinButtons* upDown1_;
  SpinButtons* upDown2_;
  QPushButton* command1_;
  QTimer* timer1_;
  int redraws_ = 0;
  int previews_ = 0;
};

// The preview command (redraw false) and the redraw after a margin edit (true).
void RunPreviewCommand(Application& app, bool redraw = false);

// The canvas area copied into the preview box reduced to dst, keeping one-pixel lines
// visible: each preview pixel takes the darkest value of the canvas pixels it covers.
QImage ReduceKeepingLines(const QImage& source, const QRect& sourceRect, const QSize& dst);

inline const QString kPreviewFailTitle = QStringLiteral("メッセージ");
QString PreviewFailText();

}  // namespace tk
