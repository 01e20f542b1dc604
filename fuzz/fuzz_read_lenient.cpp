// The lenient number reading of the date boxes and holiday record fields.
#include <cmath>

#include "app/numbers.h"
#include "fuzz_support.h"

using namespace tk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::Text(data, size);
  const double v = ReadLenient(text);
  FUZZ_CHECK(!std::isnan(v));
  FUZZ_CHECK(IsWhole(v) == (std::isfinite(v) && std::floor(v) == v));
  // The whole-number rule of the date boxes: a number the text calls whole is one.
  const LenientNumber n = ReadLenientNumber(text);
  FUZZ_CHECK(n.value == v);
  if (n.whole) FUZZ_CHECK(IsWhole(n.value));

  // The blanks the reading skips may stand anywhere.
  QString spaced = text;
  spaced.insert(spaced.size() / 2, QStringLiteral(" \t"));
  FUZZ_CHECK(ReadLenient(spaced) == v);

  // The printed form of a value reads back as nearly that value (15 significant digits).
  if (std::isfinite(v) && std::fabs(v) < 1e308) {
    const QString printed = SignedText(v);
    FUZZ_CHECK(printed.startsWith(v < 0 ? u'-' : u' '));
    const double back = ReadLenient(printed);
    FUZZ_CHECK(std::fabs(back - v) <= 1e-14 * std::fabs(v));
    if (IsWhole(v) && std::fabs(v) < 1e15) FUZZ_CHECK(ReadLenient(PlainText(v)) == v);
  }
  return 0;
}
