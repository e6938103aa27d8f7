/*
 * Turns one line of text into a table of pixel positions that can be looked up both ways. Measure
 * fills the table and has to run again when the text or the font changes. X then reads it by index
 * and Hit searches it by pixel; before the first Measure both give 0.
 */
#include "platform/user/controls/text_layout.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace z::controls {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

void TextLayout::Measure(HDC dc, const std::u16string& text) {
  const size_t n = text.size();
  advances_.assign(n, 0);
  starts_.assign(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    // A surrogate pair is measured as one character; its second half advances 0.
    const int units = IsHighSurrogate(text[i]) && i + 1 < n ? 2 : 1;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str() + i, units, &size);
    advances_[i] = size.cx;
    starts_[i + 1] = starts_[i] + size.cx;
    if (units == 2) {
      ++i;
      starts_[i + 1] = starts_[i];
    }
  }
}

int TextLayout::X(int index) const {
  if (starts_.empty()) return 0;
  return starts_[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(starts_.size()) - 1))];
}

int TextLayout::Hit(int x) const {
  if (starts_.size() <= 1) return 0;
  // The first start past x; then whichever neighbour is nearer.
  auto after = std::upper_bound(starts_.begin(), starts_.end(), x);
  if (after == starts_.begin()) return 0;
  if (after == starts_.end()) return static_cast<int>(starts_.size()) - 1;
  const int right = static_cast<int>(after - starts_.begin());
  const int left = right - 1;
  // With starts 0, 10, 30 and x = 18 the distances are 8 and 12, so the result is 1; the tie at x
  // = 20 goes right, to 2.
  return x - starts_[static_cast<size_t>(left)] < starts_[static_cast<size_t>(right)] - x ? left : right;
}

}  // namespace z::controls
