// Searching folders: "folder\pattern" where the pattern's '*' and '?' match
// without regard to case ("*.*" matches every name). "." and ".." are never
// returned; entries come in file-system order. A listing of "\" includes the
// "Windows" mount.
#pragma once

#include "platform/kernel/handles.h"
#include "platform/kernel/types.h"

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches,
// ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

// Does name match patterns? They may list several patterns separated by ';'
// ("*.2bp;*.bmp"); leading blanks of each pattern are skipped.
BOOL PathMatchSpecW(LPCWSTR name, LPCWSTR patterns);
