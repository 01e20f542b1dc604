#pragma once
// Number reading and number-to-text forms used all over the program.

#include <QString>
#include <optional>

namespace tk {

// Lenient reading of the year, month and day boxes and of holiday record fields:
// blanks, tabs and line feeds are skipped wherever they stand, the leading number
// counts (sign, decimal point, exponent), &H / &O read hexadecimal / octal whole
// numbers, and a text that starts with no number reads as 0. An exponent that
// overflows gives an infinite value, which every range test refuses.
double ReadLenient(const QString& text);

// The lenient reading with the wholeness of the number the text writes, judged on its
// digits before any rounding: "3", "3.000", "30e-1" and "&H10" are whole, "2.5",
// "1.00000001" and "12.0000000000000001" are not, whatever double or single precision
// would make of them. An infinite value (an overflowing exponent) is not whole.
struct LenientNumber {
  double value = 0;
  bool whole = true;
};
LenientNumber ReadLenientNumber(const QString& text);

// Strict reading of a margin box: the whole text must be one finite decimal number
// (sign, digits, decimal point, exponent), blanks around it allowed. Anything else,
// the empty text included, gives no value.
std::optional<double> ReadStrict(const QString& text);

// True when a 32-bit float holds v: finite and no larger in size than the largest float.
bool FitsSingle(double v);

// True when v is a finite whole number.
bool IsWhole(double v);

// Number-to-text with the sign position: a blank before a number of zero or more,
// a minus sign before a negative one (" 2024", " 3", "-1", " 12.5").
QString SignedText(double v);         // double precision, up to 15 significant digits
QString SignedTextSingle(float v);    // single precision, up to 7 significant digits

// The plain form: the signed text without its sign blank ("2024", "3", "-1").
QString PlainText(double v);
QString PlainTextSingle(float v);

// Shortest decimal form of a single-precision value for the settings file
// ("0", "1", "15", "10.5", "-2").
QString SettingNumberText(double v);

}  // namespace tk
