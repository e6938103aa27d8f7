// Starting the maker's updater "ZUpdate.exe" beside the program.
#pragma once

#include <string>

#include "platform/kernel/types.h"

// The updater's parameters: -app="<application>" -file="<file>"
// -version=<version>, however long the texts are.
std::u16string UpdaterParameters(LPCWSTR application, LPCWSTR file, LPCWSTR version);

// The shell's result of starting the updater for file; 0 when a text is
// missing, the file does not exist or there is no updater beside the
// program.
BOOL LaunchUpdater(LPCWSTR application, LPCWSTR file, LPCWSTR version);
