#pragma once
// The files the program shares with its users are text in code page 932 (Shift_JIS).

#include <QByteArray>
#include <QString>

namespace tk {

// Bytes that are not CP932 decode to a substitute character; nothing throws.
QString DecodeCp932(const QByteArray& bytes);
QByteArray EncodeCp932(const QString& text);

}  // namespace tk
