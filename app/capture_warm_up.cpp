#include "app/capture_warm_up.h"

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

CaptureWarmUp::CaptureWarmUp() : worker_(WarmUp) {}

CaptureWarmUp::~CaptureWarmUp() { worker_.join(); }
