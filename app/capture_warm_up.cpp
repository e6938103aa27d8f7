#include "app/capture_warm_up.h"

#include <system_error>

#include "app/capture_name.h"
#include "imaging/formats/img_format_registry.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {
// Saving shows the wait cursor, and its first showing reads the cursor
// theme. No window of ours is left on the screen now, so nothing changes.
void LoadWaitCursor() { SetCursor(SetCursor(LoadCursorW(nullptr, IDC_WAIT))); }

// What CaptureScreen and the save use first: a 24-bit copy of the screen,
// the proposed format's codec and the wait cursor.
void WarmUp() {
  PrepareScreenCopy(24);
  LoadFormatModule(ProposedCaptureFormat().c_str());
  LoadWaitCursor();
}
}  // namespace

CaptureWarmUp::CaptureWarmUp() {
  try {
    worker_ = std::thread(WarmUp);
  } catch (const std::system_error&) {
    // Without a thread the capture does this work itself, after the waits.
  }
}

CaptureWarmUp::~CaptureWarmUp() {
  if (worker_.joinable()) worker_.join();
}
