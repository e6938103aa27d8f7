// Atoms and property reading.
#include "platform/display/x11/x11_atoms.h"

#include <algorithm>
#include <X11/Xatom.h>

#include <chrono>
#include <mutex>

#include "platform/display/x11/x11_display.h"

namespace z::display::x11 {

namespace {

// Caches the X atoms and reads window properties through typed helpers. GetAtoms interns the names
// on first use and again when Connection() returns a different pointer; atomLock guards both the
// table and that pointer. The typed readers end up in Read, which on success hands over a buffer
// that Xlib allocated. WindowManagerRuns builds on the atoms and the readers and remembers its
// answer for a second.
std::mutex atomLock;
Display* internedFor = nullptr;
Atoms atoms{};

void Intern(Display* d) {
  // The order must match the fields of Atoms, because the result is written over the struct as if
  // it were an array. The static_assert below catches a missing or extra name, but not two that
  // are swapped.
  const char* names[] = {"WM_PROTOCOLS",
                         "WM_DELETE_WINDOW",
                         "WM_STATE",
                         "WM_TRANSIENT_FOR",
                         "UTF8_STRING",
                         "_NET_WM_NAME",
                         "_NET_WM_PID",
                         "_NET_WM_STATE",
                         "_NET_WM_STATE_ABOVE",
                         "_NET_WM_WINDOW_TYPE",
                         "_NET_WM_WINDOW_TYPE_NORMAL",
                         "_NET_WM_WINDOW_TYPE_DIALOG",
                         "_NET_WM_WINDOW_TYPE_UTILITY",
                         "_NET_ACTIVE_WINDOW",
                         "_NET_CLIENT_LIST_STACKING",
                         "_NET_SUPPORTING_WM_CHECK",
                         "_NET_FRAME_EXTENTS",
                         "_ZERKO_WINDOW_CLASS",
                         "_NET_WM_WINDOW_TYPE_COMBO",
                         "_MOTIF_WM_HINTS",
                         "_NET_WM_ICON"};
  constexpr int kCount = sizeof names / sizeof names[0];
  static_assert(kCount * sizeof(Atom) == sizeof(Atoms));
  XInternAtoms(d, const_cast<char**>(names), kCount, False, reinterpret_cast<Atom*>(&atoms));
}

// Reads a property of at most `longs` 32-bit items; false when absent or of another type.
bool Read(Window window, Atom property, Atom type, long longs, unsigned char** data, unsigned long* count) {
  Display* d = Connection();
  Atom actualType = None;
  int format = 0;
  unsigned long after = 0;
  *data = nullptr;
  // The window may belong to another process and vanish at any moment; the trap turns the
  // resulting protocol error into a plain false.
  ErrorTrap trap;
  const int status = XGetWindowProperty(d, window, property, 0, longs, False, type, &actualType, &format, count,
                                        &after, data);
  if (status != Success || trap.Errors() != 0 || !*data || (type != AnyPropertyType && actualType != type)) {
    // Xlib can allocate a buffer even when the type does not match, so the failure path frees it
    // too.
    if (*data) XFree(*data);
    *data = nullptr;
    return false;
  }
  return true;
}

}  // namespace

const Atoms& GetAtoms() {
  std::lock_guard<std::mutex> hold(atomLock);
  Display* d = Connection();
  if (d != internedFor) {
    Intern(d);
    internedFor = d;
  }
  return atoms;
}

std::string Utf8Property(Window window, Atom property) {
  unsigned char* data = nullptr;
  unsigned long count = 0;
  // The limit counts 32-bit units, so 1024 gives at most 4096 bytes of text; anything longer is
  // cut there.
  if (!Read(window, property, AnyPropertyType, 1024, &data, &count)) return {};
  std::string text(reinterpret_cast<char*>(data), count);
  XFree(data);
  return text;
}

bool CardinalProperty(Window window, Atom property, unsigned long* value) {
  return CardinalsProperty(window, property, value, 1);
}

bool CardinalsProperty(Window window, Atom property, unsigned long* values, int count) {
  unsigned char* data = nullptr;
  unsigned long got = 0;
  if (!Read(window, property, XA_CARDINAL, count, &data, &got) || got < static_cast<unsigned long>(count)) return false;
  // Xlib returns 32-bit property items as longs, eight bytes each on 64-bit Linux, so they must
  // not be read as 32-bit integers.
  const auto* items = reinterpret_cast<unsigned long*>(data);
  std::copy(items, items + count, values);
  XFree(data);
  return true;
}

bool WindowProperty(Window window, Atom property, Window* value) {
  unsigned char* data = nullptr;
  unsigned long count = 0;
  if (!Read(window, property, XA_WINDOW, 1, &data, &count) || count < 1) return false;
  *value = *reinterpret_cast<Window*>(data);
  XFree(data);
  return true;
}

bool WindowManagerRuns() {
  using Clock = std::chrono::steady_clock;
  static std::mutex lock;
  static Clock::time_point checked{};
  static bool runs = false;
  std::lock_guard<std::mutex> hold(lock);
  const auto now = Clock::now();
  // A zero time means no check has been made yet. Otherwise a call 0.4 s after the last check gets
  // the stored answer without asking the server.
  if (checked != Clock::time_point{} && now - checked < std::chrono::seconds(1)) return runs;
  checked = now;
  const Atoms& a = GetAtoms();
  Window check = 0, again = 0;
  // The window named on the root must name itself in the same property. This rules out a stale id
  // left behind by a window manager that has ended.
  runs = WindowProperty(Root(), a.netSupportingWmCheck, &check) && check &&
         WindowProperty(check, a.netSupportingWmCheck, &again) && again == check;
  return runs;
}

}  // namespace z::display::x11
