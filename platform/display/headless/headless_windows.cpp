// Native windows of the headless display: each keeps a copy of what its
// window presented; the desktop is recomposed from them, bottom to top.
#include "platform/display/headless/headless_screen.h"
#include "platform/display/headless/headless_windows.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include <unistd.h>

#include "platform/display/headless/headless.h"
#include "platform/display/pixels.h"

namespace z::display::headless {

namespace {

// While bounds has an area, pixels holds exactly width times height entries without row padding;
// Apply keeps the two in step.
struct HeadlessWindow {
  NativeWindow id = 0;
  RECT bounds{};
  bool visible = false;
  bool topmost = false;
  std::string title;
  std::string className;
  std::vector<DWORD> pixels;  // Bgrx32, bounds' size
};

// One mutex guards all of these fields. It is not recursive, so the functions named Locked expect
// the caller to hold it and must not call the public ones that take it.
struct Windows {
  std::mutex lock;
  std::vector<HeadlessWindow> list;  // topmost first
  // Ids start at 1 because 0 stands for no window, both in active and in the results of the
  // lookups.
  NativeWindow next = 1;
  NativeWindow active = 0;
  EventSink sink = nullptr;
  PointerShape cursor = PointerShape::Arrow;
};

// The state is never deleted, so calls made while static objects are being destroyed still find
// it.
Windows& State() {
  static auto* state = new Windows;
  return *state;
}

// A reversed rectangle counts as empty, which keeps negative sizes out of the pixel arithmetic.
int Width(const RECT& r) { return std::max(0, static_cast<int>(r.right - r.left)); }
int Height(const RECT& r) { return std::max(0, static_cast<int>(r.bottom - r.top)); }

// The pointer goes into the vector, so it holds only until the list is next changed, RaiseLocked
// included.
HeadlessWindow* FindLocked(NativeWindow id) {
  for (auto& w : State().list) {
    if (w.id == id) return &w;
  }
  return nullptr;
}

// Puts a window at the top of its layer (topmost windows above the others).
void RaiseLocked(NativeWindow id) {
  auto& list = State().list;
  auto it = std::find_if(list.begin(), list.end(), [id](const HeadlessWindow& w) { return w.id == id; });
  if (it == list.end()) return;
  HeadlessWindow w = std::move(*it);
  list.erase(it);
  // With the list [T, A, B] and only T topmost, raising B gives [T, B, A]: B goes in front of the
  // first ordinary window and stays behind T.
  auto at = w.topmost ? list.begin()
                      : std::find_if(list.begin(), list.end(), [](const HeadlessWindow& o) { return !o.topmost; });
  list.insert(at, std::move(w));
}

void ComposeLocked() {
  ClearDesktop();
  auto& list = State().list;
  // The list runs from top to bottom, so it is walked backwards and upper windows are composited
  // last, over the lower ones.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (!it->visible || it->pixels.empty()) continue;
    const PixelBuffer store{reinterpret_cast<BYTE*>(it->pixels.data()), static_cast<std::ptrdiff_t>(Width(it->bounds)) * 4,
                            Width(it->bounds), Height(it->bounds), PixelLayout::Bgrx32};
    CompositeWindow(store, POINT{it->bounds.left, it->bounds.top});
  }
}

void Apply(HeadlessWindow& w, const NativeWindowDesc& desc) {
  // The sizes are compared before bounds is overwritten. A mere move keeps the presented pixels,
  // while a new size discards them and fills the store with white until the next present.
  const bool resized = Width(w.bounds) != Width(desc.bounds) || Height(w.bounds) != Height(desc.bounds);
  w.bounds = desc.bounds;
  w.topmost = desc.topmost;
  w.title = desc.title ? desc.title : "";
  w.className = desc.className ? desc.className : "";
  if (resized) w.pixels.assign(static_cast<std::size_t>(Width(w.bounds)) * Height(w.bounds), 0x00FFFFFF);
}

}  // namespace

void SetEventSink(EventSink sink) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().sink = sink;
}

NativeWindow CreateNativeWindow(const NativeWindowDesc& desc) {
  std::lock_guard<std::mutex> hold(State().lock);
  HeadlessWindow w;
  w.id = State().next++;
  Apply(w, desc);
  const NativeWindow id = w.id;
  // The window joins at the bottom and RaiseLocked then moves it to the top of its layer. It
  // starts hidden, so the desktop needs no recomposition yet.
  State().list.push_back(std::move(w));
  RaiseLocked(id);
  return id;
}

void DestroyNativeWindow(NativeWindow window) {
  std::lock_guard<std::mutex> hold(State().lock);
  auto& list = State().list;
  list.erase(std::remove_if(list.begin(), list.end(), [window](const HeadlessWindow& w) { return w.id == window; }),
             list.end());
  // A destroyed window must not stay active, or KeyboardWindow would go on returning its id.
  if (State().active == window) State().active = 0;
  ComposeLocked();
}

void ConfigureNativeWindow(NativeWindow window, const NativeWindowDesc& desc) {
  std::lock_guard<std::mutex> hold(State().lock);
  HeadlessWindow* w = FindLocked(window);
  if (!w) return;
  Apply(*w, desc);
  // Raising moves the element within the vector, so w must not be used after this call.
  if (desc.raise) RaiseLocked(window);
  ComposeLocked();
}

void PresentNativeWindow(NativeWindow window, const PixelBuffer& store, const RECT& dirty) {
  std::lock_guard<std::mutex> hold(State().lock);
  HeadlessWindow* w = FindLocked(window);
  if (!w) return;
  // The window's size and the store's may differ, so the copy is clipped to both and to the dirty
  // rectangle. A window 100 wide with a store 80 wide and dirty columns 60 to 120 gets columns 60
  // to 79.
  const int width = std::min(Width(w->bounds), store.width), height = std::min(Height(w->bounds), store.height);
  const int left = std::max(0, static_cast<int>(dirty.left)), right = std::min(width, static_cast<int>(dirty.right));
  for (int y = std::max(0, static_cast<int>(dirty.top)); y < std::min(height, static_cast<int>(dirty.bottom)); ++y) {
    if (left >= right) break;
    const BYTE* src = store.bits + static_cast<std::ptrdiff_t>(y) * store.stride + left * 4;
    // Each target is a view of one row, starting at column left of row y in the window's own
    // pixels. The rows of the window's copy are exactly its width apart, whatever stride the store
    // has.
    PixelBuffer row{reinterpret_cast<BYTE*>(w->pixels.data() + static_cast<std::size_t>(y) * Width(w->bounds) + left),
                    static_cast<std::ptrdiff_t>(right - left) * 4, right - left, 1, PixelLayout::Bgrx32};
    ConvertPixels(src, store.stride, FormatOf(store.layout), row);
  }
  // A hidden window still takes the new pixels; they reach the desktop when ShowNativeWindow
  // recomposes it.
  if (w->visible) ComposeLocked();
}

void SetNativeCursor(PointerShape shape) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().cursor = shape;
}

void ShowNativeWindow(NativeWindow window, bool visible) {
  std::lock_guard<std::mutex> hold(State().lock);
  HeadlessWindow* w = FindLocked(window);
  if (!w || w->visible == visible) return;
  w->visible = visible;
  // Hiding the active window leaves none active, and KeyboardWindow then falls back to the
  // uppermost visible one.
  if (!visible && State().active == window) State().active = 0;
  ComposeLocked();
}

bool ActivateNativeWindow(NativeWindow window) {
  std::lock_guard<std::mutex> hold(State().lock);
  if (!FindLocked(window)) return false;
  RaiseLocked(window);
  State().active = window;
  ComposeLocked();
  return true;
}

NativeWindow GetActiveNativeWindow() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().active;
}

bool GetNativeWindowInfo(NativeWindow window, NativeWindowInfo* out) {
  std::lock_guard<std::mutex> hold(State().lock);
  HeadlessWindow* w = FindLocked(window);
  if (!w) return false;
  // A null out makes this a plain test for existence. The process id is our own, since the windows
  // in the list were created in this process.
  if (out) *out = NativeWindowInfo{w->visible, static_cast<DWORD>(getpid()), w->title, w->className};
  return true;
}

bool GetNativeWindowBounds(NativeWindow window, bool, RECT* out) {
  std::lock_guard<std::mutex> hold(State().lock);
  HeadlessWindow* w = FindLocked(window);
  if (!w) return false;
  *out = w->bounds;
  return true;
}

int GetMonitors(RECT* out, int capacity) {
  if (capacity <= 0) return 0;
  const ScreenInfo screen = GetScreenInfo();
  *out = RECT{0, 0, screen.width, screen.height};
  return 1;
}

void EnumNativeWindows(NativeWindowVisitor visit, void* context) {
  std::vector<NativeWindow> ids;
  {
    // The ids are copied so that visit runs without the lock and may call the other window
    // functions. A window destroyed during the walk is therefore still visited by its id.
    std::lock_guard<std::mutex> hold(State().lock);
    for (const auto& w : State().list) ids.push_back(w.id);
  }
  for (NativeWindow id : ids) visit(id, context);
}

NativeWindow WindowAt(POINT desktop, POINT* client) {
  std::lock_guard<std::mutex> hold(State().lock);
  // The first hit is the uppermost window, because the list starts at the top. Right and bottom
  // edges lie outside: a window from 0 to 100 takes x = 99 but not x = 100.
  for (const auto& w : State().list) {
    if (!w.visible) continue;
    if (desktop.x >= w.bounds.left && desktop.x < w.bounds.right && desktop.y >= w.bounds.top &&
        desktop.y < w.bounds.bottom) {
      *client = POINT{desktop.x - w.bounds.left, desktop.y - w.bounds.top};
      return w.id;
    }
  }
  return 0;
}

NativeWindow KeyboardWindow() {
  std::lock_guard<std::mutex> hold(State().lock);
  // Without an active window the keys go to the uppermost visible one, so a test can type before
  // it has activated anything.
  if (State().active) return State().active;
  for (const auto& w : State().list) {
    if (w.visible) return w.id;
  }
  return 0;
}

void Deliver(const Event& event) {
  EventSink sink;
  {
    // Only the pointer is read under the lock. The sink runs without it, because a handler that
    // presents or moves a window takes the same mutex and would otherwise deadlock.
    std::lock_guard<std::mutex> hold(State().lock);
    sink = State().sink;
  }
  if (sink) sink(event);
}

PointerShape CurrentCursor() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().cursor;
}

}  // namespace z::display::headless
