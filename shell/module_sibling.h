// Files that lie beside a module of the program.
#pragma once

#include "platform/kernel/types.h"

// The module file name of instance (the program's own when null) with its
// last component replaced by fileName, into out (MAX_PATH characters).
// 0, and out empty, when that cannot be had.
BOOL GetModuleSiblingPath(LPWSTR out, LPCWSTR fileName, HINSTANCE instance);
