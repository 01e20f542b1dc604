// The margin boxes: a finite number of millimetres, or the page stops with the margin reason.
#include <cmath>

#include "app/numbers.h"
#include "fuzz_support.h"
#include "render/common/renderer.h"

using namespace tk;

namespace {

std::optional<double> Margin(const std::function<double()>& read) {
  try {
    const double m = read();
    FUZZ_CHECK(std::isfinite(m));
    return m;
  } catch (const RenderStop& stop) {
    FUZZ_CHECK(stop.cause == RenderStop::Cause::Failure);
    FUZZ_CHECK(stop.reason == MarginReason());
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = fuzz::Text(data, size);
  const std::optional<double> box = Margin([&] { return ReadMargin(text); });
  FUZZ_CHECK(box == ReadStrict(text));
  const std::optional<double> kept = Margin([&] { return ReadKeptMargin(text); });
  FUZZ_CHECK(kept == box);
  return 0;
}
