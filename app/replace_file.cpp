/*
 * Puts source in place of target, trying a replacing move first and then a copy for files or a
 * separate route for folders.
 */
#include "app/replace_file.h"

#include "platform/kernel/kernel.h"

namespace {
bool IsFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL ReplaceWithFolder(LPCWSTR source, LPCWSTR target) {
  const DWORD target_attributes = GetFileAttributesW(target);
  // Equal names are left out so that the source itself is not deleted.
  if (target_attributes != INVALID_FILE_ATTRIBUTES && !IsFolder(target_attributes) &&
      lstrcmpiW(source, target) != 0) {
    DeleteFileW(target);
  }
  if (MoveFileW(source, target)) return 1;
  if (!CreateDirectoryW(target, nullptr)) return 0;
  RemoveDirectoryW(source);
  return 1;
}
}  // namespace

BOOL ReplaceFile(LPCWSTR source, LPCWSTR target) {
  if (MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING)) return 1;
  if (IsFolder(GetFileAttributesW(source))) return ReplaceWithFolder(source, target);
  if (!CopyFileW(source, target, FALSE)) return 0;
  // Deleted after a successful copy, so a failed one leaves the source intact.
  DeleteFileW(source);
  return 1;
}
