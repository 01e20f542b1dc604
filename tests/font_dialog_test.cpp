// The font dialog opens on the print font as the user sees it, and OK with nothing
// changed leaves the settings as they were.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QTimer>
#include <functional>

#include "app/application.h"
#include "printwindow/print_window.h"
#include "render/common/dialogs.h"
#include "render/common/fonts.h"
#include "render/common/surfaces.h"
#include "program_session.h"
#include "test_support.h"

namespace tk {
namespace {

// Watches for the real font dialog and hands it to `act` once it is open.
class FontDialogWatch {
 public:
  explicit FontDialogWatch(std::function<void(QFontDialog&)> act) : act_(std::move(act)) {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll_.stop();
      seen_ = true;
      act_(*dialog);
    });
    poll_.start();
  }
  bool seen() const { return seen_; }

 private:
  std::function<void(QFontDialog&)> act_;
  QTimer poll_;
  bool seen_ = false;
};

// Runs the real font dialog for the preset; `act` sees it open and closes it.
std::optional<FontChoice> RunFontDialog(const FontChoice& preset, const std::function<void(QFontDialog&)>& act) {
  FontDialogWatch watch(act);
  QtDialogs dialogs;
  std::optional<FontChoice> chosen = dialogs.FontDialog(preset);
  EXPECT_TRUE(watch.seen());
  return chosen;
}

// The family the font system shows for a stored face.
QString ShownFamilyOf(const QString& face) { return QFontInfo(MakeQFont(FontSpec{face, false, false, false, 12})).family(); }

// Whether the family offers a face of that weight and slant to choose.
bool OffersStyle(const QString& family, bool bold, bool italic) {
  for (const QString& style : QFontDatabase::styles(family))
    if (QFontDatabase::bold(family, style) == bold && QFontDatabase::italic(family, style) == italic) return true;
  return false;
}

TEST(FontDialog, OpensOnThePrintFontAsShownAndOkKeepsTheStoredFace) {
  struct Case {
    const char* face;
    const char* shown;  // the family the font system gives the face
    double size;
    bool bold, italic;
  };
  const Case cases[] = {
      {"ＭＳ Ｐゴシック", "IPAPGothic", 15, false, false}, {"ＭＳ Ｐゴシック", "IPAPGothic", 15, true, false},
      {"ＭＳ 明朝", "IPAMincho", 10.5, false, true},       {"ＭＳ ゴシック", "IPAGothic", 20, true, true},
      {"IPAPMincho", "IPAPMincho", 12, false, false},      {"C059", "C059", 15, true, true},
      {"C059", "C059", 9, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.size) + (c.bold ? " bold" : "") +
                 (c.italic ? " italic" : ""));
    const FontChoice preset{QString::fromUtf8(c.face), c.size, c.bold, c.italic};
    const QString shown = ShownFamilyOf(preset.name);
    if (QString::fromUtf8(c.shown) == "C059" && shown != "C059") continue;  // not installed here
    ASSERT_EQ(shown, QString::fromUtf8(c.shown));
    QFont opened;
    const std::optional<FontChoice> chosen = RunFontDialog(preset, [&](QFontDialog& d) {
      opened = d.currentFont();
      d.accept();
    });
    // The face the page prints in, in the stored style where the family has such a
    // face to list (the IPA fonts have only their regular one), at the stored size
    // in the dialog's whole points.
    EXPECT_EQ(opened.family(), shown);
    if (OffersStyle(shown, c.bold, c.italic)) {
      EXPECT_EQ(opened.bold(), c.bold);
      EXPECT_EQ(opened.italic(), c.italic);
    } else {
      EXPECT_TRUE(OffersStyle(shown, opened.bold(), opened.italic()));
    }
    QFont whole;
    whole.setPointSizeF(c.size);
    EXPECT_EQ(opened.pointSizeF(), whole.pointSize());
    // OK with nothing changed: every stored value stays.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->name, preset.name);
    EXPECT_DOUBLE_EQ(chosen->size, preset.size);
    EXPECT_EQ(chosen->bold, preset.bold);
    EXPECT_EQ(chosen->italic, preset.italic);
  }
}

TEST(FontDialog, AnotherFaceOrStyleChosenIsTaken) {
  const FontChoice preset{QStringLiteral("ＭＳ Ｐゴシック"), 15, false, false};
  // Another family with a bold face to choose.
  QString other;
  for (const QString& family : QFontDatabase::families())
    if (!family.startsWith(QStringLiteral("IPA")) && OffersStyle(family, true, false)) {
      other = family;
      break;
    }
  ASSERT_FALSE(other.isEmpty());
  std::optional<FontChoice> chosen = RunFontDialog(preset, [&](QFontDialog& d) {
    QFont f(other);
    f.setPointSizeF(11);
    f.setBold(true);
    d.setCurrentFont(f);
    d.accept();
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->name, other);
  EXPECT_DOUBLE_EQ(chosen->size, 11);
  EXPECT_TRUE(chosen->bold);
  EXPECT_FALSE(chosen->italic);

  // The same face in another size keeps the stored name.
  chosen = RunFontDialog(preset, [&](QFontDialog& d) {
    QFont f = d.currentFont();
    f.setPointSizeF(18);
    d.setCurrentFont(f);
    d.accept();
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->name, preset.name);
  EXPECT_DOUBLE_EQ(chosen->size, 18);
  EXPECT_FALSE(chosen->bold);

  // Cancel: nothing.
  EXPECT_FALSE(RunFontDialog(preset, [](QFontDialog& d) { d.reject(); }).has_value());
}

// The print window with the real dialogs: "変更 ..." and OK at once.
TEST(FontDialog, OkAloneInThePrintWindowLeavesTheSettingsAndTheFileAsTheyWere) {
  QtDialogs dialogs;
  test::Program p(true, &dialogs);
  p.Print("2024", "3");
  Application& app = *p.app;
  const test::WorkDir& dir = p.dir;
  ASSERT_TRUE(app.form5().isVisible());

  const QByteArray stored = dir.Read("Formdata.dat");
  const PrintSettings before = app.state.settings;
  ASSERT_EQ(before.FontNameText(), kDefaultPrintFace);
  QFont opened;
  {
    FontDialogWatch watch([&](QFontDialog& d) {
      opened = d.currentFont();
      d.accept();
    });
    app.form5().FchngClick();
    EXPECT_TRUE(watch.seen());
  }
  EXPECT_EQ(opened.family(), QStringLiteral("IPAPGothic"));
  EXPECT_EQ(opened.pointSizeF(), 15);
  EXPECT_FALSE(opened.bold());
  EXPECT_FALSE(opened.italic());

  EXPECT_EQ(dir.Read("Formdata.dat"), stored);
  const PrintSettings& after = app.state.settings;
  for (int f : {PrintSettings::FontName, PrintSettings::FontSize, PrintSettings::FontBold, PrintSettings::FontItalic}) {
    EXPECT_EQ(after.at(f).kind, before.at(f).kind) << f;
    EXPECT_EQ(after.at(f).text, before.at(f).text) << f;
    EXPECT_EQ(after.at(f).number, before.at(f).number) << f;
    EXPECT_EQ(after.at(f).boolean, before.at(f).boolean) << f;
  }
  // The next page prints in the stored font.
  EXPECT_EQ(app.printer.font().face, kDefaultPrintFace);
  EXPECT_EQ(app.printer.font().size, 15);
  EXPECT_FALSE(app.printer.font().bold);
  EXPECT_FALSE(app.printer.font().italic);

  // A size changed in the dialog is taken and saved; the face keeps its stored name.
  {
    FontDialogWatch watch([&](QFontDialog& d) {
      QFont f = d.currentFont();
      f.setPointSizeF(20);
      d.setCurrentFont(f);
      d.accept();
    });
    app.form5().FchngClick();
  }
  EXPECT_EQ(app.state.settings.FontNameText(), kDefaultPrintFace);
  EXPECT_EQ(app.state.settings.FontSizeValue(), 20);
  EXPECT_EQ(app.printer.font().size, 20);
  EXPECT_NE(dir.Read("Formdata.dat"), stored);
  EXPECT_TRUE(dir.Read("Formdata.dat").endsWith(",20\r\n"));
}

}  // namespace
}  // namespace tk
