/*
 * Answers questions about the platform version and screen size, and builds fonts from them. The
 * ClearType answers are worked out on first use and kept in file-level variables, where -1 means
 * not asked yet.
 */
#include "ui/display_info.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"


namespace {
int clear_type_answer = -1;
int clear_type_capable = -1;

constexpr int kVgaSide = 640;
// Builds below this number on versions before 4 predate ClearType.
constexpr DWORD kFirstClearTypeBuild = 10000;
}  // namespace

BOOL SupportsClearType() {
  if (clear_type_answer < 0) {
    DWORD major = 0, build = 0;
    // A failed query or a build of 0 counts as capable. Version 3 with build 9999 yields 0; build
    // 10000, or version 4 with any build, yields 1.
    const bool old = GetOsVersion(&major, nullptr, &build) && major < 4 && build != 0 && build < kFirstClearTypeBuild;
    clear_type_answer = old ? 0 : 1;
  }
  return clear_type_answer;
}

BOOL IsClearTypeCapable() {
  if (clear_type_capable < 0) clear_type_capable = SupportsClearType() ? 1 : 0;
  return clear_type_capable;
}

BOOL GetOsVersion(DWORD* major, DWORD* minor, DWORD* build) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return 0;
  if (major) *major = version.dwMajorVersion;
  if (minor) *minor = version.dwMinorVersion;
  if (build) *build = version.dwBuildNumber;
  return 1;
}

BOOL IsVgaScreen() {
  return GetSystemMetrics(SM_CXSCREEN) >= kVgaSide || GetSystemMetrics(SM_CYSCREEN) >= kVgaSide;
}

// Each call creates a new font, which the caller has to delete.
HFONT CreateAppFont(bool bold, int height, bool clear_type) {
  LOGFONTW font{};
  if (!GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font)) {
    // Cleared again so that nothing from the failed query remains beside the face name.
    font = LOGFONTW{};
    lstrcpyW(font.lfFaceName, u"Tahoma");
  }
  font.lfHeight = height * GetSystemMetrics(SM_CXBORDER);
  if (bold) font.lfWeight = FW_BOLD;
  if (clear_type && SupportsClearType()) font.lfQuality = CLEARTYPE_COMPAT_QUALITY;
  return CreateFontIndirectW(&font);
}
