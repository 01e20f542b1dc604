/*
 * The holiday editor window shared by both lists. The constructor lays out labels, three entry
 * boxes, a list and buttons in twips, using one of two look tables. OpenFromMainWindow shows the
 * window and fills the list from the file. ConfirmEntry appends a record at the end of the file,
 * DeleteHighlighted blanks a listed record in place only while it still matches its line, and
 * ReturnToMenu compacts the file before handing control back. A failed file step is answered by
 * refilling the list from the file and then warning, and the tables' buffer record for the list
 * follows the last record read, written or blanked.
 */
#include "holidays/holiday_editor.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "app/numbers.h"
#include "app/twips.h"
#include "holidays/colours.h"
#include "render/common/dialogs.h"
#include "render/common/fonts.h"

namespace tk {

namespace {

const QString kPGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kGothic = QStringLiteral("ＭＳ ゴシック");

// The window sizes are outer sizes; the client area is that less the title bar and
// the border.
constexpr int kFrameWidthTwips = 90;
// Subtracted from a look's outer size to get the fixed client size: Form3's 4590 by 4800 twips
// gives a client area of 4500 by 4470.
constexpr int kFrameHeightTwips = 330;

// What differs between the two windows: the object names of the window and its buttons, the
// prompt's text, place and colour, and the delete button's text. The confirm and clear names are
// swapped between the two.
struct EditorLook {
  const char* windowName;
  int widthTwips, heightTwips;
  const char* label1Text;
  int label1Left, label1Top, label1Width, label1Height;
  Colour label1Colour;
  const char* confirmName;
  const char* clearName;
  const char* menuName;
  const char* deleteText;
};

const EditorLook kForm3{"Form3", 4590, 4800, "祝日を設定して下さい(保存します)", 600, 240, 3975, 495,
                        ColourMagenta, "Command2", "Command1", "Command3", "祝日取消(リストハイライト後)"};
const EditorLook kForm4{"Form4", 4605, 4815, "特定休日を設定して下さい(保存します)", 360, 240, 4215, 375,
                        MakeColour(192, 64, 0), "Command1", "Command2", "Command4", "休日取消(リストハイライト後)"};

// A box's text writes a whole number from low to high.
bool Within(const QString& text, double low, double high) {
  // The number must carry the whole flag and lie inside the inclusive range, so a fractional month
  // fails even between 1 and 12.
  const LenientNumber n = ReadLenientNumber(text);
  return n.whole && n.value >= low && n.value <= high;
}

QFont Font(const QString& face, double size, bool bold = false) {
  return MakeQFont(FontSpec{face, bold, false, false, size});
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setGeometry(place);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, QRect place) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(place);
  e->setFont(Font(kPGothic, 9.75));
  e->setAlignment(Qt::AlignCenter);
  return e;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect place) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(place);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The gaps depend on the numeric month and day, not on the text length. For example, (7, "2024",
// "1 ", "5 ") gives "  7", three blanks, "2024", four blanks, "1 ", three blanks and "5 ", which
// puts the 1 in column 15 and the 5 in column 20. DeleteHighlighted rebuilds this text to
// recognise a record, so any change here changes what it matches.
QString HolidayListLine(int recordNumber, const QString& year, const QString& month, const QString& day) {
  const double m = ReadLenient(month);
  const double d = ReadLenient(day);
  const QString gap1(m >= 10 ? 3 : 4, u' ');
  const QString gap2(m >= 10 ? (d >= 10 ? 3 : 4) : (d >= 10 ? 2 : 3), u' ');
  return QStringLiteral("%1").arg(recordNumber, 3) + QStringLiteral("   ") + year + gap1 + month + gap2 + day;
}

HolidayEditor::HolidayEditor(HolidayListKind kind, HolidayTables& tables, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), kind_(kind), tables_(tables), dialogs_(dialogs) {
  const EditorLook& look = kind == HolidayListKind::National ? kForm3 : kForm4;
  setObjectName(QString::fromLatin1(look.windowName));
  setWindowTitle(QStringLiteral("休日設定"));
  setFont(Font(kPGothic, 9));
  outerWidthTwips_ = look.widthTwips;
  outerHeightTwips_ = look.heightTwips;
  // The outer size is kept for CentreOnScreen, because the fixed size excludes the frame.
  setFixedSize(TwipsSize(look.widthTwips - kFrameWidthTwips, look.heightTwips - kFrameHeightTwips));

  label1_ = MakeLabel(this, "Label1", QString::fromUtf8(look.label1Text),
                      TwipsRect(look.label1Left, look.label1Top, look.label1Width, look.label1Height));
  label1_->setFont(Font(kPGothic, 12));
  // Only the prompt's text colour changes; the rest of the palette is inherited.
  QPalette pal = label1_->palette();
  pal.setColor(QPalette::WindowText, ToQColor(look.label1Colour));
  label1_->setPalette(pal);

  MakeLabel(this, "Label2", QStringLiteral("年"), TwipsRect(240, 720, 375, 495))->setFont(Font(kPGothic, 9.75));
  MakeLabel(this, "Label5", QStringLiteral("(西暦)"), TwipsRect(120, 960, 735, 255));
  MakeLabel(this, "Label3", QStringLiteral("月"), TwipsRect(240, 1440, 375, 375))->setFont(Font(kPGothic, 9.75));
  MakeLabel(this, "Label4", QStringLiteral("日"), TwipsRect(240, 2040, 375, 375))->setFont(Font(kPGothic, 9.75));

  text1_ = MakeBox(this, "Text1", TwipsRect(720, 720, 735, 375));
  text2_ = MakeBox(this, "Text2", TwipsRect(720, 1320, 735, 375));
  text3_ = MakeBox(this, "Text3", TwipsRect(720, 1920, 735, 375));

  QPushButton* confirm =
      MakeButton(this, look.confirmName, QStringLiteral("入力確定"), TwipsRect(600, 2520, 975, 375));
  QPushButton* clear = MakeButton(this, look.clearName, QStringLiteral("入力クリヤ"), TwipsRect(600, 3120, 975, 375));
  QPushButton* menu = MakeButton(this, look.menuName, QStringLiteral("MENU"), TwipsRect(600, 3960, 975, 495));
  menu->setFont(Font(kPGothic, 11.25, true));

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setGeometry(TwipsRect(1800, 720, 2535, 2985));
  list_->setFont(Font(kGothic, 9.75));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Rows must stay in the order they are added, because each row's text carries its own record
  // number.
  list_->setSortingEnabled(false);

  QPushButton* remove =
      MakeButton(this, "Command5", QString::fromUtf8(look.deleteText), TwipsRect(1800, 4080, 2535, 375));

  setTabOrder(text1_, text2_);
  setTabOrder(text2_, text3_);
  setTabOrder(text3_, confirm);
  setTabOrder(confirm, clear);
  setTabOrder(clear, menu);
  setTabOrder(menu, list_);
  setTabOrder(list_, remove);

  // Focus entering any of the boxes refreshes the list (see eventFilter).
  for (QLineEdit* box : {text1_, text2_, text3_}) box->installEventFilter(this);

  connect(confirm, &QPushButton::clicked, this, &HolidayEditor::ConfirmEntry);
  connect(clear, &QPushButton::clicked, this, &HolidayEditor::ClearEntry);
  connect(menu, &QPushButton::clicked, this, &HolidayEditor::ReturnToMenu);
  connect(remove, &QPushButton::clicked, this, &HolidayEditor::DeleteHighlighted);
}

// The tables' record for this editor's list, selected by kind on each call.
HolidayRecord& HolidayEditor::buffer() {
  return kind_ == HolidayListKind::National ? tables_.nationalHolidayRecord : tables_.specialHolidayRecord;
}

void HolidayEditor::ShowError() {
  dialogs_.Message(QString::fromUtf8(kHolidayEditorErrorTitle), QString::fromUtf8(kHolidayEditorErrorText),
                   MsgButtons::Ok, MsgIcon::Warning, MsgResult::Ok);
}

void HolidayEditor::CentreOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect s = screen->geometry();
  const QSize outer = TwipsSize(outerWidthTwips_, outerHeightTwips_);
  // Centres the outer size, frame included, on the primary screen; with no screen the window stays
  // where it is.
  move(s.left() + (s.width() - outer.width()) / 2, s.top() + (s.height() - outer.height()) / 2);
}

void HolidayEditor::OpenFromMainWindow() {
  // Only the first opening centres the window; later openings keep wherever the user left it.
  if (!loaded_) {
    loaded_ = true;
    CentreOnScreen();
  }
  show();
  raise();
  activateWindow();
  text1_->setFocus(Qt::OtherFocusReason);
  list_->clear();
  try {
    FillHolidayList();
  } catch (const std::exception&) {
    list_->clear();
    ShowError();
  }
}

void HolidayEditor::FillHolidayList() {
  list_->clear();
  // Each line is numbered by its record's position in the file, so deleted records leave gaps in
  // the numbers shown.
  const std::vector<HolidayRecord> records = ReadHolidayFile(fileName());
  QStringList lines;
  lines.reserve(int(records.size()));
  for (size_t i = 0; i < records.size(); ++i) {
    const HolidayRecord& r = records[i];
    if (!r.isDeleted()) lines.append(HolidayListLine(int(i + 1), r.year(), r.month(), r.day()));
  }
  list_->addItems(lines);
  // The buffer takes the file's last record even when that record is deleted; an empty file leaves
  // the buffer unchanged.
  if (!records.empty()) buffer() = records.back();
}

void HolidayEditor::ConfirmEntry() {
  for (QLineEdit* box : {text1_, text2_, text3_}) {
    if (box->text().isEmpty()) {
      dialogs_.Beep();
      return;
    }
  }
  // Out of range or not a whole number: that box is emptied, silently.
  if (!Within(text1_->text(), 1583, 4045)) {
    text1_->setText(QString());
    return;
  }
  if (!Within(text2_->text(), 1, 12)) {
    text2_->setText(QString());
    return;
  }
  if (!Within(text3_->text(), 1, 31)) {
    text3_->setText(QString());
    return;
  }
  const double y = ReadLenient(text1_->text());
  const double m = ReadLenient(text2_->text());
  const double d = ReadLenient(text3_->text());
  try {
    const QString path = fileName();
    // The new record goes one past the last whole record. Any trailing partial record is ignored
    // by the read, so its bytes are overwritten at offset (r - 1) * 8.
    const int r = int(ReadHolidayFile(path).size()) + 1;
    buffer() = HolidayRecord::FromNumbers(y, m, d);
    WriteHolidayRecord(path, r, buffer());
    // Appended without re-reading the file, and numbered with the same r that was written.
    list_->addItem(HolidayListLine(r, buffer().year(), buffer().month(), buffer().day()));
  } catch (const std::exception&) {
    ShowFileAfterRefusal();
  }
}

void HolidayEditor::ShowFileAfterRefusal() {
  // The list shows what the file holds, whatever was refused.
  try {
    FillHolidayList();
  } catch (const std::exception&) {
    list_->clear();
  }
  ShowError();
}

void HolidayEditor::ClearEntry() {
  text1_->setText(QString());
  text2_->setText(QString());
  text3_->setText(QString());
}

void HolidayEditor::DeleteHighlighted() {
  QListWidgetItem* item = list_->currentItem();
  // Does nothing unless a row is both current and selected and has text.
  if (!item || !item->isSelected() || item->text().isEmpty()) return;
  // The record number is the text before the first run of three blanks.
  const QString t = item->text();
  const int p = int(t.indexOf(QStringLiteral("   ")));
  bool ok = false;
  // With record 7 the text starts "  7   2024", whose first run of three blanks is at index 3,
  // giving "  7" and then 7. A line with no such run, or one that starts with it, gives p <= 0 and
  // is refused.
  const int r = p > 0 ? t.left(p).trimmed().toInt(&ok) : 0;
  if (!ok || r < 1) {
    ShowFileAfterRefusal();
    return;
  }
  // Only the record the line shows is blanked: one renumbered, rewritten or already
  // deleted since the list was filled is left alone, as is a record past the end.
  bool blanked = false;
  try {
    blanked = BlankHolidayRecordIf(fileName(), r, [&](const HolidayRecord& held) {
      // Rebuilding the line from the bytes held now means any change to the record's fields or
      // number makes the comparison fail.
      return !held.isDeleted() && HolidayListLine(r, held.year(), held.month(), held.day()) == t;
    });
  } catch (const std::exception&) {
    // refused: told below, as a record that no longer matches is
  }
  if (!blanked) {
    // The line stays as long as the file holds its record.
    ShowFileAfterRefusal();
    return;
  }
  // The buffer mirrors the blank record just written.
  buffer() = HolidayRecord::Deleted();
  // takeItem hands ownership of the item back to the caller, so it must be deleted here.
  delete list_->takeItem(list_->row(item));
  list_->clearSelection();
  list_->setCurrentRow(-1);
}

void HolidayEditor::ReturnToMenu() {
  try {
    CompactHolidayFile(tables_, kind_, fileName());
  } catch (const HolidayFileReplaceError& e) {
    dialogs_.Message(QString::fromUtf8(kHolidayEditorErrorTitle), HolidayFileNotSavedText(e.fileName), MsgButtons::Ok,
                     MsgIcon::Warning, MsgResult::Ok);
    return;
  } catch (const std::exception&) {
    ShowError();
    return;
  }
  // The boxes and the list are cleared only after a successful compaction; on failure the window
  // stays as it was.
  text1_->setText(QString());
  text2_->setText(QString());
  text3_->setText(QString());
  list_->clear();
  if (!onReturnToMainWindow) return;  // never leave the user without a window
  hide();
  onReturnToMainWindow();
}

void HolidayEditor::closeEvent(QCloseEvent* event) {
  // Closing is always accepted; onUnload, when set, does whatever follows.
  event->accept();
  if (onUnload) onUnload();
}

bool HolidayEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn &&
      (watched == text1_ || watched == text2_ || watched == text3_)) {
    // Entering a box rebuilds the list; coming back from another window or a popup
    // does not count as entering.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Tab, click and programmatic focus all refill the list.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      try {
        FillHolidayList();
      } catch (const std::exception&) {
        // A read failure only empties the list; no message is shown here.
        list_->clear();  // no box here: closing it would bring the focus straight back
      }
    }
  }
  // The event is never consumed, so the box still receives its focus.
  return QWidget::eventFilter(watched, event);
}

}  // namespace tk
