// The process-wide glyph cache: the most recently used glyphs of every font,
// at most a fixed number, so drawing text never grows memory without bound.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gdi/font_engine.h"

namespace z::gdi {

constexpr std::size_t kGlyphCacheCapacity = 4096;

// Callers hold the font engine's lock.
std::shared_ptr<const Glyph> CachedGlyph(std::uint64_t font, char32_t ch);
void CacheGlyph(std::uint64_t font, char32_t ch, std::shared_ptr<const Glyph> glyph);
void ForgetFont(std::uint64_t font);
std::size_t CachedGlyphCount();

}  // namespace z::gdi
