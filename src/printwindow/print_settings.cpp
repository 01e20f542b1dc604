#include "printwindow/print_settings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "app/cp932.h"
#include "app/numbers.h"

namespace tk {

double SettingValue::AsNumber() const {
  switch (kind) {
    case Kind::Empty: return 0;
    case Kind::Number: return number;
    case Kind::Bool: return boolean ? -1 : 0;
    case Kind::Text: return ReadStrict(text).value_or(0);
  }
  return 0;
}

bool SettingValue::AsBool() const {
  switch (kind) {
    case Kind::Empty: return false;
    case Kind::Number: return number != 0;
    case Kind::Bool: return boolean;
    case Kind::Text: {
      const QString t = text.trimmed().toLower();
      if (t == QLatin1String("true") || t == QLatin1String("#true#")) return true;
      return ReadStrict(text).value_or(0) != 0;
    }
  }
  return false;
}

QString SettingValue::AsText() const {
  switch (kind) {
    case Kind::Empty: return QString();
    case Kind::Number: return SettingNumberText(number);
    case Kind::Bool: return boolean ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Text: return text;
  }
  return QString();
}

SettingValue& PrintSettings::at(int field) {
  SettingValue* all[kFieldCount] = {&nameFieldOn, &nameFieldOff, &dateStyleWeekdayEnglish,
                                    &dateStyleWeekdayJapanese, &dateStyleAllEnglish, &frameBold,
                                    &frameThin, &frameNone, &fontName, &fontItalic, &fontBold, &fontSize};
  return *all[field];
}

const SettingValue& PrintSettings::at(int field) const { return const_cast<PrintSettings*>(this)->at(field); }

bool PrintSettings::AnyKnown() const {
  for (bool k : known)
    if (k) return true;
  return false;
}

namespace {

QString FormatValue(const SettingValue& v) {
  switch (v.kind) {
    case SettingValue::Kind::Empty: return QString();
    case SettingValue::Kind::Number: return SettingNumberText(v.number);
    case SettingValue::Kind::Text: return u'"' + v.text + u'"';
    case SettingValue::Kind::Bool: return v.boolean ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
  }
  return QString();
}

QString PathIn(const QString& dir) {
  return dir.isEmpty() ? QString::fromLatin1(kSettingsFile) : QDir(dir).filePath(QString::fromLatin1(kSettingsFile));
}

SettingValue ParseUnquoted(const QString& raw) {
  const QString t = raw.trimmed();
  if (t.isEmpty()) return SettingValue{};
  if (t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return SettingValue::Bool(true);
  if (t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) return SettingValue::Bool(false);
  if (auto n = ReadStrict(t)) return SettingValue::Num(*n);
  return SettingValue::Str(t);
}

}  // namespace

QString FormatSettingsLine(const PrintSettings& s) {
  QStringList parts;
  for (int i = 0; i < PrintSettings::kFieldCount; ++i) parts << FormatValue(s.at(i));
  return parts.join(u',');
}

std::array<SettingValue, PrintSettings::kFieldCount> ParseSettingsFields(const QByteArray& bytes, int* fieldsRead) {
  std::array<SettingValue, PrintSettings::kFieldCount> out{};
  const QString text = DecodeCp932(bytes);
  int n = 0;
  qsizetype i = 0;
  const qsizetype len = text.size();
  while (n < PrintSettings::kFieldCount && i < len) {
    while (i < len && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i < len && text[i] == u'"') {
      qsizetype close = text.indexOf(u'"', i + 1);
      if (close < 0) {  // an unclosed quote takes the rest of the line
        qsizetype eol = i + 1;
        while (eol < len && text[eol] != u'\r' && text[eol] != u'\n') ++eol;
        out[n++] = SettingValue::Str(text.mid(i + 1, eol - i - 1));
        i = eol;
      } else {
        out[n++] = SettingValue::Str(text.mid(i + 1, close - i - 1));
        i = close + 1;
        while (i < len && text[i] != u',' && text[i] != u'\r' && text[i] != u'\n') ++i;  // skip to separator
      }
    } else {
      qsizetype end = i;
      while (end < len && text[end] != u',' && text[end] != u'\r' && text[end] != u'\n') ++end;
      out[n++] = ParseUnquoted(text.mid(i, end - i));
      i = end;
    }
    // One separator: a comma, or a line end (CR LF, CR or LF).
    if (i < len && text[i] == u',') ++i;
    else if (i < len && text[i] == u'\r') { ++i; if (i < len && text[i] == u'\n') ++i; }
    else if (i < len && text[i] == u'\n') ++i;
  }
  if (fieldsRead) *fieldsRead = n;
  return out;
}

bool LoadFormData(PrintSettings& s, const QString& dir) {
  QFile f(PathIn(dir));
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = f.read(1 << 20);  // the file is one short line; more is never read
  f.close();
  int read = 0;
  auto fields = ParseSettingsFields(bytes, &read);
  for (int i = 0; i < read; ++i) s.Set(i, fields[i]);
  return read == PrintSettings::kFieldCount;
}

bool SaveFormData(const PrintSettings& s, const QString& dir) {
  if (!s.AnyKnown()) return true;  // nothing loaded or set: the stored file stays
  PrintSettings out = s;
  bool allKnown = true;
  for (bool k : s.known) allKnown = allKnown && k;
  if (!allKnown) {
    // What the stored file holds for the settings not known in this run (nothing
    // where it holds nothing).
    std::array<SettingValue, PrintSettings::kFieldCount> stored{};
    QFile old(PathIn(dir));
    if (old.open(QIODevice::ReadOnly)) stored = ParseSettingsFields(old.read(1 << 20), nullptr);
    for (int i = 0; i < PrintSettings::kFieldCount; ++i)
      if (!s.known[i]) out.at(i) = stored[i];
  }
  QSaveFile f(PathIn(dir));
  if (!f.open(QIODevice::WriteOnly)) return false;
  QByteArray line = EncodeCp932(FormatSettingsLine(out));
  line.append("\r\n");
  if (f.write(line) != line.size()) return false;
  return f.commit();
}

}  // namespace tk
