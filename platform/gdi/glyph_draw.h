// Putting glyphs onto a surface: coverage blended over any pixel format.
#pragma once

#include <string>

#include "platform/gdi/dc_object.h"
#include "platform/gdi/font_engine.h"

namespace z::gdi {

// UTF-16 to code points; unpaired surrogates become U+FFFD.
std::u32string DecodeUtf16(const WCHAR* text, std::size_t count);

// Pen advance of a run (without ink overhang).
int RunAdvance(RealizedFont& font, const char32_t* chars, std::size_t count);

// How far the ink of a run reaches left of its pen start (<= 0) and right of
// its pen end (>= 0): what a box around the run needs beyond its advance.
struct Overhang {
  int left = 0;
  int right = 0;
};
Overhang RunOverhang(RealizedFont& font, const char32_t* chars, std::size_t count);

// Draws a run with the pen starting at (x, baseline) in surface coordinates,
// inside `clip`; advances from `dx` when given. Returns the pen's end.
int DrawRun(const Surface& surface, const RECT& clip, RealizedFont& font, const char32_t* chars, std::size_t count,
            int x, int baseline, COLORREF color, const INT* dx = nullptr);

// A solid rectangle in a colour (background boxes, underlines).
void FillSolid(const Surface& surface, const RECT& area, COLORREF color);

// The font's underline and strike-out across a run from left to right.
void DecorateRun(const Surface& surface, const RECT& clip, const LOGFONTW& font, const FontMetrics& metrics, int left,
                 int right, int baseline, COLORREF color);

}  // namespace z::gdi
