/*
 * Empties the thread's message queue, either by dispatching what is pending or by dropping one
 * range of messages.
 */
#include "app/pump.h"

#include "platform/user/user.h"

namespace {
int pump_depth = 0;
constexpr int kMaxPumpDepth = 3;
constexpr UINT kFirstPointerMessage = 0x200;
constexpr UINT kLastPointerMessage = 0x20A;
}  // namespace

void PumpMessages() {
  if (pump_depth >= kMaxPumpDepth) return;
  ++pump_depth;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  --pump_depth;
}

void DiscardPointerMessages() {
  MSG message;
  // Removal is the whole effect, so the body stays empty.
  while (PeekMessageW(&message, nullptr, kFirstPointerMessage, kLastPointerMessage, PM_REMOVE)) {
  }
}
