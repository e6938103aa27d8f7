/*
 * Gives controls their link to the parent and their shared handling of font, enabling and text
 * messages. Reports go out synchronously to NotifyTarget(), so the parent's code runs, and may
 * destroy the control, before the call returns.
 */
#include "platform/user/controls/control_window.h"

#include "platform/gdi/objects.h"
#include "platform/user/dialogs.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"

namespace z::controls {

bool ControlWindow::Enabled() const { return IsWindowEnabled(hwnd_) != 0; }

int ControlWindow::Id() const { return static_cast<int>(GetWindowLongW(hwnd_, GWL_ID)); }

void ControlWindow::NotifyCommand(WORD code) const {
  SendMessageW(NotifyTarget(), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), code), reinterpret_cast<LPARAM>(hwnd_));
}

LRESULT ControlWindow::NotifyParent(UINT code, NMHDR* header) const {
  header->hwndFrom = hwnd_;
  header->idFrom = static_cast<UINT_PTR>(Id());
  header->code = code;
  return SendMessageW(NotifyTarget(), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

void ControlWindow::Redraw() const {
  // The object can outlive its window while a message is still being handled, hence the check.
  if (!destroyed_) InvalidateRect(hwnd_, nullptr, FALSE);
}

HFONT ControlWindow::Font() const {
  return font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT ControlWindow::Common(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Answers null when no font was set, unlike Font(), which substitutes the stock font.
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font_);
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam))) Redraw();
      return 0;
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_SETTEXT: {
      // The default handling comes first so that the repaint follows the text change.
      const LRESULT result = Default(msg, wParam, lParam);
      Redraw();
      return result;
    }
    default: return Default(msg, wParam, lParam);
  }
}

}  // namespace z::controls
