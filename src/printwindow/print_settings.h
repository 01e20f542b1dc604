#pragma once
// The twelve print settings and their one-line file Formdata.dat.

#include <QByteArray>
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

// What Formdata.dat held when this run read it: the bytes of each field exactly as
// stored, so that a field the run did not set is written back unchanged.
struct StoredSettings {
  static constexpr int kFieldCount = 12;
  bool read = false;        // the file was looked at in this run (a missing file counts)
  bool whole = false;       // all twelve fields were read
  bool unreadable = false;  // it exists but could not be read whole (or is above the bound)
                            // (an error, or longer than the program reads)
  bool normal = false;      // it is exactly its twelve fields, commas and CR LF
  // Each field as stored, between its separators (leading blanks, quotes and all);
  // none for a field the file does not hold.
  std::array<std::optional<QByteArray>, kFieldCount> raw;
};

struct PrintSettings {
  enum Field {
    NameFieldOn, NameFieldOff, DateStyleWeekdayEnglish, DateStyleWeekdayJapanese, DateStyleAllEnglish,
    FrameBold, FrameThin, FrameNone, FontName, FontItalic, FontBold, FontSize, kFieldCount
  };

  // The values in use: the menus' ticks and every page read these.
  SettingValue nameFieldOn, nameFieldOff;
  SettingValue dateStyleWeekdayEnglish, dateStyleWeekdayJapanese, dateStyleAllEnglish;
  SettingValue frameBold, frameThin, frameNone;
  SettingValue fontName, fontItalic, fontBold, fontSize;

  // The settings a command set in this run; only these are written in a new form.
  std::array<bool, kFieldCount> set{};
  // The file was loaded whole in this run; until then a save takes the fields not set
  // in this run from the file as it stands at the save.
  bool loaded = false;
  // The file as read in this run.
  StoredSettings stored;

  SettingValue& at(int field);
  const SettingValue& at(int field) const;
  // A command sets a setting: it is written anew at the next save.
  void Set(int field, const SettingValue& v) { at(field) = v; set[field] = true; }
  // Sets a setting only when the value differs from the one in use.
  void Update(int field, const SettingValue& v) {
    if (!(at(field) == v)) Set(field, v);
  }
  bool AnySet() const;

  // Convenience readers for the pages.
  QString FontNameText() const { return fontName.AsText(); }
  bool FontBoldValue() const { return fontBold.AsBool(); }
  bool FontItalicValue() const { return fontItalic.AsBool(); }
  // The print size as a 32-bit float (infinite where a float cannot hold it).
  float FontSizeValue() const;
};
static_assert(int(PrintSettings::kFieldCount) == StoredSettings::kFieldCount);

// The value a setting takes where the file gives none: the window design's ticks
// (name field off, "1999年3月 Wed", bold frame) and the default print font.
SettingValue DesignSettingValue(int field);

// The largest settings file read; a larger one is neither loaded nor rewritten.
inline constexpr qsizetype kSettingsFileReadLimit = 16 << 20;

// The file's one line (without CR LF) for the settings as they stand.
QString FormatSettingsLine(const PrintSettings& s);

// The value of one field as stored: blanks before it skipped, "..." a text (an
// unclosed quote runs to the end), #TRUE#/#FALSE# a boolean, a number a number,
// nothing an empty value, anything else a text.
SettingValue ParseSettingField(const QByteArray& raw);

// Splits file bytes into at most twelve fields the way the settings file is read:
// commas or line ends (CR LF, CR, LF) separate fields, a quoted field may hold commas.
StoredSettings SplitSettingsFields(const QByteArray& fileBytes);

// The values of the fields of fileBytes; *fieldsRead receives how many were found.
std::array<SettingValue, PrintSettings::kFieldCount> ParseSettingsFields(const QByteArray& fileBytes,
                                                                         int* fieldsRead);

// Reads Formdata.dat (in dir, or the current directory) as it is stored.
StoredSettings ReadStoredSettings(const QString& dir = QString());

// True when the stored print-size field can be set as a 32-bit float: it is not a
// number, or a number a float holds. "1e39" and "-1e300" cannot be set.
bool PrintSizeFieldFits(const QByteArray& raw);

// Reads Formdata.dat into s. When all twelve fields are read and the print size can be
// set, the settings take their values (an empty field the design value) and true is
// returned. Otherwise every setting takes its design value, nothing counts as loaded,
// and false is returned.
bool LoadFormData(PrintSettings& s, const QString& dir = QString());

// Writes Formdata.dat through a temporary file renamed over the old one. A setting
// set in this run is written in its own form; every other field is written back
// byte for byte as stored (nothing where the file held nothing): as loaded, or, when
// the file was not loaded in this run, as the file stands at the save. Nothing is
// written while no setting was set and the file was not loaded, nor when the line
// would be what the file already holds. Returns false, with the stored file as
// it was, when the file could not be written whole or when it is a file that could
// not be read (its unread fields would be lost).
bool SaveFormData(PrintSettings& s, const QString& dir = QString());

// What the user is told when the settings could not be saved.
QString SettingsNotSavedText();

}  // namespace tk
