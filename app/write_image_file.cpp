#include <string>

#include "app/file_facts.h"
#include "app/replace_file.h"
#include "app/save_capture.h"
#include "app/wait_cursor.h"
#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "io/file_stream.h"
#include "platform/kernel/kernel.h"

namespace {
// The target with its extension replaced by ".tmp" (a '.' in a folder's name does not count).
std::u16string TemporaryNameFor(LPCWSTR path) {
  std::u16string name(path);
  const auto dot = name.find_last_of(u'.');
  const auto slash = name.find_last_of(u'\\');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) name.erase(dot);
  return name + u".tmp";
}

// Saves into an open file: on success the file is cut where the picture
// ends (an older, longer file leaves no tail) and flushed to the disk.
ImgError SaveIntoFile(HANDLE file, LPCWSTR target, Image* image, DWORD quality) {
  ImgStream* stream = nullptr;
  if (OpenHandleStream(&stream, file) != 0) return IMGERR_CREATE_FAILED;
  ImgError code = image->SaveStream(stream, target, nullptr, static_cast<int>(quality));
  if (code == IMGERR_OK && (!CutStreamAtPosition(stream) || !FlushFileBuffers(file))) code = IMGERR_WRITE_FAILED;
  stream->Destroy();
  return code;
}

// Writes the file (through the temporary name when the target exists) and
// puts it in place; nothing but the target is left behind.
ImgError WriteAndReplace(LPCWSTR path, Image* image, DWORD quality) {
  const std::u16string temporary = PathExists(path) ? TemporaryNameFor(path) : std::u16string();
  LPCWSTR written = temporary.empty() ? path : temporary.c_str();
  HANDLE file = CreateFileW(written, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return IMGERR_CREATE_FAILED;
  ImgError code = SaveIntoFile(file, path, image, quality);
  CloseHandle(file);
  // A temporary file that cannot take the target's place must not pass for a saved picture.
  if (code == IMGERR_OK && !temporary.empty() && !ReplaceFile(written, path)) code = IMGERR_WRITE_FAILED;
  if (code != IMGERR_OK) {
    const DWORD reason = GetLastError();
    DeleteFileW(written);
    SetLastError(reason);
  }
  return code;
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
