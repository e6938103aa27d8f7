// String resources and message boxes built from them.
#pragma once

#include "platform/kernel/types.h"

// String ids of the program's own texts.
constexpr UINT IDS_APP_TITLE = 101;
constexpr UINT IDS_SAVED_VIEW_QUESTION = 21301;
constexpr UINT IDS_CAPTURE_FAILED = 21304;
// The caption ShowMessage falls back to; the program has no such string.
// Boxes of failed saves carry the program's title instead.
constexpr UINT IDS_ERROR_CAPTION = 778;

// Loads string id (at most capacity - 1 characters; "" when missing) from the
// instance, AppInstance() when none. Without a buffer a process-wide one of
// 256 characters is used and overwritten by the next such call.
LPWSTR LoadResString(UINT id, HINSTANCE instance = nullptr, LPWSTR buffer = nullptr, int capacity = 0);

// A message box: the text string is a format for the further arguments; the
// caption is string 778 when caption_id is 0, and "ERROR" when missing or empty.
int ShowMessage(HWND owner, HINSTANCE instance, UINT flags, UINT caption_id, UINT text_id, ...);

// The window that owns every message box of the tool.
HWND ForegroundWindow();
