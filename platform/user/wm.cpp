// The window table, handles and geometry helpers shared by the manager.
#include "platform/user/wm.h"

#include <algorithm>
#include <unordered_map>

#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"
#include "platform/user/input_events.h"
#include "platform/user/rect.h"
#include "platform/user/wm_dialog.h"

namespace z::user {

namespace {

// Our windows are numbered from here in steps of 2, never reused; handles of
// other processes' windows carry the native id under a tag bit.
constexpr UINT_PTR kFirstHandle = 0x10000;
// Our own handles count up from 0x10000 and stay below this bit, so it alone tells the two kinds
// apart. Native id 0x1234 becomes 0x800000001234; an id must itself fit below the bit to come back
// unchanged.
constexpr UINT_PTR kForeignTag = UINT_PTR{1} << 47;

// byHandle owns the windows; all and topLevels only point at them, so a window must leave both
// before its entry is erased. Rehashing the map does not move a Window, which keeps those pointers
// good.
struct Table {
  std::unordered_map<UINT_PTR, std::unique_ptr<Window>> byHandle;
  std::vector<Window*> all;
  std::vector<Window*> topLevels;
  UINT_PTR next = kFirstHandle;
};

Table& State() {
  static Table* table = new Table;  // lives until the process ends, past static destructors
  return *table;
}

UINT_PTR Key(HWND hwnd) { return reinterpret_cast<UINT_PTR>(hwnd); }

void Unlink(std::vector<Window*>& list, Window* w) {
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

}  // namespace

Window::Window() = default;
// Defined here because DialogData is only declared in wm.h, and deleting the dialog member needs
// the full type.
Window::~Window() = default;

// Not recursive: a thread that already holds it must not lock it again, hence the helpers that
// expect it held.
std::mutex& Lock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Null and foreign handles are simply absent from the table. The pointer is good only while the
// lock is held.
Window* Find(HWND hwnd) {
  auto& table = State();
  auto it = table.byHandle.find(Key(hwnd));
  return it == table.byHandle.end() ? nullptr : it->second.get();
}

Window* FindOrFail(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Window* TopLevelOf(Window* w) {
  while (w && w->IsChild()) w = w->parent;
  return w;
}

std::vector<Window*>& TopLevels() { return State().topLevels; }
std::vector<Window*>& AllWindows() { return State().all; }

// Enters the window in the table and in creation order only; linking it into topLevels or a
// parent's children is left to the caller. Lock held.
Window* AddWindow(std::unique_ptr<Window> w) {
  auto& table = State();
  w->handle = reinterpret_cast<HWND>(table.next);
  table.next += 2;
  // Taken before the move below, which leaves w empty.
  Window* raw = w.get();
  table.byHandle.emplace(Key(raw->handle), std::move(w));
  table.all.push_back(raw);
  return raw;
}

void RemoveWindow(Window* w) {
  auto& table = State();
  if (w->parent) Unlink(w->parent->children, w);
  // Children outlive their parent in the table; without a parent IsChild() turns false, so no walk
  // follows a dangling pointer.
  for (Window* child : w->children) child->parent = nullptr;
  Unlink(table.topLevels, w);
  Unlink(table.all, w);
  // Frees w, so it comes last.
  table.byHandle.erase(Key(w->handle));
}

// Adds up offsets to the top, including the top-level window's screen position: a child at (10,
// 20) in a window at (100, 50) gives (110, 70). OriginInTopLevel stops one step earlier and gives
// (10, 20).
POINT ClientOrigin(const Window* w) {
  POINT p{0, 0};
  for (; w; w = w->IsChild() ? w->parent : nullptr) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

POINT OriginInTopLevel(const Window* w) {
  POINT p{0, 0};
  for (; w->IsChild(); w = w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

// Shifts the area into each parent in turn and clips it there. A 60 by 30 child at (80, 10) in a
// 100 by 100 parent becomes {80, 10, 140, 40}, then {80, 10, 100, 40}.
RECT VisibleInTopLevel(const Window* w) {
  RECT visible{0, 0, w->Width(), w->Height()};
  for (const Window* c = w; c->IsChild(); c = c->parent) {
    OffsetRect(&visible, c->rect.left, c->rect.top);
    const RECT parentClient{0, 0, c->parent->Width(), c->parent->Height()};
    // Both are now in the parent's client coordinates.
    IntersectRect(&visible, &visible, &parentClient);
  }
  return visible;
}

bool ReallyVisible(const Window* w) {
  for (; w; w = w->IsChild() ? w->parent : nullptr) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  return true;
}

LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Guard hold(Lock());
    Window* w = Find(hwnd);
    if (!w) return 0;
    // Copied out so the call below runs unlocked; the procedure may take the lock itself or
    // destroy the window.
    proc = w->proc;
  }
  return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND ForeignHandle(z::display::NativeWindow native) {
  return native ? reinterpret_cast<HWND>(kForeignTag | static_cast<UINT_PTR>(native)) : nullptr;
}

z::display::NativeWindow ForeignNative(HWND hwnd) {
  const UINT_PTR v = Key(hwnd);
  return (v & kForeignTag) ? static_cast<z::display::NativeWindow>(v & ~kForeignTag) : 0;
}

Window* TopLevelOfNative(z::display::NativeWindow native) {
  // native is 0 in a window that has no native one yet, so 0 must not be searched for.
  if (!native) return nullptr;
  for (Window* w : State().topLevels) {
    if (w->native == native) return w;
  }
  return nullptr;
}

HWND HandleOfNative(z::display::NativeWindow native) {
  if (Window* w = TopLevelOfNative(native)) return w->handle;
  return ForeignHandle(native);
}

const z::display::Driver& Display() {
  static std::mutex once;
  static const z::display::Driver* withSink = nullptr;
  const z::display::Driver& driver = z::display::CurrentDriver();
  std::lock_guard<std::mutex> hold(once);
  // Remembers which driver has the sink, so it is installed once, and again if CurrentDriver()
  // returns another. The separate mutex guards this note, not the window table.
  if (withSink != &driver) {
    if (driver.SetEventSink) driver.SetEventSink(&HandleDisplayEvent);
    withSink = &driver;
  }
  return driver;
}

std::string Utf8(const std::u16string& text) { return z::Utf8FromWide(text); }

}  // namespace z::user
