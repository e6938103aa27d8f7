// Texts for the image error codes the program's own string table lacks. A
// failed open, create, read or write also tells why, from the platform's
// last error, so the user can act on it.
#include "companions/fileshell/api/file_shell_api.h"
#include "imaging/core/img_error_text.h"
#include "platform/kernel/kernel.h"

ZSHELL_EXPORT BOOL ZShellGetErrorString(DWORD code, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const std::u16string text = DescribeImgErrorWithReason(static_cast<ImgError>(code), GetLastError());
  lstrcpynW(buffer, text.c_str(), capacity);
  return 1;
}
