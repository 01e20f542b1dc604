// Formdata.dat: load, save, load again.
#include <cmath>

#include "fuzz_support.h"
#include "printwindow/print_settings.h"

using namespace tk;

namespace {

const QString& Dir() { return fuzz::ScratchDir(); }
QString Path() { return fuzz::ScratchFile(kSettingsFile); }

// One run of the print window: load, then save on close.
bool LoadAndSave(PrintSettings& s) {
  const bool complete = LoadFormData(s, Dir());
  FUZZ_CHECK(SaveFormData(s, Dir()));
  return complete;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The file is one short line; far longer inputs only slow the search down.
  if (size > 65536) return 0;
  const QByteArray input = fuzz::Bytes(data, size);
  fuzz::WriteFile(Path(), input);

  PrintSettings first;
  const bool complete = LoadAndSave(first);
  // A file with nothing in it has nothing to write back.
  if (input.isEmpty()) FUZZ_CHECK(fuzz::ReadFile(Path()).isEmpty());

  const QByteArray saved1 = fuzz::ReadFile(Path());
  // A file the program could not read whole is never rewritten when nothing was set.
  if (!complete) FUZZ_CHECK(saved1 == input);

  PrintSettings second;
  const bool completeAgain = LoadAndSave(second);
  const QByteArray saved2 = fuzz::ReadFile(Path());
  // A run that sets nothing writes nothing new.
  FUZZ_CHECK(saved2 == saved1);
  // A whole file stays whole, and what it held keeps its kind where the file form allows no other.
  if (complete) {
    FUZZ_CHECK(completeAgain);
    for (int i = 0; i < PrintSettings::kFieldCount; ++i) {
      const SettingValue& a = first.at(i);
      const SettingValue& b = second.at(i);
      FUZZ_CHECK(b.kind == a.kind);
      if (a.kind != SettingValue::Kind::Number || !std::isnan(a.number)) FUZZ_CHECK(b == a);
    }
  }

  // Loading and saving settle: a further run changes nothing.
  PrintSettings third;
  LoadAndSave(third);
  FUZZ_CHECK(fuzz::ReadFile(Path()) == saved2);
  return 0;
}
