// The strict number reading behind the margin boxes and the settings file.
#include <cmath>

#include "app/numbers.h"
#include "fuzz_support.h"

using namespace tk;

namespace {

bool OnlyNumberCharacters(const QString& text) {
  for (QChar c : text)
    if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::Text(data, size);
  const std::optional<double> v = ReadStrict(text);
  // Blanks around the number change nothing.
  FUZZ_CHECK(ReadStrict(QStringLiteral(" \t") + text + QStringLiteral(" ")) == v);
  if (!v) return 0;
  FUZZ_CHECK(std::isfinite(*v));
  // Where both readings see the same plain number, they agree.
  if (OnlyNumberCharacters(text)) FUZZ_CHECK(ReadLenient(text) == *v);
  // The program's own printed form of a value is a number to the strict reading.
  if (std::fabs(*v) < 1e308) {
    const auto back = ReadStrict(SignedText(*v));
    FUZZ_CHECK(back && std::fabs(*back - *v) <= 1e-14 * std::fabs(*v));
  }
  return 0;
}
