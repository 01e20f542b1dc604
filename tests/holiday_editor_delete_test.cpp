// A delete the file does not take leaves the list as the file is.

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <functional>
#include <memory>
#include <optional>

#include "holidays/holiday_editor.h"
#include "render/common/dialogs.h"
#include "cramped_dir.h"
#include "test_support.h"

namespace tk {
namespace {

using test::CrampedDir;
using test::Recs;

QStringList Lines(const HolidayEditor& e) {
  QStringList out;
  for (int i = 0; i < e.list()->count(); ++i) out << e.list()->item(i)->text();
  return out;
}

// The lines the list should show for the file as it stands.
QStringList LinesOfFile(const QString& path) {
  QStringList out;
  const std::vector<HolidayRecord> records = ReadHolidayFile(path);
  for (size_t i = 0; i < records.size(); ++i)
    if (!records[i].isDeleted())
      out << HolidayListLine(int(i + 1), records[i].year(), records[i].month(), records[i].day());
  return out;
}

// An editor of a kind, shown, its list filled from its file in the current folder.
struct FilledEditor {
  HolidayTables tables;
  ScriptedDialogs dialogs;
  HolidayEditor editor;
  explicit FilledEditor(HolidayListKind kind) : editor(kind, tables, dialogs) {
    editor.show();
    editor.FillHolidayList();
  }
};

TEST(HolidayEditorDelete, AFailedWriteKeepsTheLineAndTheRecord) {
  const QByteArray before = Recs({"20245 3 ", "        ", "20241 1 "});
  const QStringList beforeLines = {"  1   2024    5    3 ", "  3   2024    1    1 "};
  struct Way {
    const char* how;
    std::function<void(CrampedDir&, const QString& file)> block;
    std::function<void(CrampedDir&, const QString& file)> unblock;
  };
  const Way ways[] = {
      // Refused by the system for a user, by the program itself for the superuser.
      {"read-only file (mode 0444)",
       [](CrampedDir&, const QString& file) {
         ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
       },
       [](CrampedDir&, const QString& file) {
         ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
       }},
      // No byte may be written anywhere: the write in place fails too.
      {"file-size limit reached", [](CrampedDir& dir, const QString&) { dir.Squeeze(0); },
       [](CrampedDir& dir, const QString&) { dir.Release(); }},
  };
  for (const Way& way : ways) {
    for (HolidayListKind kind : {HolidayListKind::National, HolidayListKind::Special}) {
      const QString name = HolidayFileName(kind);
      SCOPED_TRACE(std::string(way.how) + ", " + name.toStdString());
      CrampedDir dir(false);
      ASSERT_TRUE(dir.usable()) << dir.how().toStdString();
      dir.Write(name, before);
      const QString file = dir.file(name);
      FilledEditor filled(kind);
      HolidayEditor& editor = filled.editor;
      const ScriptedDialogs& dialogs = filled.dialogs;
      ASSERT_EQ(Lines(editor), beforeLines);

      editor.list()->setCurrentRow(1);
      way.block(dir, file);
      editor.DeleteHighlighted();
      editor.DeleteHighlighted();  // pressed again: nothing is highlighted any more
      way.unblock(dir, file);
      ASSERT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dialogs.shown[0].title, "お知らせ");
      EXPECT_EQ(dialogs.shown[0].text, "エラーです(原因=不正な休日設定など)");
      EXPECT_EQ(dialogs.shown[0].icon, MsgIcon::Warning);
      EXPECT_EQ(dir.Read(name), before);
      EXPECT_EQ(Lines(editor), beforeLines);
      EXPECT_EQ(Lines(editor), LinesOfFile(file));
      EXPECT_TRUE(editor.list()->selectedItems().isEmpty());
      EXPECT_EQ(dir.Names(), QStringList({name}));

      // Once the file may be written the same line goes, from the file and the list.
      editor.list()->setCurrentRow(1);
      editor.DeleteHighlighted();
      EXPECT_EQ(dialogs.shown.size(), 1u);
      EXPECT_EQ(dir.Read(name), Recs({"20245 3 ", "        ", "        "}));
      EXPECT_EQ(Lines(editor), QStringList({beforeLines[0]}));
      EXPECT_EQ(Lines(editor), LinesOfFile(file));
    }
  }
}

// Another instance changed the file since the list was filled: an add or a delete that
// is refused leaves the list showing what the file holds now, not the stale lines.
TEST(HolidayEditorDelete, ARefusedAddOrDeleteShowsWhatTheFileHolds) {
  const QByteArray listed = Recs({"20245 3 ", "20241 1 ", "202411 3"});
  struct Case {
    const char* how;
    std::optional<QByteArray> changedTo;  // what the other instance left (none: removed)
    bool readOnly;                        // and whether it made the file read-only (mode 0444)
    std::function<void(HolidayEditor&)> act;
  };
  const Case cases[] = {
      // Record 1 deleted and the file compacted: record 2 is now 2024 11 3, not the
      // 2024 1 1 the line shows.
      {"a delete of a record that moved", Recs({"20241 1 ", "202411 3"}), false,
       [](HolidayEditor& e) {
         e.list()->setCurrentRow(1);
         e.DeleteHighlighted();
       }},
      {"a delete in a file rewritten in reverse order", Recs({"202411 3", "20241 1 ", "20245 3 "}), false,
       [](HolidayEditor& e) {
         e.list()->setCurrentRow(0);
         e.DeleteHighlighted();
       }},
      {"a delete of a record already deleted", Recs({"20245 3 ", "        ", "202411 3"}), false,
       [](HolidayEditor& e) {
         e.list()->setCurrentRow(1);
         e.DeleteHighlighted();
       }},
      {"a delete in a file removed", std::nullopt, false,
       [](HolidayEditor& e) {
         e.list()->setCurrentRow(0);
         e.DeleteHighlighted();
       }},
      {"a delete of a record the file no longer holds", Recs({"20245 3 "}), false,
       [](HolidayEditor& e) {
         e.list()->setCurrentRow(2);
         e.DeleteHighlighted();
       }},
      {"a delete the file refuses", Recs({"20245 3 ", "20241 1 ", "202411 3", "20242 11"}), true,
       [](HolidayEditor& e) {
         e.list()->setCurrentRow(0);
         e.DeleteHighlighted();
       }},
      {"an add the file refuses", Recs({"20245 3 ", "        ", "202411 3", "20242 11"}), true,
       [](HolidayEditor& e) {
         e.yearBox()->setText("2024");
         e.monthBox()->setText("12");
         e.dayBox()->setText("31");
         e.ConfirmEntry();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    const QString name = HolidayFileName(HolidayListKind::Special);
    dir.Write(name, listed);
    FilledEditor filled(HolidayListKind::Special);
    HolidayEditor& editor = filled.editor;
    const ScriptedDialogs& dialogs = filled.dialogs;
    ASSERT_EQ(Lines(editor).size(), 3);

    if (c.changedTo)
      dir.Write(name, *c.changedTo);
    else
      ASSERT_TRUE(QFile::remove(dir.file(name)));
    if (c.readOnly) {
      ASSERT_TRUE(QFile::setPermissions(dir.file(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    c.act(editor);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "エラーです(原因=不正な休日設定など)");
    if (c.changedTo)
      EXPECT_EQ(dir.Read(name), *c.changedTo);
    else
      EXPECT_FALSE(QFile::exists(dir.file(name)));
    EXPECT_EQ(Lines(editor), LinesOfFile(dir.file(name)));
  }
}

// The file changed elsewhere but still holds the highlighted line's record under its
// number: that record is blanked, and nothing else.
TEST(HolidayEditorDelete, ARecordStillAsListedIsDeletedWhateverElseChanged) {
  const QByteArray listed = Recs({"20245 3 ", "20241 1 ", "202411 3"});
  struct Case {
    const char* how;
    QByteArray changedTo;
    QByteArray after;  // once the second line (record 2, 2024 1 1) is deleted
  };
  const Case cases[] = {
      {"records added", Recs({"20245 3 ", "20241 1 ", "202411 3", "20242 11"}),
       Recs({"20245 3 ", "        ", "202411 3", "20242 11"})},
      {"rewritten in reverse order", Recs({"202411 3", "20241 1 ", "20245 3 "}),
       Recs({"202411 3", "        ", "20245 3 "})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    test::WorkDir dir;
    const QString name = HolidayFileName(HolidayListKind::National);
    dir.Write(name, listed);
    FilledEditor filled(HolidayListKind::National);
    HolidayEditor& editor = filled.editor;
    const ScriptedDialogs& dialogs = filled.dialogs;
    ASSERT_EQ(Lines(editor).size(), 3);
    const QString line = editor.list()->item(1)->text();

    dir.Write(name, c.changedTo);
    editor.list()->setCurrentRow(1);
    editor.DeleteHighlighted();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dir.Read(name), c.after);
    EXPECT_FALSE(Lines(editor).contains(line));
  }
}

}  // namespace
}  // namespace tk
