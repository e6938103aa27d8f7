// A vertical scroll bar drawn inside a control's client area (this platform
// gives windows no non-client area): arrows, track and a proportional thumb
// over `total` rows of which `visible` show from `position` on.
#pragma once

#include "platform/kernel/types.h"

namespace z::controls {

class ScrollBarPart {
 public:
  enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

  // The column the bar occupies and the rows it scrolls.
  void Set(const RECT& column, int total, int visible, int position);
  int MaxPosition() const { return total_ > visible_ ? total_ - visible_ : 0; }
  const RECT& Column() const { return column_; }

  Part HitTest(POINT point) const;
  // The position that puts the thumb's top at `y` (dragging).
  int PositionForThumbTop(int y) const;
  RECT ThumbRect() const;

  void Paint(HDC dc, Part pressed) const;

 private:
  int ArrowHeight() const;
  RECT TrackRect() const;

  RECT column_{};
  int total_ = 0;
  int visible_ = 0;
  int position_ = 0;
};

}  // namespace z::controls
