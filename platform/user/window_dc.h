// A window's device context for one scope (GetDC / ReleaseDC) with a font
// selected into it; the old font goes back before the context is released.
#pragma once

#include "platform/kernel/types.h"

namespace z {

class WindowDC {
 public:
  // font: null keeps the context's own font.
  WindowDC(HWND hwnd, HGDIOBJ font);
  ~WindowDC();
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;

  HDC Dc() const { return dc_; }

 private:
  HWND hwnd_;
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
};

}  // namespace z
