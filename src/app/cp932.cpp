#include "app/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tk {

QString DecodeCp932(const QByteArray& bytes) {
  QStringDecoder dec("windows-31j");
  if (!dec.isValid()) return QString::fromLatin1(bytes);
  return dec.decode(bytes);
}

QByteArray EncodeCp932(const QString& text) {
  QStringEncoder enc("windows-31j");
  if (!enc.isValid()) return text.toLatin1();
  return enc.encode(text);
}

}  // namespace tk
