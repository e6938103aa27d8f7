// Input for tests on the headless display: pointer and keys as a user would
// give them, delivered to the window manager like a real display's events.
// Messages arrive in the windows' queues; the test's message loop reads them.
#pragma once

#include <string_view>

#include "platform/display/driver.h"
#include "platform/kernel/types.h"

namespace z::display::headless {

// Pointer at a desktop point; false when no window of ours is there.
bool MoveMouse(int x, int y);
bool MouseButton(int x, int y, bool down, int button = 1);
bool Click(int x, int y, int button = 1);

// A key (a VK_ code) pressed and released in the active window, with the
// modifiers (kModShift, kModControl, kModAlt) held around it; `text` is what
// it types (empty: the key types nothing itself).
void PressKey(UINT vk, UINT modifiers = 0, std::u16string_view text = {});
void KeyDown(UINT vk, std::u16string_view text = {});
void KeyUp(UINT vk);
// Each character as the key that types it.
void TypeText(std::u16string_view text);

// The cursor the window manager shows.
PointerShape CurrentCursor();
// Where the last pointer input put the pointer (the driver's GetPointerPosition).
bool GetPointerPosition(POINT* out);

}  // namespace z::display::headless
