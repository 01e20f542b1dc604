/*
 * Draws a portrait day row's almanac texts (solar term, rokuyō, moon age, lunisolar date) and its
 * moon picture on the printer or the preview canvas. DrawPortraitDayAlmanac copies the selected
 * year and month and the row's day number into st.almanac. It looks the date up only when a text
 * from the file is shown, computes the moon age, then calls DrawPortraitDayTexts to place each
 * text by the display options. The wrappers pick the surface, and only the preview outlines the
 * moon in black.
 */
#include "almanac/day_list_almanac.h"

#include "almanac/almanac_lookup.h"
#include "almanac/moon_age.h"
#include "render/common/drawing_surface.h"
#include "render/common/surfaces.h"

namespace tk {

namespace {

constexpr float kTextSize = 6;

void PrintLine(DrawingSurface& s, const QString& text) { s.PrintItems({PrintItem::Text(text)}, Line::End); }

}  // namespace

// The offset moves one unit left per character, so labels end near one column: "旧3月1日" (5
// characters) gives 60, a 6-character label 59.5, any other length 65.9 − len.
double LunarDateOffset(int len) {
  switch (len) {
    case 5: return 65 - len;
    case 6: return 65.5 - len;
    default: return 65.9 - len;
  }
}

void DrawPortraitDayTexts(const AppState& st, DrawingSurface& s) {
  const DisplayOptions& show = st.display;
  const AlmanacDay& a = st.almanac;
  const double x0 = st.origin.originX;
  const bool tall = show.paperType == 1;
  // Day 5 starts 10 below originY on paper type 1 and 9 below otherwise.
  const double base = st.origin.originY + (tall ? 2.0 : 1.8) * a.dayNo;  // the row's text line is 3.4 below
  const double lift = tall ? 0.15 : 0.0;

  if (show.showAlmanacText == 1) {
    // Right-aligned by character count (a full-width character is one column at 6 points),
    // left of the moon picture or further right without it.
    const double sekkiEnd = show.showMoonPhase != 0 ? 77.4 : 80.9;
    s.SetFontSize(kTextSize);
    // A 4-character term with the moon picture shown starts at x0 + 73.4.
    s.SetCursorX(x0 + sekkiEnd - a.sekkiText.size());
    s.SetCursorY(base + 5.4 - 2 - (tall ? 0.11 : 0.0));
    s.SetForeColour(ColourBlack);
    PrintLine(s, a.sekkiText);
    if (show.showMoonAge == 0) {
      s.SetCursorX(x0 + 82);
      s.SetCursorY(base + 5.4 - 2 - lift);
      s.SetFontSize(kTextSize);
      s.SetForeColour(ColourBlack);
      PrintLine(s, a.rokuyoText);
    } else {
      // Rokuyō above, moon age below.
      s.SetCursorX(x0 + 82);
      // With moon age shown, rokuyō rises 0.4 from the single-line position and moon age sits 0.34
      // below that.
      s.SetCursorY(base + 5 - 2 - lift);
      s.SetFontSize(kTextSize);
      s.SetForeColour(ColourBlack);
      PrintLine(s, a.rokuyoText);
      s.SetCursorX(x0 + 82.07);
      s.SetCursorY(base + 5.74 - 2 - lift);
      PrintLine(s, a.moonAgeText);
    }
  }
  if (show.showAlmanacText == 0 && show.showMoonAge != 0) {
    s.SetCursorX(x0 + 82.07);
    s.SetCursorY(base + 5.4 - 2 - lift);
    s.SetFontSize(kTextSize);
    s.SetForeColour(ColourBlack);
    PrintLine(s, a.moonAgeText);
  }

  // The lunar date label sets only X, so Y is reset to the single-line row whichever branch ran
  // above.
  s.SetCursorY(base + 5.4 - 2 - lift);

  if (show.showLunarDate == 1) {
    // An empty lunisolar date (no record) prints nothing. The colour is the page's own.
    const QString label = LunarDateLabel(a.lunarDateText);
    if (!label.isEmpty()) {
      s.SetFontSize(kTextSize);
      s.SetCursorX(x0 + st.origin.hScale * LunarDateOffset(int(label.size())) - 1);
      PrintLine(s, label);
    }
  }
}

void DrawPortraitDayAlmanac(AppState& st, DrawingSurface& s, MoonOutline outline) {
  AlmanacDay& a = st.almanac;
  a.almanacYear = st.selection.calendarYear;
  a.almanacMonth = st.selection.calendarMonth;
  a.almanacDay = a.dayNo;
  // The almanac file is needed only for the texts it gives.
  if (st.display.showAlmanacText == 1 || st.display.showLunarDate == 1) LookUpAlmanacDay(a);
  ComputeMoonAge(a);
  DrawPortraitDayTexts(st, s);
  if (st.display.showMoonPhase != 0) DrawMoonPhase(s, a.moonX, a.moonY, a.moonAge, outline);
}

void PrintPortraitDayAlmanac(AppContext& ctx) { DrawPortraitDayAlmanac(ctx.state, ctx.printer, MoonOutline::None); }
void PreviewPortraitDayAlmanac(AppContext& ctx) { DrawPortraitDayAlmanac(ctx.state, ctx.canvas, MoonOutline::Black); }
void PrintPortraitDayTexts(AppContext& ctx) { DrawPortraitDayTexts(ctx.state, ctx.printer); }
void PreviewPortraitDayTexts(AppContext& ctx) { DrawPortraitDayTexts(ctx.state, ctx.canvas); }

}  // namespace tk
