/*
 * Tests for the moon-age calculation. `JulianDayNumber` is checked against known day numbers,
 * leap-day rules and every date from 1583 through 4045. `MoonAgeOf` is checked for the age, its
 * one-decimal text and which correction step it applied. `MoonAgeText` is checked for rounding,
 * and `ComputeMoonAge` for writing the same results into an `AlmanacDay`.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "almanac/moon_age.h"

namespace tk {
namespace {

TEST(MoonAge, JulianDayNumbers) {
  EXPECT_EQ(JulianDayNumber(2000, 1, 1), 2451545);
  EXPECT_EQ(JulianDayNumber(2024, 1, 1), 2460311);
  EXPECT_EQ(JulianDayNumber(1583, 1, 1), 2299239);
  // Leap days: 2024 and 2000 have one, 1900 and 2100 not.
  EXPECT_EQ(JulianDayNumber(2024, 3, 1) - JulianDayNumber(2024, 2, 29), 1);
  // 2024 has a 29 February, so 28 February and 1 March are two days apart.
  EXPECT_EQ(JulianDayNumber(2024, 3, 1) - JulianDayNumber(2024, 2, 28), 2);
  EXPECT_EQ(JulianDayNumber(2000, 3, 1) - JulianDayNumber(2000, 2, 28), 2);
  EXPECT_EQ(JulianDayNumber(1900, 3, 1) - JulianDayNumber(1900, 2, 28), 1);
  EXPECT_EQ(JulianDayNumber(2100, 3, 1) - JulianDayNumber(2100, 2, 28), 1);
  // Every day of the allowed years follows the one before.
  double last = JulianDayNumber(1583, 1, 1) - 1;
  // Every consecutive day must differ by exactly 1, so no month or year boundary skips or repeats
  // a number.
  for (QDate d(1583, 1, 1); d <= QDate(4045, 12, 31); d = d.addDays(1)) {
    const double jd = JulianDayNumber(d.year(), d.month(), d.day());
    ASSERT_EQ(jd, last + 1) << d.toString(Qt::ISODate).toStdString();
    last = jd;
  }
}

TEST(MoonAge, KnownDates) {
  struct Case {
    int y, m, d;
    double age;
    const char* text;
    MoonAgeCorrection correction;
  };
  // Ages just below the 29.53-day cycle come back with `Earlier`, and the one negative age with
  // `Later`. Even after its step, 29.60 is still above 29.53 and −0.037 is still below zero, and
  // −0.037 prints as "0.0".
  const Case cases[] = {
      {2024, 2, 14, 4.138, "4.1", MoonAgeCorrection::None},
      {2024, 3, 10, 29.138, "29.1", MoonAgeCorrection::Earlier},
      {2024, 3, 11, 0.730, "0.7", MoonAgeCorrection::None},
      {2024, 12, 1, 29.60, "29.6", MoonAgeCorrection::Earlier},   // still above 29.53: no second step
      {2027, 11, 28, -0.037, "0.0", MoonAgeCorrection::Later},    // still below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
    const MoonAgeResult r = MoonAgeOf(c.y, float(c.m), c.d);
    EXPECT_NEAR(r.moonAge, c.age, 0.005);
    EXPECT_EQ(r.moonAgeText, QString::fromLatin1(c.text));
    EXPECT_EQ(r.correction, c.correction);
    // The result's `julianDay` matches `JulianDayNumber` for the same date, even though the month
    // is passed as a float.
    EXPECT_EQ(r.julianDay, JulianDayNumber(c.y, c.m, c.d));
  }
  EXPECT_GT(MoonAgeOf(2024, 12, 1).moonAge, 29.53);
  EXPECT_LT(MoonAgeOf(2027, 11, 28).moonAge, 0);
}

TEST(MoonAge, CorrectionsOverTenYears) {
  int earlier = 0, later = 0;
  for (QDate d(2020, 1, 1); d <= QDate(2029, 12, 31); d = d.addDays(1)) {
    const MoonAgeResult r = MoonAgeOf(d.year(), float(d.month()), d.day());
    if (r.correction == MoonAgeCorrection::Earlier) ++earlier;
    if (r.correction == MoonAgeCorrection::Later) ++later;
    ASSERT_GT(r.moonAge, -1.0);
    ASSERT_LT(r.moonAge, 30.5);
  }
  // Over 2020–2029 there are exactly 49 `Earlier` days and 2 `Later` days, and every age stays
  // between −1 and 30.5.
  EXPECT_EQ(earlier, 49);
  EXPECT_EQ(later, 2);
}

TEST(MoonAge, TextIsTheNearestTenth) {
  struct Case {
    double age;
    const char* text;
  };
  // Rounding is to the nearest tenth on both sides of zero: −0.04 gives "0.0" and −0.06 gives
  // "-0.1". 14.75001 lies just above the half, so it gives "14.8".
  const Case cases[] = {
      {0, "0.0"},        {0.04, "0.0"},   {-0.04, "0.0"},  {-0.06, "-0.1"}, {0.06, "0.1"},
      {4.138, "4.1"},    {9.96, "10.0"},  {29.54, "29.5"}, {29.96, "30.0"}, {14.75001, "14.8"},
  };
  for (const Case& c : cases) EXPECT_EQ(MoonAgeText(c.age), QString::fromLatin1(c.text)) << c.age;
}

TEST(MoonAge, ComputeSetsTheAlmanacDay) {
  AlmanacDay a;
  a.almanacYear = 2024;
  a.almanacMonth = 3;
  a.almanacDay = 11;
  ComputeMoonAge(a);
  const AlmanacDay first = a;
  EXPECT_EQ(a.julianDay, JulianDayNumber(2024, 3, 11));
  EXPECT_NEAR(a.moonAge, 0.730, 0.005);
  EXPECT_EQ(a.moonAgeText, QStringLiteral("0.7"));
  ComputeMoonAge(a);  // the same date again: the same results
  EXPECT_EQ(a.julianDay, first.julianDay);
  EXPECT_EQ(a.moonAge, first.moonAge);
  EXPECT_EQ(a.moonAgeText, first.moonAgeText);
}

}  // namespace
}  // namespace tk
