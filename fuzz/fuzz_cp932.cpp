// Code page 932 text, both ways.
#include "app/cp932.h"
#include "fuzz_support.h"

using namespace tk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = fuzz::Bytes(data, size);
  const QString text = DecodeCp932(bytes);
  FUZZ_CHECK(text.size() <= bytes.size());
  // What decodes without a substitute encodes to bytes that decode to the same text.
  if (!text.contains(QChar(QChar::ReplacementCharacter))) FUZZ_CHECK(DecodeCp932(EncodeCp932(text)) == text);
  // Any text encodes; plain ASCII stays as it is.
  const QString utf8 = fuzz::Text(data, size);
  const QByteArray encoded = EncodeCp932(utf8);
  bool ascii = true;
  for (uint8_t b : bytes) ascii = ascii && b < 0x80;
  if (ascii) FUZZ_CHECK(encoded == bytes && text == utf8);
  return 0;
}
