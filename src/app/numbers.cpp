#include "app/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace tk {

namespace {

bool IsSkippable(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A decimal number (sign, digits, point, digits, 'e' exponent) read without regard to
// the locale. A value beyond the range of double gives +-infinity, one too small for
// the smallest denormal a signed zero.
double ReadDecimal(const std::string& num) {
  const char* first = num.data();
  const char* last = first + num.size();
  const bool negative = first != last && *first == '-';
  if (first != last && *first == '+') ++first;
  double value = 0;
  if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc::result_out_of_range)
    return value;
  // Out of range, the value left alone: the magnitude lies below 10^order, order being
  // the place of the leading non-zero digit plus the exponent, far from zero either way.
  long long order = 0;
  bool nonZero = false, point = false;
  size_t i = 0;
  for (; i < num.size() && num[i] != 'e' && num[i] != 'E'; ++i) {
    if (num[i] == '.') point = true;
    else if (num[i] >= '1' && num[i] <= '9') nonZero = true;
    if (num[i] >= '0' && num[i] <= '9') {
      if (nonZero && !point) ++order;
      else if (!nonZero && point) --order;
    }
  }
  if (i < num.size()) {
    ++i;
    const bool expNegative = i < num.size() && num[i] == '-';
    if (i < num.size() && (num[i] == '+' || num[i] == '-')) ++i;
    long long e = 0;
    for (; i < num.size() && num[i] >= '0' && num[i] <= '9'; ++i) e = std::min(e * 10 + (num[i] - '0'), 1000000000LL);
    order += expNegative ? -e : e;
  }
  const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

// Digits of the given base after an &H / &O prefix; stops at the first other character.
double ReadRadix(const std::u16string& s, size_t pos, int base) {
  double value = 0;
  for (; pos < s.size(); ++pos) {
    char16_t c = s[pos];
    int d = -1;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    if (d < 0 || d >= base) break;
    value = value * base + d;
  }
  return value;
}

QString FormatSignificant(double v, int digits) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  if (std::isinf(v)) return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
  char buf[64];
  // The C locale's %.*G, whatever the locale of the process.
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
  QString s = ec == std::errc() ? QString::fromLatin1(buf, end - buf).toUpper() : QString();
  // %G keeps trailing zeros out already; drop a zero exponent padding like "E+05".
  int e = s.indexOf(u'E');
  if (e >= 0) {
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    QChar sign = exp.at(0);
    exp = exp.mid(1);
    while (exp.size() > 1 && exp.startsWith(u'0')) exp.remove(0, 1);
    s = mant + u'E' + sign + exp;
  }
  return s;
}

// Signed text of a formatted magnitude: blank or minus, then digits; a leading
// "0." becomes "." as the classic number-to-text conversion writes it.
QString WithSign(double v, int digits) {
  QString body = FormatSignificant(std::fabs(v), digits);
  if (body.startsWith(QStringLiteral("0.")) && body.size() > 2) body.remove(0, 1);
  return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + body;
}

}  // namespace

LenientNumber ReadLenientNumber(const QString& text) {
  // Plain digits (a year, a month, a day) read straight off; anything else below.
  {
    qint64 value = 0;
    int digits = 0;
    bool plain = true;
    for (QChar c : text) {
      if (IsSkippable(c)) continue;
      if (c < u'0' || c > u'9' || digits == 15) {
        plain = false;
        break;
      }
      value = value * 10 + (c.unicode() - u'0');
      ++digits;
    }
    if (plain && digits > 0) return {double(value), true};
  }
  std::u16string s;
  s.reserve(text.size());
  for (QChar c : text)
    if (!IsSkippable(c)) s.push_back(c.unicode());

  if (s.size() >= 2 && s[0] == u'&') {
    // "&17" reads as octal; so many digits that the value overflows is no whole number.
    const bool hex = s[1] == u'H' || s[1] == u'h', oct = s[1] == u'O' || s[1] == u'o';
    const double v = ReadRadix(s, hex || oct ? 2 : 1, hex ? 16 : 8);
    return {v, std::isfinite(v)};
  }

  std::string num;
  size_t i = 0;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) num.push_back(char(s[i++]));
  // The digits before and after the point, and where the last non-zero one stands.
  long long intDigits = 0, lastNonZero = -1, position = 0;
  bool digits = false;
  auto digit = [&](char16_t c) {
    num.push_back(char(c));
    if (c != u'0') lastNonZero = position;
    ++position;
    digits = true;
  };
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') digit(s[i++]);
  intDigits = position;
  if (i < s.size() && s[i] == u'.') {
    num.push_back('.');
    ++i;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') digit(s[i++]);
  }
  if (!digits) return {0, true};
  long long exponent = 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
    size_t j = i + 1;
    std::string exp = "e";
    bool negative = false;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
      negative = s[j] == u'-';
      exp.push_back(char(s[j++]));
    }
    bool expDigits = false;
    long long e = 0;
    while (j < s.size() && s[j] >= u'0' && s[j] <= u'9') {
      exp.push_back(char(s[j]));
      e = std::min(e * 10 + (s[j++] - u'0'), 1000000000LL);  // far beyond any double
      expDigits = true;
    }
    if (expDigits) {
      num += exp;
      exponent = negative ? -e : e;
    }
  }
  LenientNumber out;
  out.value = ReadDecimal(num);  // overflow gives +-infinity
  // The last non-zero digit stands for 10^(intDigits - 1 - lastNonZero + exponent).
  out.whole = std::isfinite(out.value) && (lastNonZero < 0 || intDigits - 1 - lastNonZero + exponent >= 0);
  return out;
}

double ReadLenient(const QString& text) { return ReadLenientNumber(text).value; }

std::optional<double> ReadStrict(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  size_t i = 0;
  std::string s = t.toStdString();
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') { num.push_back(s[i++]); digits = true; }
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { num.push_back(s[i++]); digits = true; }
  }
  if (!digits) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    num.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool expDigits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { num.push_back(s[i++]); expDigits = true; }
    if (!expDigits) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  double v = ReadDecimal(num);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

bool FitsSingle(double v) { return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max(); }

bool IsWhole(double v) { return std::isfinite(v) && std::floor(v) == v; }

QString SignedText(double v) { return WithSign(v, 15); }
QString SignedTextSingle(float v) { return WithSign(double(v), 7); }

QString PlainText(double v) {
  QString s = SignedText(v);
  return s.startsWith(u' ') ? s.mid(1) : s;
}

QString PlainTextSingle(float v) {
  QString s = SignedTextSingle(v);
  return s.startsWith(u' ') ? s.mid(1) : s;
}

QString SettingNumberText(double v) {
  QString s = FormatSignificant(double(float(v)), 7);
  return s;
}

}  // namespace tk
