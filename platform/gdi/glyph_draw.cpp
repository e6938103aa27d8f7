/*
 * Decodes text to code points, measures runs of them and blends their coverage onto a surface.
 * Measuring and drawing walk a run with the same pen: a glyph sits at the pen plus its left
 * bearing, then the pen moves by the advance. Measured and drawn widths therefore agree unless the
 * caller passes its own advances.
 */
#include "platform/gdi/glyph_draw.h"

#include <algorithm>

#include "platform/gdi/transfer.h"

namespace z::gdi {

std::u32string DecodeUtf16(const WCHAR* text, std::size_t count) {
  std::u32string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t c = text[i];
    // The bound on i + 1 comes before the reads of the next unit, so a high surrogate at the end
    // of the text falls through to U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the increment consumes the low half.
      out.push_back(0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

int RunAdvance(RealizedFont& font, const char32_t* chars, std::size_t count) {
  int x = 0;
  for (std::size_t i = 0; i < count; ++i) x += font.GlyphOf(chars[i])->advance;
  return x;
}

// Tracks the ink's extremes from the pen start. One glyph with left -1, width 8 and advance 6 has
// ink from -1 to 7, so the result is left -1, right 1. Glyphs without ink only move the pen.
Overhang RunOverhang(RealizedFont& font, const char32_t* chars, std::size_t count) {
  Overhang o;
  int x = 0;
  for (std::size_t i = 0; i < count; ++i) {
    auto g = font.GlyphOf(chars[i]);
    if (g->width > 0) {
      o.left = std::min(o.left, x + g->left);
      o.right = std::max(o.right, x + g->left + g->width);
    }
    x += g->advance;
  }
  o.right = std::max(0, o.right - x);
  return o;
}

namespace {

// True for layouts whose bytes lie blue, green, red in memory, which BlendGlyph can mix in place;
// other formats go through pixel conversion.
bool IsRgbBytes(const PixelFormat& f) {
  return f.bitCount == 24 || (f.bitCount == 32 && f.red == 0xFF0000 && f.green == 0xFF00 && f.blue == 0xFF);
}

// Adding 127 rounds to nearest; a = 0 gives back and a = 255 gives ink exactly.
BYTE Mix(int ink, int back, int a) { return static_cast<BYTE>((ink * a + back * (255 - a) + 127) / 255); }

void BlendGlyph(const Surface& s, const RECT& clip, const Glyph& g, int x0, int y0, COLORREF color, DWORD solid) {
  const RECT area = Intersect({x0, y0, x0 + g.width, y0 + g.height}, clip);
  if (IsEmpty(area)) return;
  const bool bytes = IsRgbBytes(s.format);
  const int bpp = s.format.bitCount / 8;
  const int r = GetRValue(color), gr = GetGValue(color), b = GetBValue(color);
  for (int y = area.top; y < area.bottom; ++y) {
    // Biased by x0 so that surface x indexes it directly: with x0 = 10, x = 12 reads column 2 of
    // the glyph's row.
    const BYTE* cov = g.coverage.data() + static_cast<std::size_t>(y - y0) * g.width - x0;
    for (int x = area.left; x < area.right; ++x) {
      const int a = cov[x];
      if (a == 0) continue;
      if (bytes) {
        BYTE* p = s.Row(y) + static_cast<std::ptrdiff_t>(x) * bpp;
        p[0] = Mix(b, p[0], a);
        p[1] = Mix(gr, p[1], a);
        p[2] = Mix(r, p[2], a);
      } else if (a == 255) {
        // Full coverage needs no read of the destination, and the pixel value was converted once
        // for the whole run.
        WritePixel(s, x, y, solid);
      } else {
        const COLORREF back = PixelToColor(s.format, ReadPixel(s, x, y));
        const COLORREF mixed = RGB(Mix(r, GetRValue(back), a), Mix(gr, GetGValue(back), a), Mix(b, GetBValue(back), a));
        WritePixel(s, x, y, ColorToPixel(s.format, mixed));
      }
    }
  }
}

}  // namespace

int DrawRun(const Surface& surface, const RECT& clip, RealizedFont& font, const char32_t* chars, std::size_t count,
            int x, int baseline, COLORREF color, const INT* dx) {
  const DWORD solid = ColorToPixel(surface.format, color);
  for (std::size_t i = 0; i < count; ++i) {
    auto g = font.GlyphOf(chars[i]);
    // top counts upwards from the baseline: baseline 20 and top 12 put the first row at 8.
    BlendGlyph(surface, clip, *g, x + g->left, baseline - g->top, color, solid);
    // An entry of dx replaces the glyph's advance, so dx must hold count entries.
    x += dx ? dx[i] : g->advance;
  }
  return x;
}

void FillSolid(const Surface& surface, const RECT& area, COLORREF color) {
  if (IsEmpty(area)) return;
  FillRows(surface, area, 0xF0, ColorToPixel(surface.format, color));
}

// underlineOffset is measured down from the baseline, strikeOffset up from it; both lines share
// one thickness.
void DecorateRun(const Surface& s, const RECT& clip, const LOGFONTW& lf, const FontMetrics& m, int left, int right,
                 int baseline, COLORREF color) {
  if (lf.lfUnderline) {
    const int top = baseline + m.underlineOffset;
    FillSolid(s, Intersect({left, top, right, top + m.lineThickness}, clip), color);
  }
  if (lf.lfStrikeOut) {
    const int top = baseline - m.strikeOffset;
    FillSolid(s, Intersect({left, top, right, top + m.lineThickness}, clip), color);
  }
}

}  // namespace z::gdi
