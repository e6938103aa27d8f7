// Proposing the name of a capture file: the next free "ScreenNNN" in the last
// used folder, with the last used format's extension.
#pragma once

#include <string>

#include "platform/kernel/types.h"

// Raised for every number tried and never reset, so a later naming in the
// same run starts after the last number tried.
extern int CaptureCounter;

// The documents folder followed by "\Captures".
void GetDefaultCaptureFolder(LPWSTR path);

// The extension the proposal will carry: the last used format, else "png".
std::u16string ProposedCaptureFormat();

// Fills the 260-character path with the proposal and updates the quality
// from the settings. False when every number up to the limit is taken; the
// path then names a file that exists.
bool MakeCaptureFileName(LPWSTR path, DWORD* quality);
