// Special folders (SHGetSpecialFolderPath). The personal folders are the
// desktop's XDG user folders, read the way xdg-user-dir reads them:
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs) with "$HOME/..."
// or absolute values; an entry that is missing gives the usual ~/Documents,
// ~/Pictures, ... The handheld's own folders (programs, start menu,
// favourites, start-up, network) have no counterpart here and give FALSE.
#pragma once

#include "platform/kernel/types.h"

constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_STARTMENU = 0x000B;
constexpr int CSIDL_MYMUSIC = 0x000D;
constexpr int CSIDL_MYVIDEO = 0x000E;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_NETWORK = 0x0012;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_MYPICTURES = 0x0027;

// Writes the folder's device path into `path` (MAX_PATH characters). With
// `create` a missing folder is made (with its parents). FALSE, with `path`
// emptied, for a folder this host does not have or a path that does not fit.
// The owner window is not used.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);
