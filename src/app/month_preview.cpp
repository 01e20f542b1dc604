/*
 * Draws the month preview on the print window's surface. It writes the year-month title, then a
 * weekday header, then each day placed by WeekWalk. Each day is coloured by its weekday and the
 * holiday tables through DayColour.
 */
#include "app/month_preview.h"

#include "render/common/drawing_surface.h"
#include "render/grid/date_style.h"

namespace tk {

namespace {
constexpr double kRowTwips = 160;
}

void MonthPreview(AppState& st, DrawingSurface& s) {
  const CalendarSelection& sel = st.selection;
  const double u = st.origin.hScale;
  const double v = kRowTwips;

  // Title in the window's current fore colour.
  s.SetCursorX(float(13.5 * u));
  s.SetCursorY(float(2 * v));
  s.PrintItems({PrintItem::Text(sel.yearText), PrintItem::Text(QStringLiteral("年")),
                PrintItem::Text(sel.monthText), PrintItem::Text(QStringLiteral("月"))});

  // Weekday line.
  s.SetCursorX(float(3.5 * u));
  s.SetCursorY(float(5 * v));
  s.SetForeColour(ColourRed);
  s.PrintItems({PrintItem::Text(QStringLiteral("Sun"))});
  s.SetCursorX(float(7 * u));
  s.SetCursorY(float(5 * v));
  s.SetForeColour(ColourBlack);
  s.PrintItems({PrintItem::Text(QStringLiteral(" Mon    Tue    Wed    Thu    Fri"))}, Line::Keep);
  s.SetForeColour(ColourBlue);
  s.PrintItems({PrintItem::Text(QStringLiteral("     Sat"))}, Line::Keep);
  s.SetForeColour(ColourBlack);

  // A month not worked out has no days to show.
  const int days = st.month.daysInMonth;
  // daysInMonth is 0 until worked out; any value outside 28..31 draws only the title and header.
  if (days >= 28 && days <= 31) {
    WeekWalk(st.month.firstWeekday, days, [&](int d, int w, int c) {
      // A single-digit day moves half a column right, so it lines up under the two-digit days.
      const double shift = d <= 9 ? 0.5 : 0;
      const Colour weekday = c == 6 ? ColourBlue : c == 0 ? ColourRed : ColourBlack;
      s.SetForeColour(DayColour(st.holidays, sel.calendarYear, sel.calendarMonth, d, weekday));
      // For day 1 on Wednesday (column 3) with u = 135: x = (12 + 3.5 + 0.5) * 135 = 2160 twips,
      // and row 1 gives y = 7 * 160 = 1120.
      s.SetCursorX(float((4 * c + 3.5 + shift) * u));
      s.SetCursorY(float((2 * w + 5) * v));
      s.PrintItems({PrintItem::Number(d)});
    });
  }
  // The fore colour is set back to black after the last day, as callers expect.
  s.SetForeColour(ColourBlack);
}

}  // namespace tk
