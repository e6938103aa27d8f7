/*
 * Calls two functions of a library that is loaded at the first call, so the program can also run
 * without it. Each wrapper keeps its looked-up pointer in a static.
 */
#include "app/file_shell.h"

#include "platform/kernel/kernel.h"

namespace {
HMODULE FileShell() {
  // A failed load is remembered as null too and is not tried again in this run.
  static HMODULE module = LoadLibraryW(kFileShellModule);
  return module;
}

template <typename Fn>
Fn Export(const char* name) {
  HMODULE module = FileShell();
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
}  // namespace

BOOL ShellGetSaveFileName(LPOPENFILENAMEW request) {
  static auto get_save_file_name = Export<ZShellGetSaveFileNameFn>(kGetSaveFileNameExport);
  return get_save_file_name ? get_save_file_name(request) : 0;
}

void ShellGetErrorString(DWORD code, LPWSTR buffer, int capacity) {
  if (capacity <= 0) return;
  buffer[0] = 0;
  // The library's own loading must not hide the reason of the failure being described.
  const DWORD reason = GetLastError();
  static auto get_error_string = Export<ZShellGetErrorStringFn>(kGetErrorStringExport);
  SetLastError(reason);
  if (get_error_string) get_error_string(code, buffer, capacity);
}
