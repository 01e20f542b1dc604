#pragma once
// Fonts of the pages: the face names the program stores ("ＭＳ Ｐゴシック", ...) map to
// the IPA fonts through Qt's font substitution.

#include <QFont>
#include <QString>

namespace tk {

struct FontSpec {
  QString face;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  double size = 9;  // points

  bool operator==(const FontSpec&) const = default;
};

inline const QString kDefaultPrintFace = QStringLiteral("ＭＳ Ｐゴシック");

// Registers the substitutions once per process; safe to call often.
void RegisterFontSubstitutions();

// The size a font is drawn at: within 1..1000 points (a size below 1 point, or none
// at all, is drawn at 1 point).
double DrawnPointSize(double points);

// The QFont for a spec (substitutions registered, size kept within 1..1000 points).
QFont MakeQFont(const FontSpec& spec);

// The font as the user sees it: the family the font system gives the named face (the
// IPA font for "ＭＳ Ｐゴシック"), with the given style and size.
QFont ShownQFont(const FontSpec& spec);

}  // namespace tk
