// Realized fonts: faces chosen by fontconfig (the best match first, then
// faces that cover other characters), sized and drawn by FreeType. Glyphs
// live in one process-wide cache of bounded size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/fonts.h"

namespace z::gdi {

// A drawn glyph: coverage 0..255 per pixel, placed relative to the pen
// position on the baseline.
struct Glyph {
  int left = 0;   // from the pen position to the first column
  int top = 0;    // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<BYTE> coverage;  // width * height, rows top first
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int weight = FW_NORMAL;
  int underlineOffset = 1;  // rows below the baseline
  int lineThickness = 1;
  int strikeOffset = 0;     // rows above the baseline
};

class RealizedFont {
 public:
  // Null when fontconfig finds no usable face at all.
  static std::unique_ptr<RealizedFont> Create(const LOGFONTW& description);
  ~RealizedFont();
  RealizedFont(const RealizedFont&) = delete;
  RealizedFont& operator=(const RealizedFont&) = delete;

  const FontMetrics& Metrics() const { return metrics_; }
  // The glyph of a character from the first face that has it (the main
  // face's missing-glyph box when none has); never null.
  std::shared_ptr<const Glyph> GlyphOf(char32_t ch);

 private:
  struct Face;
  RealizedFont() = default;
  std::shared_ptr<const Glyph> Render(char32_t ch);

  std::uint64_t id_ = 0;
  std::vector<std::unique_ptr<Face>> faces_;
  void* fontSet_ = nullptr;  // the FcFontSet the faces came from
  double emPixels_ = 12;
  bool antialiased_ = false;
  std::int32_t loadFlags_ = 0;  // FreeType's: hinting and target
  bool bold_ = false;
  bool italic_ = false;
  FontMetrics metrics_;
};

}  // namespace z::gdi
