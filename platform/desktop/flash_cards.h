// Storage cards (the note library's FindFirstFlashCard / FindNextFlashCard):
// the removable media mounted for the user, read from /proc/mounts: every
// mount point directly below /media/<user>, /run/media/<user> or /mnt. Each
// entry is a directory with FILE_ATTRIBUTE_TEMPORARY (0x100); its cFileName
// is the card's device path without the leading backslash
// ("media\ann\CARD"), so "\" + name is the card's folder. The search is a
// snapshot taken by FindFirstFlashCard and is closed with FindClose.
#pragma once

#include <string>

#include "platform/kernel/types.h"

// INVALID_HANDLE_VALUE with ERROR_NO_MORE_FILES when no card is mounted.
HANDLE FindFirstFlashCard(LPWIN32_FIND_DATAW data);
// FALSE with ERROR_NO_MORE_FILES after the last card.
BOOL FindNextFlashCard(HANDLE search, LPWIN32_FIND_DATAW data);

namespace z {

// Reads the mount table from `path` instead of /proc/mounts (tests); an
// empty path restores /proc/mounts.
void SetMountTableFile(std::string path);

}  // namespace z
