// YMDSEKROK.txt: the records, and the look-up of a date by its two key fields.
#include <QDir>

#include "almanac/almanac_lookup.h"
#include "fuzz_support.h"

using namespace tk;

namespace {

bool PrintableAscii(const QString& s) {
  for (QChar c : s)
    if (c < u' ' || c > u'~') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The look-up reads the file in the current folder.
  QDir::setCurrent(fuzz::ScratchDir());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  const std::vector<AlmanacRecord> records = ParseAlmanacRecords(bytes);
  FUZZ_CHECK(records.size() <= size_t(bytes.count(',') + bytes.count('\n') + bytes.count('\r')) / 8 + 1);

  fuzz::WriteFile(fuzz::ScratchFile(kAlmanacFile), bytes);
  ForgetAlmanacFile();
  for (size_t k = 0; k < records.size() && k < 8; ++k) {
    const AlmanacRecord& r = records[k];
    const std::optional<AlmanacTexts> found = FindAlmanacTexts(r.fields[0], r.fields[1]);
    // Plain keys are found; what is found belongs to a record with these keys.
    if (PrintableAscii(r.fields[0]) && PrintableAscii(r.fields[1])) FUZZ_CHECK(found.has_value());
    if (!found) continue;
    bool owned = false;
    for (const AlmanacRecord& o : records)
      owned = owned || (o.fields[0] == r.fields[0] && o.fields[1] == r.fields[1] &&
                        AlmanacTexts{o.fields[6], o.fields[7], o.fields[8]} == *found);
    FUZZ_CHECK(owned);
  }
  return 0;
}
