/*
 * Turns a window id, a title, a screen point or a monitor choice into a rectangle, asking the
 * current display driver each time. Lookups by title or point pass a search struct through the
 * driver's enumeration to a callback, which stores its match there, and then ask for that window's
 * bounds. Functions that take a reason set it when they return false.
 */
#include "tools/zimg/capture_area.h"

#include <charconv>

#include "platform/display/driver.h"
#include "platform/kernel/process.h"

namespace {

using z::display::CurrentDriver;
using z::display::NativeWindow;

constexpr int kMostMonitors = 16;

bool Bounds(NativeWindow window, bool withFrame, RECT* area, std::string* reason) {
  if (CurrentDriver().GetNativeWindowBounds(window, withFrame, area)) return true;
  *reason = "no such window";
  return false;
}

// The whole text must be a number: "0x1F" gives 31, while "12ab", a bare "0x" and a value too
// large for the id fail.
bool ParseId(std::string_view text, NativeWindow* id) {
  const bool hex = text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X";
  if (hex) text.remove_prefix(2);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *id, hex ? 16 : 10);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

struct TitleSearch {
  std::string_view title;
  NativeWindow found = 0;
};

// The topmost visible window of the title.
void MatchTitle(NativeWindow window, void* context) {
  auto* search = static_cast<TitleSearch*>(context);
  z::display::NativeWindowInfo info;
  // The callback returns nothing that could end the enumeration, so a set found makes it pass over
  // later windows.
  if (!search->found && CurrentDriver().GetNativeWindowInfo(window, &info) && info.visible &&
      info.title == search->title) {
    search->found = window;
  }
}

// Right and bottom edges lie outside, so a point on the border of two adjoining monitors belongs
// to just one.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

struct PointSearch {
  POINT point;
  DWORD ownProcess;
  NativeWindow found = 0;
};

// The topmost visible window of another process whose frame holds the
// point: a click on the title bar means that window too.
void MatchPoint(NativeWindow window, void* context) {
  auto* search = static_cast<PointSearch*>(context);
  z::display::NativeWindowInfo info;
  RECT framed;
  // Skipping this process keeps the program's own selection window, not yet destroyed at this
  // time, from being picked.
  if (!search->found && CurrentDriver().GetNativeWindowInfo(window, &info) && info.visible &&
      info.processId != search->ownProcess && CurrentDriver().GetNativeWindowBounds(window, true, &framed) &&
      Contains(framed, search->point)) {
    search->found = window;
  }
}

}  // namespace

bool ActiveWindowArea(bool withFrame, RECT* area, std::string* reason) {
  const NativeWindow active = CurrentDriver().GetActiveNativeWindow();
  if (active) return Bounds(active, withFrame, area, reason);
  *reason = "no window is active";
  return false;
}

bool WindowArea(std::string_view which, bool withFrame, RECT* area, std::string* reason) {
  NativeWindow id = 0;
  // Text that reads as a number is never tried as a title, even when no window has that id.
  if (ParseId(which, &id)) return Bounds(id, withFrame, area, reason);
  TitleSearch search{which};
  CurrentDriver().EnumNativeWindows(MatchTitle, &search);
  if (search.found) return Bounds(search.found, withFrame, area, reason);
  *reason = "no visible window has that title";
  return false;
}

bool WindowAreaAt(POINT point, bool withFrame, RECT* area) {
  PointSearch search{point, GetCurrentProcessId()};
  CurrentDriver().EnumNativeWindows(MatchPoint, &search);
  // With no match, area stays as the caller set it.
  return search.found && CurrentDriver().GetNativeWindowBounds(search.found, withFrame, area);
}

bool MonitorArea(std::string_view which, RECT* area, std::string* reason) {
  RECT monitors[kMostMonitors];
  const int count = CurrentDriver().GetMonitors(monitors, kMostMonitors);
  if (which == "pointer") {
    POINT pointer{};
    if (!CurrentDriver().GetPointerPosition(&pointer)) {
      *reason = "the pointer's position is not known";
      return false;
    }
    for (int i = 0; i < count; ++i) {
      if (Contains(monitors[i], pointer)) return *area = monitors[i], true;
    }
    *reason = "the pointer is on no monitor";
    return false;
  }
  int number = -1;
  const auto [end, error] = std::from_chars(which.data(), which.data() + which.size(), number);
  // Monitors count from 0: with two of them "1" passes, while "2", "-1" and "1x" fail.
  if (error == std::errc() && end == which.data() + which.size() && number >= 0 && number < count) {
    *area = monitors[number];
    return true;
  }
  *reason = "no such monitor";
  return false;
}
