// Paths of the shell's special folders, with fixed fallbacks for the folders
// the system relies on, and the name of the network folder.
#pragma once

#include "platform/kernel/types.h"

// Shell folder numbers that have a fallback.
constexpr int CSIDL_PROGRAMS = 2;
constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_FAVORITES = 6;
constexpr int CSIDL_STARTUP = 7;
constexpr int CSIDL_STARTMENU = 11;
constexpr int CSIDL_NETWORK_FOLDER = 18;

// Fills the 260-character buffer; 0 (and "") for a folder the shell does not
// know and that has no fallback.
BOOL GetSpecialFolder(int folder_id, LPWSTR buffer);

// The network folder in the device's language ("\Network", "\Netzwerk"...),
// always beginning with a backslash; worked out once.
LPCWSTR GetNetworkFolderName();
