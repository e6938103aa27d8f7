// Modules: the program and the shared modules (ELF shared objects named as
// the system names them, "ZImgPng.dll"). A module handle (HMODULE =
// HINSTANCE) is the address where the module is mapped, so the handle of a
// module is the same however it was obtained.
#pragma once

#include "platform/kernel/types.h"

// A generic function pointer: cast it to the export's real type (a cast from
// void (*)() raises no -Wcast-function-type warning).
using FARPROC = void (*)();

// A path with a separator is a device path; a bare name is looked up in the
// program's folder only (never the current directory or the host's search
// path). Loads with RTLD_NOW | RTLD_LOCAL; counted, each load needs its
// FreeLibrary. Null with ERROR_MOD_NOT_FOUND when missing.
HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);

// An export by name; null with ERROR_PROC_NOT_FOUND when missing. A name
// given as MAKEINTRESOURCE(n) asks for ordinal n, which a module provides by
// exporting the symbol "ZOrdinal<n>" (ELF has no ordinals).
FARPROC GetProcAddressW(HMODULE module, LPCWSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);

// Null: the program. Otherwise a loaded module by file name (without regard
// to case) or by device path.
HMODULE GetModuleHandleW(LPCWSTR name);
// The device path of a module (null: the program). Returns the length
// copied; a path that does not fit is cut, terminated, and
// ERROR_INSUFFICIENT_BUFFER set.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR path, DWORD size);

namespace z {

// The handle of the module that contains the given address (null if none).
HMODULE ModuleFromAddress(const void* address);

}  // namespace z
