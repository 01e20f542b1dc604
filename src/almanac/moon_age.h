#pragma once
// The moon's age of a date: days since the mean new moon of a shortened lunar-phase
// series (its two largest periodic terms), at 03:00 UT of the date (noon in Japan).

#include <QString>

#include "app/app_state.h"

namespace tk {

// Which lunation the age was finally taken from.
enum class MoonAgeCorrection {
  None,     // the first age was within 0 to 29.53
  Earlier,  // the first age was below 0: lunation of julianDay − 1
  Later,    // the first age was above 29.53: lunation of julianDay + 1
};

struct MoonAgeResult {
  double julianDay = 0;  // Julian day number of the date (noon)
  double moonAge = 0;    // days; a corrected age may still lie a little outside 0 to 29.53
  QString moonAgeText;   // one decimal
  MoonAgeCorrection correction = MoonAgeCorrection::None;
};

// Julian day number of a Gregorian date (month 1 to 12).
double JulianDayNumber(double year, double month, double day);

// The moon age of a date.
MoonAgeResult MoonAgeOf(double year, float month, double day);

// The age with one decimal, at least one digit before the point ("4.1", "0.7", "29.6").
// An age that rounds to zero reads "0.0", whatever its sign.
QString MoonAgeText(double age);

// Sets julianDay, moonAge and moonAgeText for almanacYear, almanacMonth, almanacDay.
void ComputeMoonAge(AlmanacDay& day);

}  // namespace tk
