#include "app/capture_warm_up.h"

#include "app/capture_name.h"
#include "imaging/formats/img_format_registry.h"
#include "platform/gdi/gdi.h"

namespace {
// What CaptureScreen and the save use first: a 24-bit copy of the screen
// and the proposed format's codec.
void WarmUp() {
  PrepareScreenCopy(24);
  LoadFormatModule(ProposedCaptureFormat().c_str());
}
}  // namespace

CaptureWarmUp::CaptureWarmUp() : worker_(WarmUp) {}

CaptureWarmUp::~CaptureWarmUp() { worker_.join(); }
