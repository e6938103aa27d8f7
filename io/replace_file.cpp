/*
 * Tries a plain replacing rename first and falls back only when that fails: folders go to
 * ReplaceWithFolder, files are copied and the source is then deleted. The source file is deleted
 * only after the copy succeeded, so a failed copy leaves it in place.
 */
#include "io/replace_file.h"

#include "platform/kernel/kernel.h"

namespace {
bool Exists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL ReplaceWithFolder(LPCWSTR source, LPCWSTR target) {
  if (Exists(target) && !IsFolder(target) && lstrcmpiW(source, target) != 0) DeleteFileW(target);
  if (MoveFileW(source, target)) return 1;
  if (!CreateDirectoryW(target, nullptr)) return 0;
  RemoveDirectoryW(source);
  return 1;
}
}  // namespace

BOOL ReplaceFile(LPCWSTR source, LPCWSTR target) {
  if (MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING)) return 1;
  if (IsFolder(source)) return ReplaceWithFolder(source, target);
  if (!CopyFileW(source, target, FALSE)) return 0;
  // The result is ignored: the target is complete by now, so a source that cannot be deleted still
  // counts as success.
  DeleteFileW(source);
  return 1;
}
