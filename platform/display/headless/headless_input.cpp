// Test input for the headless display.
#include "platform/display/headless/headless_input.h"

#include <atomic>

#include "platform/display/headless/headless_windows.h"

namespace z::display::headless {

namespace {

// Virtual-key codes of the modifier keys (the platform's VK_SHIFT, VK_CONTROL, VK_MENU).
constexpr UINT kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;

// Modifier bits outlive a single call: SendKey sets and clears them, and both senders copy them
// into their events. A click sent between KeyDown(0x10) and KeyUp(0x10) therefore carries
// kModShift.
std::atomic<UINT> modifiersHeld{0};
std::atomic<LONG> pointerX{0}, pointerY{0};

UINT ModifierOf(UINT vk) {
  return vk == kVkShift ? kModShift : vk == kVkControl ? kModControl : vk == kVkMenu ? kModAlt : 0;
}

bool SendPointer(EventKind kind, int x, int y, int button) {
  // The position is stored before the hit test, so GetPointerPosition reports this point even when
  // no window lies there and the call returns false.
  pointerX = x;
  pointerY = y;
  POINT client{};
  const NativeWindow window = WindowAt(POINT{x, y}, &client);
  if (!window) return false;
  Event e;
  e.kind = kind;
  e.window = window;
  e.x = client.x;
  e.y = client.y;
  e.button = button;
  e.modifiers = modifiersHeld;
  Deliver(e);
  return true;
}

void SendKey(EventKind kind, UINT vk, std::u16string_view text) {
  const NativeWindow window = KeyboardWindow();
  // The bits change before the window check, so they stay right when no window can take the key. A
  // modifier's own down event already carries its bit; its up event no longer does.
  if (kind == EventKind::KeyDown) modifiersHeld |= ModifierOf(vk);
  if (kind == EventKind::KeyUp) modifiersHeld &= ~ModifierOf(vk);
  if (!window) return;
  Event e;
  e.kind = kind;
  e.window = window;
  e.vk = vk;
  e.scanCode = vk;
  e.modifiers = modifiersHeld;
  // Text beyond the capacity of e.text is cut off.
  e.textLength = static_cast<int>(std::min<std::size_t>(text.size(), sizeof e.text / sizeof e.text[0]));
  for (int i = 0; i < e.textLength; ++i) e.text[i] = text[static_cast<std::size_t>(i)];
  Deliver(e);
}

// The key that types a character on a plain layout (0 when none does), and
// whether it needs Shift.
UINT KeyOf(char16_t c, bool* shift) {
  *shift = false;
  // Virtual-key codes of letters are their upper-case ASCII codes: 'c' gives 0x43.
  if (c >= u'a' && c <= u'z') return c - u'a' + 'A';
  if (c >= u'A' && c <= u'Z') {
    *shift = true;
    return c;
  }
  if (c >= u'0' && c <= u'9') return c;
  if (c == u' ') return 0x20;
  if (c == u'\r' || c == u'\n') return 0x0D;
  if (c == u'\t') return 0x09;
  return 0;
}

}  // namespace

bool GetPointerPosition(POINT* out) {
  *out = POINT{pointerX, pointerY};
  return true;
}

bool MoveMouse(int x, int y) { return SendPointer(EventKind::MouseMove, x, y, 0); }

bool MouseButton(int x, int y, bool down, int button) {
  // The window gets a move to the point before the button event. The result can be dropped, since
  // the next call repeats the hit test.
  SendPointer(EventKind::MouseMove, x, y, 0);
  return SendPointer(down ? EventKind::ButtonDown : EventKind::ButtonUp, x, y, button);
}

// A press that hits no window ends the click: no release is sent.
bool Click(int x, int y, int button) { return MouseButton(x, y, true, button) && MouseButton(x, y, false, button); }

void KeyDown(UINT vk, std::u16string_view text) { SendKey(EventKind::KeyDown, vk, text); }

void KeyUp(UINT vk) { SendKey(EventKind::KeyUp, vk, {}); }

void PressKey(UINT vk, UINT modifiers, std::u16string_view text) {
  const UINT held[] = {kVkShift, kVkControl, kVkMenu};
  for (UINT m : held) {
    if (modifiers & ModifierOf(m)) KeyDown(m);
  }
  KeyDown(vk, text);
  KeyUp(vk);
  // KeyUp clears the bit whoever set it, so a modifier already held by an earlier KeyDown is up
  // after this.
  for (UINT m : held) {
    if (modifiers & ModifierOf(m)) KeyUp(m);
  }
}

void TypeText(std::u16string_view text) {
  for (char16_t c : text) {
    bool shift = false;
    const UINT vk = KeyOf(c, &shift);
    // A character without a key still goes out, as vk 0 with its text.
    PressKey(vk, shift ? kModShift : 0, std::u16string_view(&c, 1));
  }
}

}  // namespace z::display::headless
