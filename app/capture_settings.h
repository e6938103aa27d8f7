// The capture tool's four settings: where they live, their names, the read
// buffers' sizes and the defaults kept when a value cannot be read.
#pragma once

#include "platform/kernel/registry.h"
#include "platform/kernel/types.h"

// Key below HKEY_LOCAL_MACHINE.
inline const HKEY kCaptureSettingsRoot = HKEY_LOCAL_MACHINE;
constexpr WCHAR kCaptureSettingsKey[] = u"Software\\Zerko\\Lumorax\\Capture";

// 32-bit, 0 or 1: "Save automatically".
constexpr WCHAR kAutoSaveValue[] = u"AutoSave";
// String: the folder of the last capture, "\" for the root.
constexpr WCHAR kLastFolderValue[] = u"LastFolder";
// String: the extension of the last capture, without the dot.
constexpr WCHAR kLastFormatValue[] = u"LastFormat";
// 32-bit: the last JPEG quality, written only for "jpg" captures.
constexpr WCHAR kLastQualityValue[] = u"LastQuality";

// Read buffers, in characters.
constexpr DWORD kLastFolderChars = MAX_PATH;
constexpr DWORD kLastFormatChars = 8;

constexpr DWORD kDefaultAutoSave = 0;
constexpr WCHAR kDefaultLastFormat[] = u"png";
constexpr DWORD kDefaultLastQuality = 95;
// The default folder is this sub-folder of the documents folder; it is also
// used when the stored folder no longer exists.
constexpr WCHAR kDefaultCaptureSubfolder[] = u"\\Captures";
