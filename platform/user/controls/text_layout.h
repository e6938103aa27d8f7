// Character positions of one line of text in a font: where each character
// starts, which character a point falls on. The advances are measured per
// character and handed to ExtTextOutW, so drawing and hit testing agree.
#pragma once

#include "platform/kernel/types.h"

#include <string>
#include <vector>

namespace z::controls {

class TextLayout {
 public:
  void Measure(HDC dc, const std::u16string& text);
  int Width() const { return starts_.empty() ? 0 : starts_.back(); }
  // x of the start of character `index` (0 .. length).
  int X(int index) const;
  // The character boundary nearest to `x`.
  int Hit(int x) const;
  const INT* Advances() const { return advances_.data(); }

 private:
  std::vector<int> starts_;  // length + 1 entries
  std::vector<INT> advances_;
};

}  // namespace z::controls
