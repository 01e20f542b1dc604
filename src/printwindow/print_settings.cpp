#include "printwindow/print_settings.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <limits>

#include "app/cp932.h"
#include "files/file_replace.h"
#include "files/input_file.h"
#include "app/numbers.h"
#include "render/common/fonts.h"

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

bool PrintSettings::AnySet() const {
  for (bool k : set)
    if (k) return true;
  return false;
}

SettingValue DesignSettingValue(int field) {
  switch (field) {
    case PrintSettings::NameFieldOff:
    case PrintSettings::DateStyleWeekdayEnglish:
    case PrintSettings::FrameBold: return SettingValue::Num(1);
    case PrintSettings::FontName: return SettingValue::Str(kDefaultPrintFace);
    case PrintSettings::FontItalic:
    case PrintSettings::FontBold: return SettingValue::Bool(false);
    case PrintSettings::FontSize: return SettingValue::Num(15);
    default: return SettingValue::Num(0);
  }
}

namespace {

QByteArray FormatValue(const SettingValue& v) {
  switch (v.kind) {
    case SettingValue::Kind::Empty: return QByteArray();
    case SettingValue::Kind::Number: return SettingNumberText(v.number).toLatin1();
    case SettingValue::Kind::Text: return '"' + EncodeCp932(v.text) + '"';
    case SettingValue::Kind::Bool: return v.boolean ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#");
  }
  return QByteArray();
}

QString PathIn(const QString& dir) {
  return dir.isEmpty() ? QString::fromLatin1(kSettingsFile) : QDir(dir).filePath(QString::fromLatin1(kSettingsFile));
}

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// The position of the first non-blank byte of a field.
qsizetype SkipBlanks(const QByteArray& b, qsizetype i) {
  while (i < b.size() && Blank(b[i])) ++i;
  return i;
}

// A field that opens a quote and never closes it runs to the end of its line; written
// between commas it would take the fields after it, so it is written in its own form.
bool UnclosedQuote(const QByteArray& raw) {
  const qsizetype i = SkipBlanks(raw, 0);
  return i < raw.size() && raw[i] == '"' && raw.indexOf('"', i + 1) < 0;
}

SettingValue ParseUnquoted(const QString& raw) {
  const QString t = raw.trimmed();
  if (t.isEmpty()) return SettingValue{};
  if (t.compare(QLatin1String("#TRUE#"), Qt::CaseInsensitive) == 0) return SettingValue::Bool(true);
  if (t.compare(QLatin1String("#FALSE#"), Qt::CaseInsensitive) == 0) return SettingValue::Bool(false);
  if (auto n = ReadStrict(t)) return SettingValue::Num(*n);
  return SettingValue::Str(t);
}

QByteArray JoinedLine(const std::array<QByteArray, PrintSettings::kFieldCount>& fields) {
  QByteArray line;
  for (int i = 0; i < PrintSettings::kFieldCount; ++i) {
    if (i > 0) line += ',';
    line += fields[i];
  }
  return line + "\r\n";
}

// Splits the bytes of a whole file.
StoredSettings Split(const QByteArray& b) {
  StoredSettings out;
  const qsizetype len = b.size();
  qsizetype i = 0;
  int n = 0;
  while (n < StoredSettings::kFieldCount && i < len) {
    const qsizetype start = i;
    qsizetype j = SkipBlanks(b, i);
    if (j < len && b[j] == '"') {
      const qsizetype close = b.indexOf('"', j + 1);
      if (close < 0) {  // an unclosed quote takes the rest of the line
        j = j + 1;
        while (j < len && !LineEnd(b[j])) ++j;
      } else {
        j = close + 1;
        while (j < len && b[j] != ',' && !LineEnd(b[j])) ++j;  // skip to the separator
      }
    } else {
      while (j < len && b[j] != ',' && !LineEnd(b[j])) ++j;
    }
    out.raw[n++] = b.mid(start, j - start);
    i = j;
    // One separator: a comma, or a line end (CR LF, CR or LF).
    if (i < len && b[i] == ',') ++i;
    else if (i < len && b[i] == '\r') {
      ++i;
      if (i < len && b[i] == '\n') ++i;
    } else if (i < len && b[i] == '\n') ++i;
  }
  out.whole = n == StoredSettings::kFieldCount;
  if (out.whole) {
    std::array<QByteArray, PrintSettings::kFieldCount> fields;
    for (int k = 0; k < PrintSettings::kFieldCount; ++k) fields[k] = *out.raw[k];
    out.normal = JoinedLine(fields) == b;
  }
  return out;
}

}  // namespace

SettingValue ParseSettingField(const QByteArray& raw) {
  const qsizetype i = SkipBlanks(raw, 0);
  if (i < raw.size() && raw[i] == '"') {
    const qsizetype close = raw.indexOf('"', i + 1);
    const qsizetype end = close < 0 ? raw.size() : close;
    return SettingValue::Str(DecodeCp932(raw.mid(i + 1, end - i - 1)));
  }
  return ParseUnquoted(DecodeCp932(raw.mid(i)));
}

StoredSettings SplitSettingsFields(const QByteArray& fileBytes) { return Split(fileBytes); }

QString FormatSettingsLine(const PrintSettings& s) {
  QStringList parts;
  for (int i = 0; i < PrintSettings::kFieldCount; ++i) parts << DecodeCp932(FormatValue(s.at(i)));
  return parts.join(u',');
}

std::array<SettingValue, PrintSettings::kFieldCount> ParseSettingsFields(const QByteArray& bytes, int* fieldsRead) {
  std::array<SettingValue, PrintSettings::kFieldCount> out{};
  const StoredSettings split = SplitSettingsFields(bytes);
  int n = 0;
  for (; n < PrintSettings::kFieldCount && split.raw[n]; ++n) out[n] = ParseSettingField(*split.raw[n]);
  if (fieldsRead) *fieldsRead = n;
  return out;
}

StoredSettings ReadStoredSettings(const QString& dir) {
  StoredSettings out;
  out.read = true;
  CheckedFile f(PathIn(dir), O_RDONLY);
  if (f.failure() == FileFailure::Missing) return out;
  // A file above the bound is neither loaded nor rewritten, whatever it starts with.
  QByteArray bytes;
  if (f.ReadWhole(kSettingsFileReadLimit, bytes) != FileFailure::None) {
    out.unreadable = true;
    return out;
  }
  out = Split(bytes);
  out.read = true;
  return out;
}

bool PrintSizeFieldFits(const QByteArray& raw) {
  const SettingValue v = ParseSettingField(raw);
  if (v.kind == SettingValue::Kind::Number) return FitsSingle(v.number);
  if (v.kind != SettingValue::Kind::Text) return true;
  // A decimal number too large even for a double is not read as one, but is no size either.
  static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  const QString t = v.text.trimmed();
  if (!number.match(t).hasMatch()) return true;
  const std::optional<double> n = ReadStrict(t);
  return n && FitsSingle(*n);
}

float PrintSettings::FontSizeValue() const {
  const double v = fontSize.AsNumber();
  if (std::isfinite(v) && !FitsSingle(v))
    return v < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  return float(v);
}

bool LoadFormData(PrintSettings& s, const QString& dir) {
  s.stored = ReadStoredSettings(dir);
  s.loaded = s.stored.whole && PrintSizeFieldFits(*s.stored.raw[PrintSettings::FontSize]);
  for (int f = 0; f < PrintSettings::kFieldCount; ++f) {
    SettingValue v = s.loaded ? ParseSettingField(*s.stored.raw[f]) : SettingValue{};
    s.at(f) = v.isEmpty() ? DesignSettingValue(f) : v;
  }
  return s.loaded;
}

bool SaveFormData(PrintSettings& s, const QString& dir) {
  const bool anySet = s.AnySet();
  // Nothing set, and no file loaded in this run: the stored file stays as it is.
  if (!anySet && !s.loaded) return true;
  // A file not loaded in this run may have been put back by hand since: its other
  // fields are taken as it stands now.
  const StoredSettings stored = s.loaded ? s.stored : ReadStoredSettings(dir);
  if (stored.unreadable) return false;  // its unread fields would be lost
  if (!anySet && stored.normal) return true;  // the file already holds this line

  std::array<QByteArray, PrintSettings::kFieldCount> fields;
  for (int f = 0; f < PrintSettings::kFieldCount; ++f) {
    const std::optional<QByteArray>& raw = stored.raw[f];
    if (s.set[f]) fields[f] = FormatValue(s.at(f));
    else if (raw && UnclosedQuote(*raw) && f + 1 < PrintSettings::kFieldCount)
      fields[f] = FormatValue(ParseSettingField(*raw));
    else if (raw) fields[f] = *raw;
  }
  const QByteArray line = JoinedLine(fields);
  if (!ReplaceFileContents(PathIn(dir), line)) return false;

  // The file now holds this line: nothing is new any more.
  s.stored = SplitSettingsFields(line);
  s.stored.read = true;
  s.set.fill(false);
  return true;
}

QString SettingsNotSavedText() { return QStringLiteral("Formdata.dat を保存できません(元のファイルはそのままです)"); }

}  // namespace tk
