// What the tool asks of a path: whether it exists (its attributes can be
// read) and whether it is a folder.
#pragma once

#include "platform/kernel/files.h"

inline bool PathExists(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

inline bool IsFolder(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
