#pragma once
// The files the program shares with its users are text in code page 932 (Shift_JIS).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tk {

// Single bytes as Windows reads them (0x00 to 0x7F as ASCII, 0xA1 to 0xDF as
// half-width katakana), double-byte characters through the system codec, and every
// byte that starts no character as U+FFFD. Nothing throws.
QString DecodeCp932(QByteArrayView bytes);
// ASCII as it stands, any other character through the system codec.
QByteArray EncodeCp932(const QString& text);

}  // namespace tk
