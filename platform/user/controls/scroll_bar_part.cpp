/*
 * Works out the parts of a vertical scroll bar inside its owner's window, tests points against
 * them and paints them. Set has to be called first; the rectangles are then computed from its
 * values on each call and not stored. For a drag, PositionForThumbTop turns a thumb place back
 * into a position, the reverse of ThumbRect.
 */
#include "platform/user/controls/scroll_bar_part.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/rect.h"

namespace z::controls {

void ScrollBarPart::Set(const RECT& column, int total, int visible, int position) {
  column_ = column;
  total_ = std::max(0, total);
  visible_ = std::max(1, visible);
  position_ = std::clamp(position, 0, MaxPosition());
}

int ScrollBarPart::ArrowHeight() const {
  const int width = column_.right - column_.left;
  // The arrow buttons are square until the column is too short for two: 16 wide and 20 high gives
  // 10 each and no track.
  return std::min(width, static_cast<int>(column_.bottom - column_.top) / 2);
}

RECT ScrollBarPart::TrackRect() const {
  const int arrow = ArrowHeight();
  return MakeRect(column_.left, column_.top + arrow, column_.right, column_.bottom - arrow);
}

RECT ScrollBarPart::ThumbRect() const {
  const RECT track = TrackRect();
  const int length = track.bottom - track.top;
  // With nothing to scroll the thumb has no height, and the divisions below are skipped.
  if (total_ <= visible_ || length <= 0) return MakeRect(track.left, track.top, track.right, track.top);
  const int minimum = std::min(length, static_cast<int>(column_.right - column_.left) / 2 + 4);
  // A track of 100 showing 6 of 20 rows gives a thumb of 30. The minimum, 12 for a column 16 wide,
  // keeps it large enough to grab in long lists.
  const int thumb = std::max(minimum, length * visible_ / total_);
  const int top = track.top + (length - thumb) * position_ / MaxPosition();
  return MakeRect(track.left, top, track.right, top + thumb);
}

ScrollBarPart::Part ScrollBarPart::HitTest(POINT point) const {
  if (!PtInRect(&column_, point)) return Part::None;
  const RECT track = TrackRect();
  if (point.y < track.top) return Part::LineUp;
  if (point.y >= track.bottom) return Part::LineDown;
  const RECT thumb = ThumbRect();
  // A thumb without height lies at the top of the track, so a press anywhere in the track then
  // counts as PageDown.
  if (point.y < thumb.top) return Part::PageUp;
  if (point.y >= thumb.bottom) return Part::PageDown;
  return Part::Thumb;
}

int ScrollBarPart::PositionForThumbTop(int y) const {
  const RECT track = TrackRect();
  const RECT thumb = ThumbRect();
  const int room = (track.bottom - track.top) - (thumb.bottom - thumb.top);
  if (room <= 0) return 0;
  const int offset = std::clamp(y - static_cast<int>(track.top), 0, room);
  // Adding half of room rounds to the nearest position: with 70 of room and MaxPosition() 14, an
  // offset of 36 gives (504 + 35) / 70 = 7.
  return (offset * MaxPosition() + room / 2) / room;
}

void ScrollBarPart::Paint(HDC dc, Part pressed) const {
  const int arrow = ArrowHeight();
  // When everything fits, the bar stays visible with grey arrows and no thumb.
  const bool active = total_ > visible_;
  const RECT up = MakeRect(column_.left, column_.top, column_.right, column_.top + arrow);
  const RECT down = MakeRect(column_.left, column_.bottom - arrow, column_.right, column_.bottom);
  const int glyph = active ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  FillSysColor(dc, DrawBevel(dc, up, pressed == Part::LineUp ? Bevel::Pressed : Bevel::Raised), COLOR_BTNFACE);
  DrawArrow(dc, Deflate(up, arrow / 4, arrow / 4), Arrow::Up, glyph);
  FillSysColor(dc, DrawBevel(dc, down, pressed == Part::LineDown ? Bevel::Pressed : Bevel::Raised), COLOR_BTNFACE);
  DrawArrow(dc, Deflate(down, arrow / 4, arrow / 4), Arrow::Down, glyph);
  // The track is filled before the thumb, which is drawn on top of it.
  FillSysColor(dc, TrackRect(), COLOR_SCROLLBAR);
  if (!active) return;
  const RECT thumb = ThumbRect();
  FillSysColor(dc, DrawBevel(dc, thumb, Bevel::Raised), COLOR_BTNFACE);
}

}  // namespace z::controls
