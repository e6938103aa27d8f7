/*
 * Answers two questions about the hardware by asking the system, with a fallback for the model and
 * a remembered answer for the processor.
 */
#include "shell/device_info.h"

#include "platform/kernel/kernel.h"

namespace {

constexpr UINT kModelBytes = 64;
using ModelIdFn = BOOL (*)(LPWSTR out);

// -1 means not asked yet; afterwards 0 or 1.
LONG pxaAnswer = -1;

bool AskDeviceLibrary(LPWSTR out) {
  HMODULE library = LoadLibraryW(u"iPAQUtil.dll");
  if (!library) return false;
  auto modelId = reinterpret_cast<ModelIdFn>(GetProcAddress(library, "iPAQGetModelID"));
  // Success with an empty text does not count as an answer. The call has to finish before the
  // library is freed.
  const bool answered = modelId && modelId(out) && out[0];
  FreeLibrary(library);
  return answered;
}

}  // namespace

void GetDeviceModel(LPWSTR out) {
  out[0] = 0;
  if (AskDeviceLibrary(out)) return;
  // The library may have written something before it failed.
  out[0] = 0;
  SystemParametersInfoW(SPI_GETOEMINFO, kModelBytes, out, 0);
}

BOOL IsPxaProcessor() {
  if (pxaAnswer < 0) {
    PROCESSOR_INFO info{};
    DWORD returned = 0;
    const bool known = KernelIoControl(IOCTL_PROCESSOR_INFORMATION, nullptr, 0, &info, sizeof info, &returned);
    // A failed query is remembered as 0 and not repeated.
    pxaAnswer = known && StrStrIW(info.szProcessorName, u"PXA") ? 1 : 0;
  }
  return pxaAnswer;
}
