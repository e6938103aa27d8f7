/*
 * Takes a module's full path and swaps its last component for another file name.
 */
#include "shell/module_sibling.h"

#include "platform/kernel/kernel.h"
#include "shell/path_parts.h"

BOOL GetModuleSiblingPath(LPWSTR out, LPCWSTR fileName, HINSTANCE instance) {
  out[0] = 0;
  WCHAR module[MAX_PATH];
  const HMODULE owner = instance ? instance : GetModuleHandleW(nullptr);
  // A path without a backslash would come back from ReplaceFileName unchanged, naming the module
  // itself, so it is refused here.
  if (!GetModuleFileNameW(owner, module, MAX_PATH) || !StrChrW(module, u'\\')) return 0;
  return ReplaceFileName(out, module, fileName) != nullptr;
}
