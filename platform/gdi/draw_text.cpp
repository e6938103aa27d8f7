// DrawTextW: formatted text in a rectangle.
#include <algorithm>

#include "platform/gdi/font_object.h"
#include "platform/gdi/glyph_draw.h"
#include "platform/gdi/text_lines.h"
#include "platform/gdi/text_out.h"

using namespace z::gdi;

namespace {

int LineLeft(const RECT& box, int width, UINT format) {
  if (format & DT_CENTER) return box.left + (box.right - box.left - width) / 2;
  if (format & DT_RIGHT) return box.right - width;
  return box.left;
}

// Draws one laid-out line with its box's top-left at (left, top) (surface
// coordinates); glyphs stay inside the line's cell.
void DrawLine(const Dc& dc, const Canvas& canvas, const RECT& clip, Font& font, RealizedFont& realized,
              const TextLine& line, int left, int top) {
  const FontMetrics& m = realized.Metrics();
  const RECT cell = Intersect({left, top, left + line.width, top + m.height}, clip);
  if (dc.state.bkMode == OPAQUE) FillSolid(canvas.surface, cell, dc.state.bkColor);
  // Limits glyphs to the line's rows but leaves the full clip width, so slanted or overhanging
  // shapes may pass the line's measured sides.
  const RECT glyphClip = Intersect(clip, {clip.left, top, clip.right, top + m.height});
  const int baseline = top + m.ascent;
  const COLORREF color = dc.state.textColor;
  int pen = left + line.penOffset;
  for (std::size_t i = 0; i < line.chars.size(); ++i) {
    // Characters are drawn one at a time because each may carry its own underline, which needs the
    // pen position before and after it.
    const int next = DrawRun(canvas.surface, glyphClip, realized, &line.chars[i], 1, pen, baseline, color);
    if (line.underlined[i]) {
      const int y = baseline + m.underlineOffset;
      FillSolid(canvas.surface, Intersect({pen, y, next, y + m.lineThickness}, glyphClip), color);
    }
    pen = next;
  }
  DecorateRun(canvas.surface, glyphClip, font.description, m, left + line.penOffset, pen, baseline, color);
}

}  // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  Dc* dc = FindDc(hdc);
  if (!dc || !rect || (!text && count != 0)) return 0;
  Font& font = dc->CurrentFont();
  RealizedFont* realized = font.Realize();
  if (!realized) return 0;
  std::size_t length = count >= 0 ? static_cast<std::size_t>(count) : 0;
  if (count < 0) {
    while (text[length]) ++length;
  }
  const std::vector<TextLine> lines =
      LayOutText(*realized, text ? text : u"", length, format, rect->right - rect->left);
  const int lineHeight = realized->Metrics().height;
  const int height = lineHeight * static_cast<int>(lines.size());
  int widest = 0;
  for (const TextLine& line : lines) widest = std::max(widest, line.width);

  // Measuring returns before a canvas is requested, so it works without a surface to draw on. Only
  // right and bottom change.
  if (format & DT_CALCRECT) {
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }
  Canvas canvas;
  if (!dc->GetCanvas(&canvas)) return 0;
  const RECT box = canvas.ToSurface(*rect);
  const RECT clip = (format & DT_NOCLIP) ? canvas.clip : Intersect(canvas.clip, box);
  int top = box.top;
  const bool single = format & DT_SINGLELINE;
  if (single && (format & DT_VCENTER)) {
    // A 16-pixel line in a 40-pixel box starts 12 rows down; a line taller than the box starts
    // above it.
    top = box.top + (box.bottom - box.top - lineHeight) / 2;
  } else if (single && (format & DT_BOTTOM)) {
    top = box.bottom - lineHeight;
  }
  const int firstTop = top;
  for (const TextLine& line : lines) {
    DrawLine(*dc, canvas, clip, font, *realized, line, LineLeft(box, line.width, format), top);
    top += lineHeight;
  }
  // With DT_NOCLIP, lines can stick out on either side depending on alignment, so the box is
  // widened by the longest line both ways and then cut to the clip.
  dc->Note(Intersect({box.left - widest, firstTop, box.right + widest, top}, clip));
  // By now top is past the line, so this is the distance from the box top to the text's bottom: 12
  // + 16 = 28 in the centred case above.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - box.top;
  return height;
}
