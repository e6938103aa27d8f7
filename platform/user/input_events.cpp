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

// Pointer() hands out one record for the whole process, whichever queue is involved; the helpers
// here take no lock of their own and rely on the caller's.
struct PointerState {
  POINT position{0, 0};
  // Indexed by virtual key; 0x80 is set from the arrival of a press to that of its release, ahead
  // of the queue's own keys table.
  BYTE async[256] = {};
  // The last button press, for double clicks.
  HWND lastHwnd = nullptr;
  UINT lastMessage = 0;
  DWORD lastTime = 0;
  POINT lastPoint{0, 0};
};

PointerState& Pointer() {
  // Never deleted, so it stays valid while other statics are torn down at exit.
  static auto* state = new PointerState;
  return *state;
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
  // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const bool twice = p.lastHwnd == target->handle && p.lastMessage == message && now - p.lastTime <= kDoubleClickMs &&
                     std::abs(screen.x - p.lastPoint.x) <= kDoubleClickDistance &&
                     std::abs(screen.y - p.lastPoint.y) <= kDoubleClickDistance;
  if (twice && (target->cls->wc.style & CS_DBLCLKS)) {
    // Forgetting the press makes a third quick one start over as a single click.
    p.lastHwnd = nullptr;
    return message + 2;  // WM_xBUTTONDBLCLK
  }
  p.lastHwnd = target->handle;
  p.lastMessage = message;
  p.lastTime = now;
  p.lastPoint = screen;
  return message;
}

void PostMessageToQueue(Queue& q, HWND hwnd, UINT message, WPARAM wParam) {
  QueuedMessage m;
  m.msg = MSG{hwnd, message, wParam, 0, GetTickCount(), Pointer().position};
  Enqueue(q, std::move(m));
}

// For work that sends messages: the callers hold the lock, so it is queued as a task instead of
// being run on the spot.
void PostTask(Queue& q, std::function<void()> task) {
  QueuedMessage m;
  m.task = std::move(task);
  Enqueue(q, std::move(m));
}

// Raw input waits in the queue of the window's thread; moves not read yet
// are replaced by the newest one.
void PostRaw(Queue& q, const z::display::Event& e) {
  if (e.kind == z::display::EventKind::MouseMove && !q.posted.empty()) {
    // Only the newest entry is considered, so a move is never merged across a button or key event
    // and the order holds. An entry already routed has no input left and is not touched.
    QueuedMessage& back = q.posted.back();
    if (back.input && back.input->kind == z::display::EventKind::MouseMove && back.input->window == e.window) {
      back.input = e;
      Wake(q);
      return;
    }
  }
  QueuedMessage m;
  m.input = e;
  m.msg.time = GetTickCount();
  m.msg.pt = Pointer().position;
  Enqueue(q, std::move(m));
}

void NoteAsync(const z::display::Event& e, Window* top) {
  PointerState& p = Pointer();
  switch (e.kind) {
    case z::display::EventKind::MouseMove:
    // Events are relative to the top-level window: (10, 20) in one placed at (100, 50) is (110,
    // 70) on screen.
    case z::display::EventKind::Wheel: p.position = POINT{top->rect.left + e.x, top->rect.top + e.y}; break;
    case z::display::EventKind::ButtonDown:
    case z::display::EventKind::ButtonUp: {
      p.position = POINT{top->rect.left + e.x, top->rect.top + e.y};
      BYTE& state = p.async[ButtonVk(e.button)];
      state = e.kind == z::display::EventKind::ButtonDown ? (state | 0x80) : (state & ~0x80);
      break;
    }
    case z::display::EventKind::KeyDown: p.async[e.vk & 0xFF] |= 0x80; break;
    case z::display::EventKind::KeyUp: p.async[e.vk & 0xFF] &= ~0x80; break;
    default: break;
  }
}

// What a routed pointer press still has to do on the window's thread.
struct AfterPointer {
  HWND top = nullptr;
  HWND target = nullptr;
  UINT message = 0;
  bool activate = false;
};

// The pointer message for the window under the pointer, or the capture
// (lock held); false when nobody takes it.
bool RoutePointer(Queue& q, Window* top, const z::display::Event& e, QueuedMessage* m, AfterPointer* after) {
  const POINT screen{top->rect.left + e.x, top->rect.top + e.y};
  // A capture handle whose window is gone finds nothing, and normal hit testing applies. A live
  // capture skips the disabled checks.
  Window* target = Find(q.capture);
  const bool captured = target != nullptr;
  if (!captured) {
    if (Disabled(top)) return false;
    target = ChildAtPoint(top, POINT{e.x, e.y});
    if (Disabled(target)) return false;
  }
  if (e.kind == z::display::EventKind::Wheel) {
    Window* focus = Find(q.focus);
    // The wheel follows the focus, not the window under the pointer, and falls back to the
    // top-level window. *after stays empty, so FinishPointer does nothing for it.
    m->msg.hwnd = Inside(focus, top) ? focus->handle : top->handle;
    m->msg.message = WM_MOUSEWHEEL;
    // One notch is 120: a delta of -1 gives -120, stored as 0xFF88 in the high word.
    m->msg.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys(e.modifiers)), static_cast<WORD>(e.delta * 120));
    m->msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    return true;
  }
  const bool down = e.kind == z::display::EventKind::ButtonDown;
  UINT message = WM_MOUSEMOVE;
  if (e.kind != z::display::EventKind::MouseMove) {
    message = ButtonMessage(e.button, down);
    if (down) message = MaybeDoubleClick(target, message, screen);
  }
  const POINT origin = ClientOrigin(target);
  m->msg.hwnd = target->handle;
  m->msg.message = message;
  m->msg.wParam = MouseKeys(e.modifiers);
  // Client coordinates, unlike the wheel's. Under capture they can be negative: -5 is kept as
  // 0xFFFB, which a receiver must read as signed.
  m->msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y));
  m->msg.pt = screen;
  // A press activates its window, unless the pointer is captured (a drop-down
  // list) or the window declines.
  *after = AfterPointer{top->handle, target->handle, message,
                        down && !captured && q.active != top->handle && !(top->exStyle & WS_EX_NOACTIVATE)};
  return true;
}

// Sends messages, so it must run without the lock. Activation is settled before WM_SETCURSOR goes
// out, and a handler may destroy the target on the way, hence the check before that last message.
void FinishPointer(const AfterPointer& a) {
  if (!a.target) return;
  const LPARAM hit = MAKELPARAM(static_cast<WORD>(HTCLIENT), static_cast<WORD>(a.message));
  if (a.activate) {
    const LRESULT answer = SendMessageW(a.target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(a.top), hit);
    if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT) Activate(a.top, WA_CLICKACTIVE);
  }
  if (IsWindow(a.target)) SendMessageW(a.target, WM_SETCURSOR, reinterpret_cast<WPARAM>(a.target), hit);
}

// The key message for the focus (or the active window) of that moment (lock held).
bool RouteKey(Queue& q, Window* top, const z::display::Event& e, QueuedMessage* m) {
  Window* focus = Find(q.focus);
  Window* target = Inside(focus, top) ? focus : top;
  if (Disabled(target)) return false;
  const bool down = e.kind == z::display::EventKind::KeyDown;
  const bool alt = (e.modifiers & z::display::kModAlt) != 0 || e.vk == VK_MENU || e.vk == VK_F10;
  // Repeat count 1 and the scan code; below, bit 29 marks Alt, bit 30 a key that was already down
  // and bit 31 a release. Releasing scan code 0x1E without Alt gives 0xC01E0001.
  DWORD flags = 1 | ((e.scanCode & 0xFF) << 16);
  if (alt) flags |= 1u << 29;
  if (!down || e.repeat || (q.keys[e.vk & 0xFF] & 0x80)) flags |= 1u << 30;
  if (!down) flags |= 1u << 31;
  m->msg.hwnd = target->handle;
  m->msg.message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
  m->msg.wParam = e.vk;
  m->msg.lParam = static_cast<LPARAM>(flags);
  if (down) m->chars.assign(e.text, static_cast<std::size_t>(e.textLength));
  return true;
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
  // Stored at once, so pointer events that follow are converted with the new origin; the window
  // hears of it later, from the task.
  top->rect = bounds;
  const HWND hwnd = top->handle;
  if (sized) ResizeStore(top);
  // The task holds the handle, not the pointer, because the window may be gone when it runs;
  // GetWindowRect then fails. Reading the bounds afresh makes it report the latest ones if several
  // changes are waiting.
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
    // If the host has already taken activation away again, a waiting gain is dropped; the same
    // holds for a loss that has been reversed.
    if (in && active) Activate(hwnd, WA_ACTIVE);
    if (!in && !active) Deactivate(hwnd);
  });
}

}  // namespace

// Holds the lock from start to end, so nothing on this path may send a message directly; it posts
// one or queues a task. Events whose native window has no top-level window here are dropped.
void HandleDisplayEvent(const z::display::Event& e) {
  Guard hold(Lock());
  Window* top = TopLevelOfNative(e.window);
  if (!top) return;
  switch (e.kind) {
    case z::display::EventKind::Exposed: Expose(top, e.area); break;
    case z::display::EventKind::Configure: Configure(top, e.area); break;
    case z::display::EventKind::Close:
      PostMessageToQueue(*top->queue, top->handle, WM_SYSCOMMAND, SC_CLOSE);
      break;
    case z::display::EventKind::Activated: HostFocus(top, true); break;
    case z::display::EventKind::Deactivated: HostFocus(top, false); break;
    case z::display::EventKind::MouseMove:
    case z::display::EventKind::ButtonDown:
    case z::display::EventKind::ButtonUp:
    case z::display::EventKind::Wheel:
    case z::display::EventKind::KeyDown:
    case z::display::EventKind::KeyUp:
      // NoteAsync goes first because PostRaw stamps the entry with the position it stores.
      NoteAsync(e, top);
      PostRaw(*top->queue, e);
      break;
  }
}

POINT CursorScreenPos() { return Pointer().position; }

// Turns the raw entry at index into a message in place, or erases it. The focus and capture of
// this moment decide, not those at the event's arrival. The guard comes in locked and is locked
// again on return, but may be released in between, so a caller must not rely on earlier references
// into the queue.
void RouteInput(Guard& guard, Queue& q, std::size_t index) {
  QueuedMessage& m = q.posted[index];
  const z::display::Event e = *m.input;
  m.input.reset();
  Window* top = TopLevelOfNative(e.window);
  AfterPointer after;
  const bool key = e.kind == z::display::EventKind::KeyDown || e.kind == z::display::EventKind::KeyUp;
  const bool routed = top && top->queue.get() == &q && (key ? RouteKey(q, top, e, &m) : RoutePointer(q, top, e, &m, &after));
  if (!routed) {
    q.posted.erase(q.posted.begin() + static_cast<std::ptrdiff_t>(index));
    return;
  }
  // Set before unlocking: m refers into the queue, which can change once the lock is released.
  m.fromDisplay = true;
  guard.unlock();
  FinishPointer(after);
  guard.lock();
}

void NoteInputRetrieved(Queue& q, const QueuedMessage& m) {
  const UINT message = m.msg.message;
  auto press = [&q](UINT vk, bool down) {
    BYTE& k = q.keys[vk & 0xFF];
    // Bit 0x80 means the key is down and the low bit flips with each press: from 0 a press gives
    // 0x81, its release 0x01, the next press 0x80 and its release 0.
    k = down ? static_cast<BYTE>(0x80 | ((k & 1) ^ 1)) : static_cast<BYTE>(k & ~0x80);
  };
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(static_cast<UINT>(m.msg.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: press(static_cast<UINT>(m.msg.wParam), false); break;
    case WM_LBUTTONDOWN:
    // A double click arrives in place of the second down message, so it must count as a press.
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
    // The mask keeps the index inside the 256-entry async table.
    default: return static_cast<UINT>(vk) & 0xFF;
  }
}

// 0x81 becomes 0xFF81: negative as a SHORT while the key is down, with the toggle bit kept at the
// bottom.
SHORT StateWord(BYTE state) { return static_cast<SHORT>(((state & 0x80) ? 0xFF80 : 0) | (state & 1)); }

}  // namespace

SHORT GetKeyState(int virtualKey) {
  Guard hold(Lock());
  return StateWord(CurrentQueue()->keys[Generic(virtualKey)]);
}

SHORT GetAsyncKeyState(int virtualKey) {
  Guard hold(Lock());
  // Only the down state is reported, as 0x8000 or 0.
  return static_cast<SHORT>(StateWord(Pointer().async[Generic(virtualKey)]) & 0x8000);
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  Guard hold(Lock());
  *point = CursorScreenPos();
  return TRUE;
}
