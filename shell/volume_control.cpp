/*
 * Opens a folder's volume as a device for the length of one control call and returns that call's
 * result.
 */
#include "shell/volume_control.h"

#include "platform/kernel/kernel.h"

namespace {
constexpr int kVolumePathChars = 128;
}

BOOL SendVolumeControl(LPCWSTR folder) {
  WCHAR volume[kVolumePathChars];
  // The folder comes without a leading backslash: "Card" gives "\Card\Vol:". A negative result
  // means the path did not fit.
  if (wnsprintfW(volume, kVolumePathChars, u"\\%s\\Vol:", folder) < 0) return 0;
  HANDLE device = CreateFileW(volume, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return 0;
  DWORD returned = 0;
  const BOOL result = DeviceIoControl(device, IOCTL_VOLUME_FLUSH, nullptr, 0, nullptr, 0, &returned, nullptr);
  CloseHandle(device);
  return result;
}
