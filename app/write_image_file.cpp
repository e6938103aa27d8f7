#include "app/save_capture.h"
#include "app/wait_cursor.h"
#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "platform/kernel/kernel.h"

namespace {
// The library writes a new file beside the target and renames it into place
// once it is whole and on the disk, for a new name as for an existing one.
ImgError WriteAndReplace(LPCWSTR path, Image* image, DWORD quality) {
  const ImgError code = image->SaveFile(path, nullptr, static_cast<int>(quality));
  // What the library cannot open here is a file the tool could not create.
  return code == IMGERR_OPEN_FAILED ? IMGERR_CREATE_FAILED : code;
}
}  // namespace

ImgError WriteImageFile(LPCWSTR path, Image* image, DWORD quality) {
  const ImgFormatInfo* format = FindFormat(GetFormatTable(), path, 0);
  if (!format || !(format->caps & IMGCAP_WRITE)) return IMGERR_SAVE_UNSUPPORTED;
  DWORD reason = 0;
  ImgError code;
  {
    WaitCursor wait;
    code = WriteAndReplace(path, image, quality);
    reason = GetLastError();
  }
  // The error text tells why from the last error.
  SetLastError(reason);
  return code;
}
