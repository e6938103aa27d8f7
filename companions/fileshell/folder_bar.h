// The "ZShellFolderBar" window class: shows the current folder (its window
// text); a tap opens the folder chooser and, after a pick, the bar shows
// the new folder and tells its parent (WM_COMMAND, FBN_FOLDERCHANGED).
#pragma once

#include "platform/kernel/types.h"

// Registers the class once for the process; false when that fails.
bool RegisterFolderBar();
