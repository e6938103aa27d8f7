// Saving a capture: the Save Picture As dialog unless "Save automatically"
// is on, the settings, the file written safely, and a message on failure.
#pragma once

#include <string>

#include "imaging/core/base/img_errors.h"
#include "platform/kernel/types.h"

class Image;

// 1 when the file was written; 0 when the user cancelled. A failure is
// reported and followed by the dialog, so the user can choose another
// place. The path may be changed by the dialog.
BOOL SaveCapture(LPWSTR path, Image* image, HWND parent, HINSTANCE instance, DWORD quality);

// "LastFolder", "LastFormat" and, for "jpg", "LastQuality".
void StoreCaptureSettings(LPCWSTR path, DWORD quality);

// Writes through a ".tmp" file when the target exists, so the old file
// survives a failed save; the written file ends where the picture ends and
// is on the disk before it replaces the target.
ImgError WriteImageFile(LPCWSTR path, Image* image, DWORD quality);

// The text of the box that reports a failed save: the code's text, and on
// a second line the file as the user knows it, so the folder that failed
// shows (with an automatic save above all). Its caption is the program's title.
std::u16string SaveErrorText(ImgError code, LPCWSTR path);

// The text for an image error code: the program's string table, else the
// file-shell library's. Returns the first character (0 for none).
WCHAR GetErrorText(ImgError code, LPWSTR buffer, int capacity);
