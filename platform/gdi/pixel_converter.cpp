/*
 * Turns pixel values of one format into another, singly or by row. The constructor picks the
 * route: equal formats pass through, indexed sources get a lookup table filled by Convert, and
 * other sources go through Convert each time. Convert caches nearest-entry searches in recent_
 * when the destination is indexed.
 */
#include "platform/gdi/pixel_converter.h"

namespace z::gdi {

namespace {
constexpr std::size_t kRecentSize = 4096;
}

PixelConverter::PixelConverter(const PixelFormat& from, const PixelFormat& to) : from_(from), to_(to) {
  identity_ = SameFormat(from, to);
  if (identity_) return;
  // Sized before the loop below, which already calls Convert and fills these slots.
  if (to.bitCount <= 8) recent_.resize(kRecentSize);
  if (from.bitCount <= 8) {
    byIndex_.resize(std::size_t{1} << from.bitCount);
    for (DWORD i = 0; i < byIndex_.size(); ++i) byIndex_[i] = Convert(i);
  }
}

PixelConverter PixelConverter::ToMonochrome(const PixelFormat& from, COLORREF background) {
  PixelFormat mono;
  mono.bitCount = 1;
  PixelConverter c(from, mono);
  c.identity_ = false;
  c.toMono_ = true;
  c.monoBackground_ = background;
  // The constructor filled byIndex_ before toMono_ was set, so the loop below rebuilds it with the
  // exact background test.
  c.recent_.clear();
  if (from.bitCount <= 8) {
    for (DWORD i = 0; i < c.byIndex_.size(); ++i) c.byIndex_[i] = c.Convert(i);
  }
  return c;
}

DWORD PixelConverter::Convert(DWORD value) {
  const COLORREF color = PixelToColor(from_, value);
  if (toMono_) return color == monoBackground_ ? 1 : 0;
  if (recent_.empty()) return ColorToPixel(to_, color);
  Remembered& r = recent_[(color ^ (color >> 11) ^ (color >> 19)) % kRecentSize];
  // A colliding colour simply overwrites the slot. The initial key 0xFFFFFFFF matches no RGB
  // colour, whose top byte is 0.
  if (r.key != color) {
    r.key = color;
    r.value = ColorToPixel(to_, color);
  }
  return r.value;
}

DWORD PixelConverter::operator()(DWORD value) {
  if (identity_) return value;
  if (!byIndex_.empty()) return value < byIndex_.size() ? byIndex_[value] : byIndex_[0];
  return Convert(value);
}

void PixelConverter::Row(DWORD* values, int count) {
  if (identity_) return;
  if (!byIndex_.empty()) {
    const DWORD last = static_cast<DWORD>(byIndex_.size() - 1);
    // The table size is a power of two, so the mask keeps the index in range.
    for (int i = 0; i < count; ++i) values[i] = byIndex_[values[i] & last];
    return;
  }
  if (from_.bitCount == 24 || (from_.bitCount == 32 && from_.red == 0xFF0000 && from_.green == 0xFF00 &&
                               from_.blue == 0xFF)) {
    if (to_.bitCount == 24 || (to_.bitCount == 32 && to_.red == 0xFF0000 && to_.green == 0xFF00 && to_.blue == 0xFF)) {
      for (int i = 0; i < count; ++i) values[i] &= 0xFFFFFF;
      return;
    }
  }
  for (int i = 0; i < count; ++i) values[i] = Convert(values[i]);
}

}  // namespace z::gdi
