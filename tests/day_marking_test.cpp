// The row marking of the day lists and business-trip sheets.

#include <gtest/gtest.h>

#include "render/common/day_marking.h"

namespace tk {
namespace {

using V = DayMarking;
using K = HolidayKind;

// One row of expectations. The inputs are the variant, the weekday (0 Sunday to 6 Saturday),
// whether the day lies in the month's first week, and the holiday kind. The outputs are the
// colour, mark text and shading that MarkDayRow must return.
struct Case {
  V variant;
  int weekday;
  bool firstWeek;
  K kind;
  Colour colour;
  const char* mark;
  bool shaded;
};

// In the colour variants, a holiday's kind outranks the weekday colour except on a first-week
// Sunday, and plain Saturdays take the variant's colour. ShadeSatHol shades Saturdays, Sundays and
// holidays. ShadeHol shades only Sundays and holidays.
TEST(DayMarkingTest, RowRulesOfEveryVariant) {
  const Case cases[] = {
      // Colour variants: the 1st on a Sunday stays red whatever the lists say.
      {V::SatRed, 0, true, K::National, ColourRed, " ", false},
      {V::SatBlue, 0, true, K::Special, ColourRed, " ", false},
      {V::SatRed, 0, false, K::Special, ColourOrange, " ", false},
      {V::SatBlue, 0, false, K::National, ColourMagenta, " ", false},
      {V::SatRed, 6, false, K::None, ColourRed, " ", false},
      {V::SatBlue, 6, false, K::None, ColourBlue, " ", false},
      {V::SatBlue, 6, true, K::Special, ColourOrange, " ", false},
      {V::SatRed, 6, true, K::National, ColourMagenta, " ", false},
      {V::SatRed, 3, false, K::None, ColourBlack, " ", false},
      {V::SatBlue, 3, false, K::Special, ColourOrange, " ", false},
      // Mark variants: black always; Sunday keeps the circle.
      {V::MarkSatHol, 0, false, K::National, ColourBlack, "●", false},
      {V::MarkSatHol, 6, true, K::National, ColourBlack, "●", false},
      {V::MarkSatHol, 6, false, K::National, ColourBlack, "■", false},
      {V::MarkSatHol, 6, false, K::None, ColourBlack, "●", false},
      {V::MarkSatHol, 3, false, K::Special, ColourBlack, "■", false},
      {V::MarkHol, 6, true, K::None, ColourBlack, " ", false},
      {V::MarkHol, 6, true, K::Special, ColourBlack, "■", false},
      {V::MarkHol, 0, true, K::Special, ColourBlack, "●", false},
      {V::MarkHol, 2, false, K::None, ColourBlack, " ", false},
      // Shade variants.
      {V::ShadeSatHol, 6, false, K::None, ColourBlack, " ", true},
      {V::ShadeSatHol, 0, false, K::None, ColourBlack, " ", true},
      {V::ShadeSatHol, 2, false, K::Special, ColourBlack, " ", true},
      {V::ShadeSatHol, 2, false, K::None, ColourBlack, " ", false},
      {V::ShadeHol, 6, false, K::None, ColourBlack, " ", false},
      {V::ShadeHol, 6, false, K::National, ColourBlack, " ", true},
      {V::ShadeHol, 0, true, K::None, ColourBlack, " ", true},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE attaches the inputs to any failing expectation, with the enums printed as
    // integers.
    const DayRowMarking m = MarkDayRow(c.variant, c.weekday, c.firstWeek, c.kind);
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " weekday " << c.weekday << " first "
                                    << c.firstWeek << " kind " << int(c.kind));
    EXPECT_EQ(m.colour, c.colour);
    EXPECT_EQ(m.mark, QString::fromUtf8(c.mark));
    EXPECT_EQ(m.shaded, c.shaded);
  }
}

TEST(DayMarkingTest, FirstWeekEndsOnTheFirstSaturday) {
  // The second argument is the weekday of the 1st, and the cases agree with the first week being
  // days 1 to 7 minus it: 7 - 6 = 1, 7 - 0 = 7, 7 - 1 = 6.
  EXPECT_TRUE(InFirstWeek(1, 6));   // a month starting on Saturday: day 1 only
  EXPECT_FALSE(InFirstWeek(2, 6));
  EXPECT_TRUE(InFirstWeek(7, 0));   // starting on Sunday: days 1 to 7
  EXPECT_FALSE(InFirstWeek(8, 0));
  EXPECT_TRUE(InFirstWeek(6, 1));   // starting on Monday: day 7 is the first Sunday, week 2
  EXPECT_FALSE(InFirstWeek(7, 1));
  // With the 1st on Monday, day 7 is six days later, so (1 + 6) % 7 = 0, a Sunday.
  EXPECT_EQ(WeekdayOf(7, 1), 0);
  EXPECT_EQ(WeekdayOf(1, 6), 6);
}

TEST(DayMarkingTest, WeekdayTexts) {
  // The names are indexed from Sunday at 0, as index 3 giving "Wed" shows. true selects the
  // Japanese names.
  EXPECT_EQ(DayRowWeekdayNames(true)[0], QStringLiteral(" 日"));
  EXPECT_EQ(DayRowWeekdayNames(true)[6], QStringLiteral(" 土"));
  EXPECT_EQ(DayRowWeekdayNames(false)[3], QStringLiteral("Wed"));
}

}  // namespace
}  // namespace tk
