// The platform's help viewer, started on a topic of a help file.
#pragma once

#include "platform/kernel/types.h"

// Starts "PegHelp.exe file:<help file>#<topic>" ("Main_Contents" without a
// topic). Without a help file the current application's help file is used;
// 0 when there is none or the viewer does not start. Not waited for.
BOOL LaunchHelp(HWND owner, LPCWSTR help_file, LPCWSTR topic);

// The help file of the program's application object; none in the capture tool.
LPCWSTR CurrentAppHelpFile();
void SetCurrentAppHelpFile(LPCWSTR help_file);
