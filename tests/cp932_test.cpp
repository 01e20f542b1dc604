/*
 * Checks that DecodeCp932 and EncodeCp932 carry all 128 ASCII byte values, control codes included,
 * over as the same code points and back. It also checks that sample byte strings decode to the
 * expected UTF-8 texts and encode back to the same bytes.
 */
#include <gtest/gtest.h>

#include "app/cp932.h"

namespace tk {
namespace {

TEST(Cp932, AsciiBytesIncludingControlCodesStayAsTheyAre) {
  QByteArray ascii;
  for (int b = 0; b < 0x80; ++b) ascii.append(char(b));
  const QString text = DecodeCp932(ascii);
  // Exactly 0x80 characters shows that each single byte became one character, with none dropped or
  // merged.
  ASSERT_EQ(text.size(), 0x80);
  for (int b = 0; b < 0x80; ++b) EXPECT_EQ(text[b].unicode(), b) << b;
  EXPECT_EQ(EncodeCp932(text), ascii);
}

TEST(Cp932, JapaneseTextKatakanaAndBadBytes) {
  struct Case {
    QByteArray bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {QByteArray("\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e"), "ＭＳ Ｐゴシック"},
      {QByteArray("\xb6\xc5\x7f\x1a"), "ｶﾅ\x7f\x1a"},  // half-width katakana, then control codes
      {QByteArray("2024\x94\x4e\x33\x8c\x8e"), "2024年3月"},
      {QByteArray("a\x80" "b\xff\xfd" "c\x82"), "a\xef\xbf\xbd" "b\xef\xbf\xbd\xef\xbf\xbd" "c\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeCp932(c.bytes), QString::fromUtf8(c.utf8)) << c.bytes.toHex().constData();
    // Several different bad bytes (0x80, 0xff, 0xfd, a lone trailing 0x82) all become the same
    // replacement character, so such text cannot give the original bytes back and is only decoded.
    if (!QString::fromUtf8(c.utf8).contains(QChar(QChar::ReplacementCharacter))) {
      EXPECT_EQ(EncodeCp932(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
    }
  }
}

}  // namespace
}  // namespace tk
