#pragma once
// The twelve print settings and their one-line file Formdata.dat.

#include <QString>
#include <array>
#include <optional>

namespace tk {

inline constexpr const char* kSettingsFile = "Formdata.dat";

// A setting holds a value of one of four kinds and keeps the kind it was given.
struct SettingValue {
  enum class Kind { Empty, Number, Text, Bool };
  Kind kind = Kind::Empty;
  double number = 0;
  QString text;
  bool boolean = false;

  static SettingValue Num(double v) { SettingValue s; s.kind = Kind::Number; s.number = v; return s; }
  static SettingValue Str(const QString& v) { SettingValue s; s.kind = Kind::Text; s.text = v; return s; }
  static SettingValue Bool(bool v) { SettingValue s; s.kind = Kind::Bool; s.boolean = v; return s; }

  bool isEmpty() const { return kind == Kind::Empty; }
  // As a number: empty 0, #TRUE# -1, #FALSE# 0, a text by its strict reading (else 0).
  double AsNumber() const;
  // As a boolean: empty false, a number other than 0 true, a text "True"/"False".
  bool AsBool() const;
  // As a text: empty "", a number in its shortest form, a boolean "True"/"False".
  QString AsText() const;
  bool IsOne() const { return AsNumber() == 1 && kind != Kind::Bool; }

  bool operator==(const SettingValue&) const = default;
};

struct PrintSettings {
  enum Field {
    NameFieldOn, NameFieldOff, DateStyleWeekdayEnglish, DateStyleWeekdayJapanese, DateStyleAllEnglish,
    FrameBold, FrameThin, FrameNone, FontName, FontItalic, FontBold, FontSize, kFieldCount
  };

  SettingValue nameFieldOn, nameFieldOff;
  SettingValue dateStyleWeekdayEnglish, dateStyleWeekdayJapanese, dateStyleAllEnglish;
  SettingValue frameBold, frameThin, frameNone;
  SettingValue fontName, fontItalic, fontBold, fontSize;

  // Which settings were read from the file or set in this run; the others are never
  // written over the stored ones.
  std::array<bool, kFieldCount> known{};

  SettingValue& at(int field);
  const SettingValue& at(int field) const;
  void Set(int field, const SettingValue& v) { at(field) = v; known[field] = true; }
  bool AnyKnown() const;

  // Convenience readers for the pages.
  QString FontNameText() const { return fontName.AsText(); }
  bool FontBoldValue() const { return fontBold.AsBool(); }
  bool FontItalicValue() const { return fontItalic.AsBool(); }
  float FontSizeValue() const { return float(fontSize.AsNumber()); }
};

// The file's one line (without CR LF) for the settings as they stand.
QString FormatSettingsLine(const PrintSettings& s);

// Parses fields the way the settings file is read: commas or line ends separate
// fields, blanks before a field are skipped, "..." is a text, #TRUE#/#FALSE# a
// boolean, a number a number, nothing an empty value. Stops after maxFields; sets
// *complete to whether that many fields were found.
std::array<SettingValue, PrintSettings::kFieldCount> ParseSettingsFields(const QByteArray& fileBytes,
                                                                         int* fieldsRead);

// Reads Formdata.dat (in dir, or the current directory) into s, field by field; each
// field counts as known once read. Returns false, with the fields read so far kept,
// when the file is missing, unreadable or ends before the twelfth field.
bool LoadFormData(PrintSettings& s, const QString& dir = QString());

// Writes Formdata.dat through a temporary file renamed over the old one. Does nothing
// while no setting is known in this run; a setting not known is taken from the stored
// file. Returns false when the file could not be written.
bool SaveFormData(const PrintSettings& s, const QString& dir = QString());

}  // namespace tk
