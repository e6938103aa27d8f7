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

// Maps pointer shapes to X font cursors and applies the chosen one to our windows. SetNativeCursor
// creates each font cursor once, remembers it as current and defines it on the windows known at
// that moment; DefineCurrentCursor gives it to a single window. Where both locks are needed,
// cursorLock is taken before StateLock.
unsigned FontShape(PointerShape shape) {
  switch (shape) {
    case PointerShape::Wait: return XC_watch;
    case PointerShape::IBeam: return XC_xterm;
    case PointerShape::Cross: return XC_crosshair;
    case PointerShape::Hand: return XC_hand2;
    case PointerShape::AppStarting: return XC_watch;
    case PointerShape::No: return XC_X_cursor;
    case PointerShape::SizeAll: return XC_fleur;
    case PointerShape::UpArrow: return XC_sb_up_arrow;
    case PointerShape::Help: return XC_question_arrow;
    case PointerShape::Arrow: break;
  }
  return XC_left_ptr;
}

std::mutex cursorLock;
std::map<unsigned, Cursor> cursors;
Cursor current = None;

}  // namespace

void SetNativeCursor(PointerShape shape) {
  Display* d = Connection();
  if (!d) return;
  std::lock_guard<std::mutex> hold(cursorLock);
  const unsigned font = FontShape(shape);
  Cursor& cursor = cursors[font];
  // A new map entry starts as None, so only the first use creates a cursor; Wait and AppStarting
  // share one entry.
  if (!cursor) cursor = XCreateFontCursor(d, font);
  current = cursor;
  std::lock_guard<std::mutex> state(StateLock());
  ErrorTrap trap;
  for (const auto& [w, own] : OwnWindows()) XDefineCursor(d, w, current);
  trap.Errors();
}

void DefineCurrentCursor(unsigned long window) {
  std::lock_guard<std::mutex> hold(cursorLock);
  // Until a shape has been set, the window keeps its inherited cursor.
  if (current != None) XDefineCursor(Connection(), window, current);
}

}  // namespace z::display::x11
