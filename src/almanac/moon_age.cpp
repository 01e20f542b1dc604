#include "almanac/moon_age.h"

#include <cmath>

namespace tk {

namespace {

constexpr double kEpoch = 2451550.09765;   // Julian date of the series' reference new moon
constexpr double kSynodicMonth = 29.530589;
constexpr double kRadiansPerDegree = 0.017453292519943;
constexpr double kAgeLimit = 29.53;

// Lunation number of a Julian day.
double LunationOf(double jd) { return std::floor((jd - kEpoch) / kSynodicMonth); }

// Mean new moon of lunation k with the moon's and the sun's anomaly terms.
double NewMoonOf(double k) {
  const double t = k / 1236.85;
  const double a = (385.8169 * k + 201.5643) * kRadiansPerDegree;
  const double b = (29.1054 * k + 2.5534) * kRadiansPerDegree;
  return kEpoch + kSynodicMonth * k + 0.0001337 * t * t - 0.4072 * std::sin(a) + 0.17241 * std::sin(b);
}

}  // namespace

double JulianDayNumber(double year, double month, double day) {
  double y = year;
  double m = month;
  if (m < 3) {
    m = m + 12;
    y = y - 1;
  }
  return std::floor(365.25 * y) - std::floor(y / 100) + std::floor(y / 400) + std::floor(30.59 * (m - 2)) + day -
         678912 + 2400001;
}

MoonAgeResult MoonAgeOf(double year, float month, double day) {
  MoonAgeResult r;
  r.julianDay = JulianDayNumber(year, double(month), day);
  const double at = r.julianDay - 0.375;
  double age = at - NewMoonOf(LunationOf(r.julianDay));
  // One step to the neighbouring lunation, never a second.
  if (age < 0) {
    age = at - NewMoonOf(LunationOf(r.julianDay - 1));
    r.correction = MoonAgeCorrection::Earlier;
  } else if (age > kAgeLimit) {
    age = at - NewMoonOf(LunationOf(r.julianDay + 1));
    r.correction = MoonAgeCorrection::Later;
  }
  r.moonAge = age;
  r.moonAgeText = MoonAgeText(age);
  return r;
}

QString MoonAgeText(double age) {
  if (!std::isfinite(age)) return QString::number(age);
  QString s = QString::number(age, 'f', 1);
  if (s == QLatin1String("-0.0")) s = QStringLiteral("0.0");
  return s;
}

void ComputeMoonAge(AlmanacDay& day) {
  const MoonAgeResult r = MoonAgeOf(day.almanacYear, day.almanacMonth, day.almanacDay);
  day.julianDay = r.julianDay;
  day.moonAge = r.moonAge;
  day.moonAgeText = r.moonAgeText;
}

}  // namespace tk
