/*
 * Maps the font names the pages store onto installed IPA fonts and builds the QFonts used for
 * drawing and for display. Each function that builds a font registers the substitutions first, so
 * callers never have to do it themselves.
 */
#include "render/common/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <cmath>
#include <mutex>

namespace tk {

void RegisterFontSubstitutions() {
  static std::once_flag once;
  // call_once makes the registration happen once per process, even when several threads build
  // fonts at the same time.
  std::call_once(once, [] {
    const struct { const char* from; const char* to; } map[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"ＭＳ 明朝", "IPAMincho"},
        {"MS PGothic", "IPAPGothic"},      {"MS Gothic", "IPAGothic"},
        {"MS PMincho", "IPAPMincho"},      {"MS Mincho", "IPAMincho"},
        {"MS UI Gothic", "IPAPGothic"},    {"ＭＳ ＵＩ ゴシック", "IPAPGothic"},
    };
    for (const auto& m : map) QFont::insertSubstitution(QString::fromUtf8(m.from), QString::fromUtf8(m.to));
  });
}

double DrawnPointSize(double points) {
  // Written as !(points >= 1) so that NaN also gives 1. For example, 0.5 gives 1 and 1500 gives
  // 1000.
  if (!(points >= 1)) return 1;
  return points > 1000 ? 1000 : points;
}

QFont MakeQFont(const FontSpec& spec) {
  RegisterFontSubstitutions();
  // An empty face falls back to IPAPGothic. Kerning is turned off.
  QFont f(spec.face.isEmpty() ? QStringLiteral("IPAPGothic") : spec.face);
  f.setPointSizeF(DrawnPointSize(spec.size));
  f.setBold(spec.bold);
  f.setItalic(spec.italic);
  f.setUnderline(spec.underline);
  f.setKerning(false);
  f.setStyleStrategy(QFont::PreferDefault);
  return f;
}

QFont ShownQFont(const FontSpec& spec) {
  const QFont f = MakeQFont(spec);
  // QFontInfo gives the family the font system actually chose after substitution. Only that
  // family, the point size, bold and italic are carried over.
  QFont shown(QFontInfo(f).family());
  shown.setPointSizeF(f.pointSizeF());
  shown.setBold(spec.bold);
  shown.setItalic(spec.italic);
  return shown;
}

}  // namespace tk
