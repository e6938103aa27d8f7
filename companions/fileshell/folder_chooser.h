// The folder chooser the folder bar opens: it shows the folder it is in and
// lists ".." (which goes up), the sub-folders and the storage locations;
// Open or a double click chooses an entry, Here the folder shown.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

// Dialog and items of the library's own resources.
constexpr UINT IDD_CHOOSE_FOLDER = 100;
constexpr int IDC_FOLDER_LIST = 101;
constexpr int IDC_FOLDER_SHOWN = 102;
constexpr int IDC_FOLDER_HERE = 103;

struct FolderChoice {
  std::u16string label;
  std::u16string path;
};

// What the chooser lists for a folder, in order.
std::vector<FolderChoice> FolderChoices(const std::u16string& folder);

// True with *chosen set when the user picked an entry.
bool ChooseFolder(HWND owner, const std::u16string& folder, std::u16string* chosen);
