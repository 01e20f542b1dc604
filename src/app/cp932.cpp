/*
 * Converts between code page 932 bytes and QString. The loops handle ASCII and half-width katakana
 * themselves. Only runs of double-byte characters, or of non-ASCII characters, go to the system
 * codec. Each thread has its own decoder and encoder. If a converter is unusable, the output holds
 * U+FFFD or '?' in its place.
 */
#include "app/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tk {

namespace {

bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The system's table for this code page moves a few control codes (0x1A, 0x1C, 0x7F)
// and so only ever sees double-byte characters, or runs of characters above ASCII.
// One converter per thread.
QString DecodeDoubleBytes(QByteArrayView bytes) {
  thread_local QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
  // The runs passed in are whole byte pairs, so this gives one U+FFFD per character.
  if (!decoder.isValid()) return QString(bytes.size() / 2, QChar(QChar::ReplacementCharacter));
  return decoder.decode(bytes);
}

QByteArray EncodeNonAscii(QStringView text) {
  thread_local QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
  // One '?' per UTF-16 unit.
  if (!encoder.isValid()) return QByteArray(text.size(), '?');
  return encoder.encode(text);
}

}  // namespace

QString DecodeCp932(QByteArrayView bytes) {
  QString out;
  out.reserve(bytes.size());
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = b[i];
    if (c < 0x80) {
      out.append(QChar(c));
      ++i;
    } else if (c >= 0xA1 && c <= 0xDF) {
      // 0xA1 maps to U+FF61, and 0xDF to U+FF9F.
      out.append(QChar(char16_t(0xFF61 + (c - 0xA1))));  // half-width katakana
      ++i;
    } else if (IsLeadByte(c) && i + 1 < n && IsTrailByte(b[i + 1])) {
      qsizetype j = i + 2;
      while (j + 1 < n && IsLeadByte(b[j]) && IsTrailByte(b[j + 1])) j += 2;
      out.append(DecodeDoubleBytes(bytes.sliced(i, j - i)));
      i = j;
    } else {
      out.append(QChar(QChar::ReplacementCharacter));
      ++i;
    }
  }
  return out;
}

QByteArray EncodeCp932(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    qsizetype j = i;
    if (text[i].unicode() < 0x80) {
      while (j < n && text[j].unicode() < 0x80) out.append(char(text[j++].unicode()));
    } else {
      while (j < n && text[j].unicode() >= 0x80) ++j;
      // text[i] is a UTF-16 unit. Both halves of a surrogate pair are at or above 0x80, so they
      // reach the codec together.
      out.append(EncodeNonAscii(QStringView(text).sliced(i, j - i)));
    }
    i = j;
  }
  return out;
}

}  // namespace tk
