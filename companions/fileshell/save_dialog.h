// The library's save dialog: the caller's template, name box 221, folder
// bar 222, type list 223 and location list 224, with the caller's hook.
#pragma once

#include <string>
#include <vector>

#include "companions/fileshell/api/file_shell_api.h"
#include "companions/fileshell/locations.h"

struct SaveDialogState {
  LPOPENFILENAMEW request = nullptr;
  std::u16string folder;
  std::vector<StorageLocation> locations;
};

INT_PTR SaveDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
