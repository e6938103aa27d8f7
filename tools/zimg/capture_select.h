// Choosing a part of a frozen picture of the screen: a full-screen window
// shows the picture under a selection tracker. Dragging draws a rectangle,
// its handles and inside adjust it, Enter or a double-click takes it and
// Escape cancels. A click without a drag picks a point instead, for the
// caller to take the window there.
#pragma once

#include "platform/kernel/types.h"

class Image;

enum class Choice { Cancelled, Region, Point };

// The window the choice is made on. The choice takes it off the screen at
// once; it is destroyed, with the memory behind it, only when this goes, so
// that the caller may save the picture first.
class SelectionWindow {
 public:
  SelectionWindow() = default;
  ~SelectionWindow();
  SelectionWindow(const SelectionWindow&) = delete;
  SelectionWindow& operator=(const SelectionWindow&) = delete;

 private:
  friend Choice SelectRegion(const Image&, SelectionWindow*, RECT*, POINT*);
  HWND hwnd_ = nullptr;
};

// A region or a point of the picture, which is the screen from (0, 0); only
// the one chosen is written. The window is made in `window`, which must not
// hold one yet.
Choice SelectRegion(const Image& screen, SelectionWindow* window, RECT* region, POINT* point);
