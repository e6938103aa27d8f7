/*
 * Loads string resources and formats them into message boxes, with one static buffer serving
 * callers that bring none.
 */
#include "app/message_texts.h"

#include <cstdarg>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "ui/app_instance.h"

namespace {
constexpr int kSharedChars = 256;
constexpr int kMessageChars = 2048;
WCHAR shared_text[kSharedChars];
}  // namespace

LPWSTR LoadResString(UINT id, HINSTANCE instance, LPWSTR buffer, int capacity) {
  if (!buffer) {
    buffer = shared_text;
    capacity = kSharedChars;
  }
  if (capacity <= 0) return buffer;
  buffer[0] = 0;
  LoadStringW(instance ? instance : AppInstance(), id, buffer, capacity);
  return buffer;
}

int ShowMessage(HWND owner, HINSTANCE instance, UINT flags, UINT caption_id, UINT text_id, ...) {
  WCHAR text[kMessageChars];
  va_list args;
  va_start(args, text_id);
  // The text must be formatted into its own array before the caption is loaded, because both
  // strings pass through shared_text and the second load overwrites the first.
  wvnsprintfW(text, kMessageChars, LoadResString(text_id, instance), args);
  va_end(args);
  LPCWSTR caption = LoadResString(caption_id ? caption_id : IDS_ERROR_CAPTION, instance);
  if (!caption[0]) caption = u"ERROR";
  return MessageBoxW(owner, text, caption, flags);
}

HWND ForegroundWindow() { return GetForegroundWindow(); }
