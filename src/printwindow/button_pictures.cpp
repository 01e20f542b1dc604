/*
 * Paints the small pictures for the layout buttons, and a larger picture of the trip form. Each
 * layout row's family chooses the arrangement: month grids drawn by Grid, day lists drawn by
 * DayList, or coloured day squares. LookFor turns the row's day-marking variant, a weekday and a
 * holiday flag into a cell's colour or mark. Both drawing helpers use it, then draw their rule
 * lines over the filled cells.
 */
#include "printwindow/button_pictures.h"

#include <QPainter>

#include "printwindow/layout_table.h"
#include "render/common/fonts.h"

namespace tk {

namespace {

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kMagenta(255, 0, 255), kOrange(255, 128, 0),
    kGrey(170, 170, 170), kInk(40, 40, 40), kRule(120, 120, 120), kPaper(Qt::white);

// How a weekend or holiday cell of a variant looks: its colour, or grey, or a mark.
struct CellLook {
  // An invalid colour means the day is drawn in plain ink.
  QColor fill;
  bool mark = false;
};

// Weekday 0 is Sunday and 6 is Saturday. Holidays are checked first, so with SatRed a holiday that
// falls on a Saturday is magenta, not red.
CellLook LookFor(DayMarking v, int weekday, bool holiday) {
  const bool sat = weekday == 6, sun = weekday == 0;
  switch (v) {
    case DayMarking::SatRed:
      if (holiday) return {kMagenta};
      if (sat || sun) return {kRed};
      break;
    case DayMarking::SatBlue:
      if (holiday) return {kMagenta};
      if (sun) return {kRed};
      if (sat) return {kBlue};
      break;
    case DayMarking::ShadeSatHol:
      if (sat || sun || holiday) return {kGrey};
      break;
    case DayMarking::ShadeHol:
      if (sun || holiday) return {kGrey};
      break;
    case DayMarking::MarkSatHol:
      if (sat || sun || holiday) return {kInk, true};
      break;
    case DayMarking::MarkHol:
      if (sun || holiday) return {kInk, true};
      break;
    case DayMarking::None:
      break;
  }
  return {QColor()};
}

// A month grid in rect: heading row and weeks of seven cells, day 1 on firstCol.
void Grid(QPainter& p, QRectF r, int rows, DayMarking v, int firstCol = 3, bool heading = true) {
  // The heading row is 0.6 of a normal row. Example: 14 high with 5 rows and a heading gives rh =
  // 14 / 5.6 = 2.5; without a heading, 14 / 5 = 2.8.
  const double cw = r.width() / 7, rh = r.height() / (rows + (heading ? 0.6 : 0));
  double top = r.top();
  if (heading) {
    p.fillRect(QRectF(r.left(), top, cw, rh * 0.6), kRed);
    p.fillRect(QRectF(r.left() + 6 * cw, top, cw, rh * 0.6), kBlue);
    top += rh * 0.6;
  }
  for (int w = 0; w < rows; ++w)
    for (int c = 0; c < 7; ++c) {
      // Example with firstCol 3: week 1, column 0 is 7 + 0 - 3 + 1 = day 5. Cells before day 1 or
      // after day 30 are left empty.
      const int day = w * 7 + c - firstCol + 1;
      if (day < 1 || day > 30) continue;
      // Days 11 and 23 stand as holidays in every grid.
      const bool holiday = day == 11 || day == 23;
      CellLook look = LookFor(v, c, holiday);
      QRectF cell(r.left() + c * cw, top + w * rh, cw, rh);
      // The shading variants grey only the top half of a cell, under the ink bar.
      if (look.fill.isValid() && !look.mark && (v == DayMarking::ShadeSatHol || v == DayMarking::ShadeHol))
        p.fillRect(cell.adjusted(0, 0, 0, -rh / 2), look.fill);
      // In the colour variants the day's bar takes the look's colour; shaded cells keep plain ink
      // on the grey.
      const QColor ink = look.fill.isValid() && v != DayMarking::ShadeSatHol && v != DayMarking::ShadeHol
                             ? look.fill
                             : kInk;
      p.fillRect(QRectF(cell.left() + cw * 0.25, cell.top() + rh * 0.15, cw * 0.5, std::max(1.0, rh * 0.2)), ink);
    }
  p.setPen(QPen(kRule, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  for (int c = 1; c < 7; ++c) p.drawLine(QPointF(r.left() + c * cw, r.top()), QPointF(r.left() + c * cw, r.bottom()));
  // Row lines start below the heading band, so the heading has no line of its own apart from the
  // border.
  for (int w = 0; w < rows; ++w)
    p.drawLine(QPointF(r.left(), top + w * rh), QPointF(r.right(), top + w * rh));
}

// A list of day rows in columns; weekend rows take the variant's look in the first column.
void DayList(QPainter& p, QRectF r, int columns, DayMarking v, bool headings) {
  double top = r.top();
  const double colW = r.width() / columns;
  if (headings) {
    p.fillRect(QRectF(r.left() + colW, top, colW * 0.8, 2), kInk);
    p.fillRect(QRectF(r.left() + colW * (columns - 1), top, colW * 0.8, 2), kInk);
    // Heading bars sit over the second and last columns; the rows start 4 pixels lower.
    top += 4;
  }
  const int rows = 16;
  const double rh = (r.bottom() - top) / rows;
  for (int i = 0; i < rows; ++i) {
    // Row 0 is Wednesday (3), so row 3 is a Saturday and row 4 a Sunday.
    const int weekday = (i + 3) % 7;
    const bool holiday = i == 8;
    CellLook look = LookFor(v, weekday, holiday);
    QRectF day(r.left(), top + i * rh, colW, rh);
    if (look.fill.isValid() && !look.mark && (v == DayMarking::ShadeSatHol || v == DayMarking::ShadeHol))
      p.fillRect(day, look.fill);
    // The mark variants put a thin bar at the left of the day cell instead of colouring it.
    if (look.mark) p.fillRect(QRectF(day.left() + 1, day.top() + rh * 0.25, 2, std::max(1.0, rh * 0.5)), kInk);
    const QColor ink = look.fill.isValid() && !look.mark && v != DayMarking::ShadeSatHol && v != DayMarking::ShadeHol
                           ? look.fill
                           : kInk;
    p.fillRect(QRectF(day.left() + colW * 0.35, day.top() + rh * 0.3, colW * 0.4, std::max(1.0, rh * 0.35)), ink);
  }
  p.setPen(QPen(kRule, 0));
  p.drawRect(QRectF(r.left(), top, r.width(), r.bottom() - top));
  for (int c = 1; c < columns; ++c)
    p.drawLine(QPointF(r.left() + c * colW, top), QPointF(r.left() + c * colW, r.bottom()));
  for (int i = 1; i < rows; ++i) p.drawLine(QPointF(r.left(), top + i * rh), QPointF(r.right(), top + i * rh));
}

void Title(QPainter& p, QRectF r) { p.fillRect(r, kInk); }

}  // namespace

QPixmap LayoutButtonPicture(int templateNo) {
  const LayoutRow* row = FindLayout(templateNo);
  // An unknown template gets a null pixmap.
  if (!row) return QPixmap();
  QPixmap pm(row->picture);
  pm.fill(kPaper);
  QPainter p(&pm);
  // One pixel narrower and shorter than the pixmap, so rectangles drawn to its edges stay inside.
  const QRectF all(0, 0, pm.width() - 1, pm.height() - 1);
  switch (row->family) {
    case Family::Landscape:
      Title(p, QRectF(all.width() / 2 - 8, 2, 16, 3));
      Grid(p, QRectF(2, 8, all.width() - 4, all.height() - 10), 5, row->variant);
      break;
    case Family::Portrait:
      Title(p, QRectF(all.width() / 2 - 7, 2, 14, 3));
      DayList(p, QRectF(2, 8, all.width() - 4, all.height() - 10), 3, row->variant, false);
      break;
    case Family::Trip:
      Title(p, QRectF(all.width() / 2 - 9, 2, 18, 3));
      DayList(p, QRectF(2, 7, all.width() - 4, all.height() - 9), 4, row->variant, true);
      break;
    case Family::ThreeMonth: {
      const double half = (all.width() - 6) / 2;
      Grid(p, QRectF(2, 2, half, 14), 5, DayMarking::None, 2, false);
      Grid(p, QRectF(4 + half, 2, half, 14), 5, DayMarking::None, 5, false);
      Title(p, QRectF(all.width() / 2 - 7, 20, 14, 3));
      Grid(p, QRectF(2, 26, all.width() - 4, all.height() - 28), 5, row->variant);
      break;
    }
    case Family::Fixed: {
      // Coloured day squares: Sundays red, Saturdays blue, holidays magenta and orange.
      const double cell = (all.width() - 2) / 7.0;
      for (int w = 0; w < 5; ++w)
        for (int c = 0; c < 7; ++c) {
          // Day 1 falls in column 2; Sundays and Saturdays are columns 0 and 6.
          const int day = w * 7 + c - 2;
          if (day < 1 || day > 30) continue;
          QColor col = c == 0 ? kRed : c == 6 ? kBlue : kRule;
          if (day == 11) col = kMagenta;
          // Day 20 is orange over its column colour, as day 11 is magenta.
          if (day == 20) col = kOrange;
          p.fillRect(QRectF(1 + c * cell + 0.5, 4 + w * cell * 1.1, cell - 1.5, cell - 1.5), col);
        }
      p.fillRect(QRectF(all.width() / 2 - 5, 0.5, 10, 2), kInk);
      break;
    }
  }
  p.end();
  return pm;
}

QPixmap TripPressedPicture() {
  QPixmap pm(306, 421);
  pm.fill(kPaper);
  QPainter p(&pm);
  QFont f = MakeQFont({kDefaultPrintFace, true, false, false, 9});
  f.setPixelSize(14);
  p.setFont(f);
  p.setPen(kInk);
  p.drawText(QRect(0, 6, 306, 20), Qt::AlignCenter, QStringLiteral("出張届"));
  DayList(p, QRectF(8, 32, 290, 380), 4, DayMarking::SatRed, true);
  // A few entries written in.
  QFont small = f;
  small.setPixelSize(9);
  small.setBold(false);
  p.setFont(small);
  p.setPen(QColor(20, 20, 140));
  const char* notes[] = {"東京本社", "大阪支店", "名古屋", "札幌出張"};
  // Each entry goes into the second column, on rows 2, 5, 8 and 11 of the 16, each 376 / 16 = 23.5
  // high. Example: i = 1 gives y = 36 + 5 × 23.5 + 14 = 167.5.
  for (int i = 0; i < 4; ++i) p.drawText(QPointF(8 + 290 / 4.0 + 4, 32 + 4 + (i * 3 + 2) * (376 / 16.0) + 14), QString::fromUtf8(notes[i]));
  p.end();
  return pm;
}

}  // namespace tk
