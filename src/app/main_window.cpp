/*
 * Builds the main window in fixed twip coordinates: the year and month boxes, four buttons and a
 * help menu, with each box mirrored into the shared application state as it changes. The print
 * command reads both boxes, accepts only whole years 1583..4045 and months 1..12, and fills the
 * selection, holiday tables and month info in state. Only then does it hide this window and draw
 * the month preview on the print window. The holiday buttons also hide this window and hand over
 * to other forms. Closing it saves the settings and quits.
 */
#include "app/main_window.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/month_preview.h"
#include "app/numbers.h"
#include "app/twips.h"
#include "printwindow/print_window.h"
#include "holidays/holiday_editor.h"
#include "render/common/dialogs.h"

namespace tk {

namespace {

QFont PGothic(double size, bool bold = false) {
  return MakeQFont(FontSpec{QStringLiteral("ＭＳ Ｐゴシック"), bold, false, false, size});
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect r) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(r);
  return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect r) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, QRect r) {
  auto* t = new QLineEdit(parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setGeometry(r);
  t->setAlignment(Qt::AlignCenter);
  t->setFont(PGothic(9.75));
  return t;
}

}  // namespace

MainWindow::MainWindow(Application& app) : QWidget(nullptr, Qt::Window), app_(app) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("てかりも"));

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* bar = new QMenuBar(this);
  QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
  help->setObjectName(QStringLiteral("Mhelp"));
  QAction* mver = help->addAction(QStringLiteral("バージョン"));
  mver->setObjectName(QStringLiteral("MVER"));
  connect(mver, &QAction::triggered, this, [this] { MverClick(); });
  outer->setMenuBar(bar);

  auto* area = new QWidget(this);
  // adjustSize later sizes the window to this fixed area plus the menu bar, so the area sets the
  // window's size.
  area->setFixedSize(TwipsSize(4140, 3375));
  outer->addWidget(area);

  // The etched rule under the menu bar.
  auto* rule = new QFrame(area);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(0, 0, TwipsToPxX(5040), 2);

  QLabel* label1 = MakeLabel(area, "Label1", QStringLiteral("作成したい年月を入力して下さい"), TwipsRect(480, 240, 3615, 375));
  label1->setFont(PGothic(12));
  label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192);"));
  MakeLabel(area, "Label2", QStringLiteral("年"), TwipsRect(480, 720, 375, 255))->setFont(PGothic(9.75));
  MakeLabel(area, "Label4", QStringLiteral("(西暦)"), TwipsRect(360, 960, 615, 255));
  MakeLabel(area, "Label3", QStringLiteral("月"), TwipsRect(480, 1440, 375, 255))->setFont(PGothic(9.75));
  text1_ = MakeBox(area, "Text1", TwipsRect(960, 720, 735, 405));
  text2_ = MakeBox(area, "Text2", TwipsRect(960, 1320, 735, 405));
  QPushButton* c4 = MakeButton(area, "Command4", QStringLiteral("祝日設定"), TwipsRect(2160, 720, 1695, 375));
  QPushButton* c5 = MakeButton(area, "Command5", QStringLiteral("特定休日設定"), TwipsRect(2160, 1320, 1695, 375));
  QPushButton* c2 = MakeButton(area, "Command2", QStringLiteral("クリヤ"), TwipsRect(840, 1920, 975, 375));
  QPushButton* c3 = MakeButton(area, "Command3", QStringLiteral("カレンダ印刷"), TwipsRect(1440, 2640, 1575, 495));
  c4->setFont(PGothic(11.25));
  c5->setFont(PGothic(11.25));
  c3->setFont(PGothic(11.25, true));

  connect(c2, &QPushButton::clicked, this, [this] { Command2Click(); });
  connect(c3, &QPushButton::clicked, this, [this] { Command3Click(); });
  connect(c4, &QPushButton::clicked, this, [this] { Command4Click(); });
  connect(c5, &QPushButton::clicked, this, [this] { Command5Click(); });
  // These handlers also run on setText, so clearing a box or emptying a rejected one empties its
  // stored text too.
  connect(text1_, &QLineEdit::textChanged, this, [this](const QString& t) { app_.state.boxes.form1Text1 = t; });
  connect(text2_, &QLineEdit::textChanged, this, [this](const QString& t) { app_.state.boxes.form1Text2 = t; });

  // Tab order: year box, "クリヤ", "カレンダ印刷", "祝日設定", "特定休日設定", month box.
  setTabOrder(text1_, c2);
  setTabOrder(c2, c3);
  setTabOrder(c3, c4);
  setTabOrder(c4, c5);
  setTabOrder(c5, text2_);

  // Load: no layout chosen yet; centred; the year box has the focus.
  app_.state.templateNo = 0;
  // The window is sized before centring, so CentreOnScreen works from its final size.
  adjustSize();
  CentreOnScreen(this);
  text1_->setFocus();
}

void MainWindow::Command2Click() {
  text1_->setText(QString());
  text2_->setText(QString());
}

void MainWindow::Command3Click() {
  AppState& st = app_.state;
  // Either box empty does nothing at all, with no message.
  if (text1_->text().isEmpty() || text2_->text().isEmpty()) return;
  try {
    const LenientNumber yearNumber = ReadLenientNumber(text1_->text());
    const LenientNumber monthNumber = ReadLenientNumber(text2_->text());
    // Both values are stored before the checks below, so rejected input still leaves them in the
    // selection; the month is kept in single precision.
    st.selection.calendarYear = yearNumber.value;
    st.selection.calendarMonth = float(monthNumber.value);
    const double year = st.selection.calendarYear;
    const double month = st.selection.calendarMonth;
    // Only whole numbers in range pass, judged on the texts themselves (single
    // precision would make 12.0000001 whole); the offending box is emptied silently.
    if (!yearNumber.whole || year < 1583 || year > 4045) {
      text1_->setText(QString());
      return;
    }
    // The range test uses the double from the text, not the float copy.
    if (!monthNumber.whole || monthNumber.value < 1 || monthNumber.value > 12) {
      text2_->setText(QString());
      return;
    }
    // For example a year of 2024 and a month of 5 give "2024" and "5", with no leading blank.
    st.selection.yearText = PlainText(year);
    st.selection.monthText = PlainTextSingle(st.selection.calendarMonth);
    hide();
    // The holiday tables must be loaded before MonthPreview, which colours the days from them.
    LoadHolidayTables(st.holidays);
    PrintWindow& form5 = app_.form5();
    form5.ShowWindow();  // its first showing loads it
    CentreOnScreen(&form5);
    form5.ClearSurface();
    // st.month must be filled before MonthPreview, which reads daysInMonth and firstWeekday from
    // it.
    ComputeMonthInfo(st.month, year, month);
    // MonthPreview uses hScale as its column width, so it has to be set first.
    st.origin.hScale = 135;
    MonthPreview(st, form5.surface());
    form5.StartGuideDelay();
    form5.surface().SetForeColour(ColourBlack);
    form5.update();
  } catch (const std::exception&) {
    app_.ctx.dialogs.Message(QStringLiteral("        お知らせ"), QStringLiteral("エラーです"), MsgButtons::Ok,
                             MsgIcon::Warning, MsgResult::Ok);
    app_.EnsureAWindowIsShown();
  }
}

void MainWindow::Command4Click() {
  hide();
  app_.form3().OpenFromMainWindow();
}

void MainWindow::Command5Click() {
  hide();
  AppState& st = app_.state;
  // Before the special-holiday form opens, the display flags and paper type are reset to 0, and
  // weekRows is set to 0, meaning not worked out yet.
  st.display.showMoonPhase = 0;
  st.display.showAlmanacText = 0;
  st.display.showMoonAge = 0;
  st.display.paperType = 0;
  st.month.weekRows = 0;
  app_.form4().OpenFromMainWindow();
}

QString MainWindow::VersionText() {
  // The minor and patch numbers are written side by side after the point; 1, 2 and 3 give "Version
  // 1.23".
  return QStringLiteral("Version %1.%2%3\nTEKARIMO Project")
      .arg(TEKARIMO_VERSION_MAJOR)
      .arg(TEKARIMO_VERSION_MINOR)
      .arg(TEKARIMO_VERSION_PATCH);
}

void MainWindow::MverClick() {
  app_.ctx.dialogs.Message(QStringLiteral("てかりも"), VersionText(), MsgButtons::Ok, MsgIcon::None, MsgResult::Ok);
}

void MainWindow::closeEvent(QCloseEvent* e) {
  // The event is accepted, and then the settings are saved and the application quits.
  e->accept();
  app_.SaveSettingsAndQuit();
}

}  // namespace tk
