// Texts for the image error codes the program's own string table lacks. A
// failed open, create, read or write also tells why, from the platform's
// last error, so the user can act on it.
#include <string>

#include "companions/fileshell/api/file_shell_api.h"
#include "imaging/core/img_error_text.h"
#include "platform/kernel/kernel.h"

namespace {
LPCWSTR ReasonOf(DWORD error) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return u"the folder does not exist";
    case ERROR_ACCESS_DENIED:
      return u"permission denied";
    case ERROR_WRITE_PROTECT:
      return u"the disk is read-only";
    case ERROR_DISK_FULL:
      return u"the disk is full";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return u"the name is not valid";
    case ERROR_FILENAME_EXCED_RANGE:
      return u"the name is too long";
    case ERROR_SHARING_VIOLATION:
      return u"the file is in use";
    default:
      return nullptr;
  }
}

bool FailsOnTheFile(ImgError code) {
  return code == IMGERR_OPEN_FAILED || code == IMGERR_CREATE_FAILED || code == IMGERR_READ_FAILED ||
         code == IMGERR_WRITE_FAILED;
}
}  // namespace

ZSHELL_EXPORT BOOL ZShellGetErrorString(DWORD code, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  const auto error = static_cast<ImgError>(code);
  LPCWSTR reason = FailsOnTheFile(error) ? ReasonOf(GetLastError()) : nullptr;
  std::u16string text = DescribeImgError(error);
  if (reason && text.ends_with(u'.')) {
    text.pop_back();
    text = text + u": " + reason + u".";
  }
  lstrcpynW(buffer, text.c_str(), capacity);
  return 1;
}
