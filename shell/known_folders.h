// Paths of the shell's special folders, with fixed fallbacks for the folders
// the system relies on, and the name of the network folder.
#pragma once

#include "platform/kernel/types.h"
#include "platform/desktop/shell_folders.h"

// Fills the 260-character buffer; 0 (and "") for a folder the shell does not
// know and that has no fallback.
BOOL GetSpecialFolder(int folder_id, LPWSTR buffer);

// The network folder in the device's language ("\Network", "\Netzwerk"...),
// always beginning with a backslash; worked out once.
LPCWSTR GetNetworkFolderName();
