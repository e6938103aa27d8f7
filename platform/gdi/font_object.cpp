// Font objects, CreateFontIndirectW and GetTextMetricsW.
#include "platform/gdi/font_object.h"

#include "platform/gdi/dc_object.h"
#include "platform/gdi/font_engine.h"
#include "platform/kernel/errors.h"

namespace z::gdi {

Font::Font(const LOGFONTW& lf) : GdiObject(kKind), description(lf) {}

// Defined here, where RealizedFont is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
Font::~Font() = default;

// Sets tried_ before the attempt, so a failed creation is remembered too: later calls return null
// without searching again. The Font keeps ownership of the result.
RealizedFont* Font::Realize() {
  if (!tried_) {
    tried_ = true;
    realized_ = RealizedFont::Create(description);
  }
  return realized_.get();
}

}  // namespace z::gdi

using namespace z::gdi;

HFONT CreateFontIndirectW(const LOGFONTW* description) {
  if (!description) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return HandleOf<HFONT>(Register(new Font(*description)));
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  Dc* dc = FindDc(hdc);
  if (!dc || !tm) return FALSE;
  Font& font = dc->CurrentFont();
  RealizedFont* realized = font.Realize();
  if (!realized) return FALSE;
  const FontMetrics& m = realized->Metrics();
  const LOGFONTW& lf = font.description;
  *tm = {};
  tm->tmHeight = m.height;
  tm->tmAscent = m.ascent;
  tm->tmDescent = m.descent;
  tm->tmInternalLeading = m.internalLeading;
  tm->tmExternalLeading = 0;
  // The advance of 'x' stands for the average; no mean is computed.
  tm->tmAveCharWidth = realized->GlyphOf(U'x')->advance;
  tm->tmMaxCharWidth = m.maxCharWidth;
  tm->tmWeight = m.weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  // The style flags and character set repeat the request, while the weight above comes from the
  // realized font.
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  // Keeps the family nibble and replaces the requested pitch: 0x31 becomes 0x36.
  tm->tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | 0x06);  // variable pitch, vector, TrueType
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}
