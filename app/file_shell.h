// The program's side of the file-shell library: loaded by name from the
// program's folder on first use and kept for the rest of the run.
#pragma once

#include "companions/fileshell/api/file_shell_api.h"

// 0 when the library or its export is missing.
BOOL ShellGetSaveFileName(LPOPENFILENAMEW request);
// Leaves "" when the library or its export is missing.
void ShellGetErrorString(DWORD code, LPWSTR buffer, int capacity);
