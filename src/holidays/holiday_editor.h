#pragma once
// The two holiday editor windows: Form3 keeps the national holidays (Saizitsu.dat),
// Form4 the special holidays (Kyuzitsu.dat). One class serves both.

#include <QString>
#include <QWidget>
#include <functional>

#include "holidays/holiday_compaction.h"
#include "holidays/holiday_tables.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tk {

class Dialogs;

// The list text of record number r with its three fields as stored: the number
// right-aligned in three characters (longer numbers widen it), three blanks, the
// year, then month and day with gaps that keep their last digits in columns 15 and 20.
QString HolidayListLine(int recordNumber, const QString& year, const QString& month, const QString& day);

inline constexpr const char* kHolidayEditorErrorTitle = "お知らせ";
inline constexpr const char* kHolidayEditorErrorText = "エラーです(原因=不正な休日設定など)";

class HolidayEditor : public QWidget {
  Q_OBJECT

 public:
  // National: the window Form3 on Saizitsu.dat; Special: Form4 on Kyuzitsu.dat.
  HolidayEditor(HolidayListKind kind, HolidayTables& tables, Dialogs& dialogs, QWidget* parent = nullptr);

  // The user closed the window: the owner saves the print settings and ends the program.
  std::function<void()> onUnload;
  // "MENU" has tidied the file and hidden the editor: the owner shows the main window
  // and puts the focus into its year box. Without it the editor stays visible.
  std::function<void()> onReturnToMainWindow;

  HolidayListKind kind() const { return kind_; }
  QString fileName() const { return HolidayFileName(kind_); }

  // Opening from the main window (which has hidden itself and, for Form4, reset the
  // display options and the week rows): shows the editor, centred at its first
  // showing, focuses the year box and fills the list.
  void OpenFromMainWindow();

  // Rebuilds the list from the file: one line per record that is not deleted, in
  // file order. Throws HolidayFileError when the file cannot be read.
  void FillHolidayList();

  // The commands behind the buttons.
  void ConfirmEntry();       // 入力確定
  void ClearEntry();         // 入力クリヤ
  void DeleteHighlighted();  // 祝日取消 / 休日取消: the line goes once its record, as listed, is blanked
  void ReturnToMenu();       // MENU

  QLineEdit* yearBox() const { return text1_; }
  QLineEdit* monthBox() const { return text2_; }
  QLineEdit* dayBox() const { return text3_; }
  QListWidget* list() const { return list_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HolidayRecord& buffer();
  void ShowError();
  // After a refused add or delete: the list read again from the file, then the error.
  void ShowFileAfterRefusal();
  void CentreOnScreen();

  HolidayListKind kind_;
  HolidayTables& tables_;
  Dialogs& dialogs_;
  bool loaded_ = false;
  int outerWidthTwips_ = 0;
  int outerHeightTwips_ = 0;

  QLabel* label1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QListWidget* list_ = nullptr;
};

}  // namespace tk
