/*
 * Pins down the number reading and number text helpers. ReadLenient reads as much of a text as
 * forms a number, skipping blanks between digits, accepting &H and &O prefixes and giving 0 when
 * nothing reads; ReadLenientNumber also says whether the digits as written denote a whole number,
 * and its value always equals ReadLenient's. ReadStrict needs the whole trimmed text to be one
 * decimal number and otherwise returns an empty optional. The text helpers differ in whether a
 * non-negative number gets a leading space.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/numbers.h"

namespace tk {
namespace {

TEST(LenientReading, Table) {
  // Reading stops at the first character that cannot continue a number: "1,000" gives 1, "12a"
  // gives 12, and "1e" gives 1 since a bare exponent marker is dropped, while blanks, tabs and
  // newlines between digits are skipped, so "2\t0\n2 4" gives 2024.
  struct Case { const char* text; double value; } cases[] = {
      {"2024", 2024},  {" 2024 ", 2024}, {"20 24", 2024},   {"2\t0\n2 4", 2024}, {"2024年", 2024},
      {"", 0},         {"   ", 0},        {"abc", 0},        {"-3", -3},          {"+7", 7},
      {"12.5", 12.5},  {".5", 0.5},      {"1e3", 1000},     {"2.024E3", 2024},   {"1e", 1},
      {"&H7E8", 2024}, {"&h10", 16},     {"&O17", 15},      {"&Hzz", 0},         {"3.", 3},
      {"03", 3},       {"3 ", 3},        {"- 3", -3},       {"1,000", 1},
      {"000000000000007", 7}, {"123456789012345", 123456789012345.0}, {"1234567890123456", 1234567890123456.0},
      {"12a", 12},     {"1 2.5", 12.5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ReadLenient(QString::fromUtf8(c.text)), c.value) << c.text;
  EXPECT_TRUE(std::isinf(ReadLenient("1e999")));
  // Overflow is not an error: "1e999" gives infinity and twenty nines round to the double 1e20.
  EXPECT_DOUBLE_EQ(ReadLenient("99999999999999999999"), 1e20);
}

TEST(LenientReading, WholenessIsThatOfTheDigitsNotOfTheRoundedValue) {
  // Wholeness comes from the written digits, not the double: "12.0000000000000001" rounds to
  // exactly 12 yet is not whole, "30e-1" is whole because the exponent cancels the fraction, and
  // texts that read as 0 by default, "" and "abc", count as whole.
  struct Case { const char* text; double value; bool whole; } cases[] = {
      {"3", 3, true},                    {"3.000", 3, true},             {"30e-1", 3, true},
      {"0.3e1", 3, true},                {"2.024E3", 2024, true},        {"&H10", 16, true},
      {"&O17", 15, true},                {"", 0, true},                  {"abc", 0, true},
      {"0", 0, true},                    {"-0.000", 0, true},            {"0e-999", 0, true},
      {"0012", 12, true},                {"2024年", 2024, true},          {"1 2", 12, true},
      {"1.2.3", 1.2, false},             {"2.5", 2.5, false},            {".5", 0.5, false},
      {"1.00000001", 1.00000001, false}, {"12.0000001", 12.0000001, false},
      {"12.0000000000000001", 12, false},  // the same double as 12
      {"1200000000000000001e-17", 12, false},
      {"1e-400", 0, false},              {"25e-1", 2.5, false},          {"1e1", 10, true},
      {"12.50e1", 125, true},            {"-3.0", -3, true},             {"3.0 1", 3.01, false},
  };
  for (const auto& c : cases) {
    const LenientNumber n = ReadLenientNumber(QString::fromUtf8(c.text));
    EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.whole, c.whole) << c.text;
    EXPECT_EQ(ReadLenient(QString::fromUtf8(c.text)), n.value) << c.text;
  }
  // Overflowing exponents: an infinite value, not whole; a tiny one underflows to a
  // value that is no whole number either.
  for (const char* text : {"1e999", "-1e400", "1e99999999999999999999", "5e-99999999999999999999"})
    EXPECT_FALSE(ReadLenientNumber(text).whole) << text;
  EXPECT_TRUE(std::isinf(ReadLenientNumber("1e999").value));
  // So many hexadecimal digits that the value overflows.
  const QString hugeHex = QStringLiteral("&H") + QString(300, u'F');
  EXPECT_TRUE(std::isinf(ReadLenientNumber(hugeHex).value));
  EXPECT_FALSE(ReadLenientNumber(hugeHex).whole);
}

// Despite the name, fractions and exponents are accepted; blanks only around the number are
// allowed, and blanks inside, trailing letters, an empty text, a lone or doubled sign, overflow,
// nan or inf words and &H prefixes all give nullopt.
TEST(StrictReading, AcceptsOnlyWholeNumbers) {
  EXPECT_EQ(ReadStrict("0"), 0.0);
  EXPECT_EQ(ReadStrict(" 4 "), 4.0);
  EXPECT_EQ(ReadStrict("-3"), -3.0);
  EXPECT_EQ(ReadStrict("5.5"), 5.5);
  EXPECT_EQ(ReadStrict("1e1"), 10.0);
  EXPECT_EQ(ReadStrict("+2"), 2.0);
  for (const char* bad : {"", " ", "-", "abc", "4a", "1e999", "nan", "inf", "1e", "--1", "1 2", "&H10"})
    EXPECT_FALSE(ReadStrict(QString::fromUtf8(bad)).has_value()) << bad;
}

// Signed forms put a space where a minus would stand (" 2024", "-1"); plain forms drop it,
// PlainTextSingle also drops the leading zero (".5"), and SettingNumberText writes no space and no
// trailing ".0".
TEST(NumberText, SignPositionAndPlainForms) {
  EXPECT_EQ(SignedText(2024), " 2024");
  EXPECT_EQ(PlainText(2024), "2024");
  EXPECT_EQ(SignedTextSingle(3.0f), " 3");
  EXPECT_EQ(SignedTextSingle(12.5f), " 12.5");
  EXPECT_EQ(SignedText(-1), "-1");
  EXPECT_EQ(PlainText(-1), "-1");
  EXPECT_EQ(PlainTextSingle(0.5f), ".5");
  EXPECT_EQ(SettingNumberText(15), "15");
  EXPECT_EQ(SettingNumberText(10.5), "10.5");
  EXPECT_EQ(SettingNumberText(0), "0");
  EXPECT_EQ(SettingNumberText(float(9.75)), "9.75");
}

}  // namespace
}  // namespace tk
