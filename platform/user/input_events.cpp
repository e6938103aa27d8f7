#include <cstdio>
// Events from the display become messages in the queue of the window's
// thread: pointer messages to the window under the pointer (or the capture),
// keys to the focus. Key and button state follows the messages retrieved
// (GetKeyState) and the events seen (GetAsyncKeyState).
#include <cstdlib>

#include "platform/kernel/threads.h"
#include "platform/user/paint.h"
#include "platform/user/input.h"
#include "platform/user/input_events.h"
#include "platform/user/messages.h"
#include "platform/user/rect.h"
#include "platform/user/window_pos.h"
#include "platform/user/wm_focus.h"
#include "platform/user/wm_native.h"
#include "platform/user/wm_queue.h"

namespace z::user {

namespace {

constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

struct PointerState {
  POINT position{0, 0};
  BYTE async[256] = {};
  // The last button press, for double clicks.
  HWND lastHwnd = nullptr;
  UINT lastMessage = 0;
  DWORD lastTime = 0;
  POINT lastPoint{0, 0};
};

PointerState& Pointer() {
  static auto* state = new PointerState;
  return *state;
}

Window* TopOfNative(z::display::NativeWindow native) {
  for (Window* w : TopLevels()) {
    if (w->native == native) return w;
  }
  return nullptr;
}

bool Disabled(Window* w) {
  for (; w; w = w->IsChild() ? w->parent : nullptr) {
    if (w->style & WS_DISABLED) return true;
  }
  return false;
}

bool Inside(Window* w, Window* top) { return w && TopLevelOf(w) == top; }

UINT ButtonVk(int button) { return button == 1 ? VK_LBUTTON : button == 2 ? VK_MBUTTON : VK_RBUTTON; }

UINT ButtonMessage(int button, bool down) {
  const UINT base = button == 1 ? WM_LBUTTONDOWN : button == 2 ? WM_MBUTTONDOWN : WM_RBUTTONDOWN;
  return down ? base : base + 1;
}

WPARAM MouseKeys(UINT modifiers) {
  const BYTE* async = Pointer().async;
  WPARAM keys = 0;
  if (async[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
  if (async[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
  if (async[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
  if (modifiers & z::display::kModShift) keys |= MK_SHIFT;
  if (modifiers & z::display::kModControl) keys |= MK_CONTROL;
  return keys;
}

// A press close in time and place to the last one on the same window
// becomes a double click when the window's class asks for them.
UINT MaybeDoubleClick(Window* target, UINT message, POINT screen) {
  PointerState& p = Pointer();
  const DWORD now = GetTickCount();
  const bool twice = p.lastHwnd == target->handle && p.lastMessage == message && now - p.lastTime <= kDoubleClickMs &&
                     std::abs(screen.x - p.lastPoint.x) <= kDoubleClickDistance &&
                     std::abs(screen.y - p.lastPoint.y) <= kDoubleClickDistance;
  if (twice && (target->cls->wc.style & CS_DBLCLKS)) {
    p.lastHwnd = nullptr;
    return message + 2;  // WM_xBUTTONDBLCLK
  }
  p.lastHwnd = target->handle;
  p.lastMessage = message;
  p.lastTime = now;
  p.lastPoint = screen;
  return message;
}

void PostTask(Queue& q, std::function<void()> task) {
  QueuedMessage m;
  m.task = std::move(task);
  Enqueue(q, std::move(m));
}

void PostInput(Queue& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::u16string chars = {}) {
  QueuedMessage m;
  m.msg = MSG{hwnd, message, wParam, lParam, GetTickCount(), Pointer().position};
  m.chars = std::move(chars);
  m.fromDisplay = true;
  // Moves not read yet are replaced by the newest one.
  if (message == WM_MOUSEMOVE && !q.posted.empty()) {
    QueuedMessage& back = q.posted.back();
    if (!back.task && back.msg.message == WM_MOUSEMOVE && back.msg.hwnd == hwnd) {
      back = std::move(m);
      Wake(q);
      return;
    }
  }
  Enqueue(q, std::move(m));
}

void PointerEvent(Window* top, const z::display::Event& e) {
  PointerState& p = Pointer();
  const POINT screen{top->rect.left + e.x, top->rect.top + e.y};
  p.position = screen;
  const bool down = e.kind == z::display::EventKind::ButtonDown;
  if (e.kind == z::display::EventKind::ButtonDown || e.kind == z::display::EventKind::ButtonUp) {
    BYTE& state = p.async[ButtonVk(e.button)];
    state = down ? (state | 0x80) : (state & ~0x80);
  }
  Queue& q = *top->queue;
  Window* target = Find(q.capture);
  const bool captured = target != nullptr;
  if (!captured) {
    if (Disabled(top)) return;
    target = ChildAtPoint(top, POINT{e.x, e.y});
    if (Disabled(target)) return;
  }
  fprintf(stderr, "ptr kind=%d top=%p target=%p captured=%d xy=%d,%d\n", (int)e.kind, (void*)top->handle, (void*)target->handle, captured, e.x, e.y);
  const POINT origin = ClientOrigin(target);
  const LPARAM where = MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y));
  fprintf(stderr, "   where=%d,%d origin=%ld,%ld vis=%lx\n", screen.x - origin.x, screen.y - origin.y, origin.x, origin.y, (long)target->style);
  const HWND hwnd = target->handle, topHandle = top->handle;
  UINT message = WM_MOUSEMOVE;
  if (e.kind == z::display::EventKind::Wheel) {
    HWND focus = Inside(Find(q.focus), top) ? q.focus : topHandle;
    PostInput(q, focus, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys(e.modifiers)), static_cast<WORD>(e.delta * 120)),
              MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    return;
  }
  if (e.kind != z::display::EventKind::MouseMove) {
    message = ButtonMessage(e.button, down);
    if (down) message = MaybeDoubleClick(target, message, screen);
  }
  // A press activates its window, unless the pointer is captured (a drop-down
  // list) or the window declines.
  if (down && !captured && q.active != topHandle && !(top->exStyle & WS_EX_NOACTIVATE)) {
    PostTask(q, [topHandle, hwnd, message] {
      const LRESULT answer = SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                                          MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(message)));
      if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) Activate(topHandle, WA_CLICKACTIVE);
    });
  }
  PostTask(q, [hwnd, message] {
    if (IsWindow(hwnd)) SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(message)));
  });
  PostInput(q, hwnd, message, MouseKeys(e.modifiers), where);
}

void KeyEvent(Window* top, const z::display::Event& e) {
  const bool down = e.kind == z::display::EventKind::KeyDown;
  BYTE& state = Pointer().async[e.vk & 0xFF];
  const bool wasDown = (state & 0x80) != 0;
  state = down ? (state | 0x80) : (state & ~0x80);
  Queue& q = *top->queue;
  Window* focus = Find(q.focus);
  Window* target = Inside(focus, top) ? focus : top;
  if (Disabled(target)) return;
  const bool alt = (e.modifiers & z::display::kModAlt) != 0 || e.vk == VK_MENU || e.vk == VK_F10;
  const UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  DWORD flags = 1 | ((e.scanCode & 0xFF) << 16);
  if (alt) flags |= 1u << 29;
  if (down ? (wasDown || e.repeat) : true) flags |= 1u << 30;
  if (!down) flags |= 1u << 31;
  PostInput(q, target->handle, message, e.vk, static_cast<LPARAM>(flags),
            down ? std::u16string(e.text, static_cast<std::size_t>(e.textLength)) : std::u16string());
}

void Expose(Window* top, const RECT& area) {
  if (!top->store) return;
  MarkDirty(top, area);
  PresentDirty(top);
}

void Configure(Window* top, const RECT& bounds) {
  const RECT old = top->rect;
  if (EqualRect(&old, &bounds)) return;
  const bool sized = old.right - old.left != bounds.right - bounds.left || old.bottom - old.top != bounds.bottom - bounds.top;
  top->rect = bounds;
  const HWND hwnd = top->handle;
  if (sized) ResizeStore(top);
  PostTask(*top->queue, [hwnd, sized] {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) return;
    if (sized) InvalidateRect(hwnd, nullptr, TRUE);
    WINDOWPOS pos{hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  static_cast<UINT>(SWP_NOZORDER | SWP_NOACTIVATE | (sized ? 0 : SWP_NOSIZE))};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  });
}

void HostFocus(Window* top, bool in) {
  const HWND hwnd = top->handle;
  const z::display::NativeWindow native = top->native;
  PostTask(*top->queue, [hwnd, native, in] {
    // Focus events arrive late; only the state the host has now counts.
    const bool active = Display().GetActiveNativeWindow() == native;
    if (in && active) Activate(hwnd, WA_ACTIVE);
    if (!in && !active) Deactivate(hwnd);
  });
}

}  // namespace

void HandleDisplayEvent(const z::display::Event& e) {
  Guard hold(Lock());
  Window* top = TopOfNative(e.window);
  if (!top) return;
  switch (e.kind) {
    case z::display::EventKind::Exposed: Expose(top, e.area); break;
    case z::display::EventKind::Configure: Configure(top, e.area); break;
    case z::display::EventKind::Close:
      PostInput(*top->queue, top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case z::display::EventKind::Activated: HostFocus(top, true); break;
    case z::display::EventKind::Deactivated: HostFocus(top, false); break;
    case z::display::EventKind::MouseMove:
    case z::display::EventKind::ButtonDown:
    case z::display::EventKind::ButtonUp:
    case z::display::EventKind::Wheel: PointerEvent(top, e); break;
    case z::display::EventKind::KeyDown:
    case z::display::EventKind::KeyUp: KeyEvent(top, e); break;
  }
}

POINT CursorScreenPos() { return Pointer().position; }

void NoteInputRetrieved(Queue& q, const QueuedMessage& m) {
  const UINT message = m.msg.message;
  auto press = [&q](UINT vk, bool down) {
    BYTE& k = q.keys[vk & 0xFF];
    k = down ? static_cast<BYTE>(0x80 | ((k & 1) ^ 1)) : static_cast<BYTE>(k & ~0x80);
  };
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(static_cast<UINT>(m.msg.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: press(static_cast<UINT>(m.msg.wParam), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: press(VK_MBUTTON, false); break;
    default: break;
  }
}

}  // namespace z::user

using namespace z::user;

namespace {

// The left and right keys answer for the generic one.
UINT Generic(int vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return static_cast<UINT>(vk) & 0xFF;
  }
}

SHORT StateWord(BYTE state) { return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 1)); }

}  // namespace

SHORT GetKeyState(int virtualKey) {
  Guard hold(Lock());
  return StateWord(CurrentQueue()->keys[Generic(virtualKey)]);
}

SHORT GetAsyncKeyState(int virtualKey) {
  Guard hold(Lock());
  return static_cast<SHORT>(StateWord(Pointer().async[Generic(virtualKey)]) & 0x8000);
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  Guard hold(Lock());
  *point = CursorScreenPos();
  return TRUE;
}
