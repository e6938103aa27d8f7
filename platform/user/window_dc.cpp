/*
 * Holds a GetDC context for one scope; if none was obtained, both the font selection and the
 * release are skipped.
 */
#include "platform/user/window_dc.h"

#include "platform/gdi/objects.h"
#include "platform/user/paint.h"

namespace z {

WindowDC::WindowDC(HWND hwnd, HGDIOBJ font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
  if (dc_ && font) oldFont_ = SelectObject(dc_, font);
}

WindowDC::~WindowDC() {
  if (!dc_) return;
  if (oldFont_) SelectObject(dc_, oldFont_);
  ReleaseDC(hwnd_, dc_);
}

}  // namespace z
