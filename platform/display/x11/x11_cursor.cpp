// Cursors: the host's font cursors, shown over our windows.
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <map>
#include <mutex>

#include "platform/display/x11/x11_display.h"
#include "platform/display/x11/x11_state.h"
#include "platform/display/x11/x11_windows.h"

namespace z::display::x11 {

namespace {

unsigned FontShape(CursorShape shape) {
  switch (shape) {
    case CursorShape::Wait: return XC_watch;
    case CursorShape::IBeam: return XC_xterm;
    case CursorShape::Cross: return XC_crosshair;
    case CursorShape::Hand: return XC_hand2;
    case CursorShape::AppStarting: return XC_watch;
    case CursorShape::No: return XC_X_cursor;
    case CursorShape::SizeAll: return XC_fleur;
    case CursorShape::UpArrow: return XC_sb_up_arrow;
    case CursorShape::Help: return XC_question_arrow;
    case CursorShape::Arrow: break;
  }
  return XC_left_ptr;
}

std::mutex cursorLock;
std::map<unsigned, Cursor> cursors;
Cursor current = None;

}  // namespace

void SetNativeCursor(CursorShape shape) {
  Display* d = Connection();
  if (!d) return;
  std::lock_guard<std::mutex> hold(cursorLock);
  const unsigned font = FontShape(shape);
  Cursor& cursor = cursors[font];
  if (!cursor) cursor = XCreateFontCursor(d, font);
  current = cursor;
  std::lock_guard<std::mutex> state(StateLock());
  ErrorTrap trap;
  for (const auto& [w, own] : OwnWindows()) XDefineCursor(d, w, current);
  trap.Errors();
}

}  // namespace z::display::x11
