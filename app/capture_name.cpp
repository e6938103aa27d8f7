#include "app/capture_name.h"

#include <string>
#include <string_view>

#include "app/capture_settings.h"
#include "app/file_facts.h"
#include "platform/kernel/kernel.h"
#include "shell/regkey.h"
#include "shell/known_folders.h"

int CaptureCounter = 0;

namespace {
constexpr int kLastCaptureNumber = 8192;
constexpr size_t kFormatChars = 8;
// Every extension the tool writes; a number is free only when none is taken.
constexpr std::u16string_view kProbedExtensions[] = {u"bmp", u"jpg", u"png"};

bool IsProbed(const std::u16string& extension) {
  for (auto probed : kProbedExtensions) {
    if (lstrcmpiW(std::u16string(probed).c_str(), extension.c_str()) == 0) return true;
  }
  return false;
}

// A number is taken when a capture of any format, or of the last used one, has it.
bool NumberTaken(const std::u16string& stem, const std::u16string& last_format) {
  for (auto extension : kProbedExtensions) {
    if (PathExists((stem + std::u16string(extension)).c_str())) return true;
  }
  return !IsProbed(last_format) && PathExists((stem + last_format).c_str());
}

// "ScreenNNN.": at least three digits.
std::u16string NumberedStem(const std::u16string& base, int number) {
  WCHAR digits[16];
  wsprintfW(digits, u"%03d.", number);
  return base + digits;
}

void ReadStoredFormat(RegKey& settings, std::u16string* format) {
  WCHAR stored[kFormatChars];
  if (settings.GetString(kLastFormatValue, stored, kFormatChars)) *format = stored;
}

// The settings that steer naming; each keeps its default when it cannot be read.
void ReadNamingSettings(std::u16string* folder, std::u16string* format, DWORD* quality) {
  RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
  if (!settings.Open(nullptr, false)) return;
  WCHAR stored_folder[MAX_PATH];
  if (settings.GetString(kLastFolderValue, stored_folder, MAX_PATH) &&
      PathExists(stored_folder)) {
    *folder = stored_folder;
  }
  ReadStoredFormat(settings, format);
  settings.GetDword(kLastQualityValue, quality);
}
}  // namespace

void GetDefaultCaptureFolder(LPWSTR path) {
  GetSpecialFolder(CSIDL_PERSONAL, path);
  std::u16string folder(path);
  folder += u"\\Captures";
  lstrcpynW(path, folder.c_str(), MAX_PATH);
}

std::u16string ProposedCaptureFormat() {
  std::u16string format = kDefaultLastFormat;
  RegKey settings(kCaptureSettingsKey, HKEY_LOCAL_MACHINE);
  if (settings.Open(nullptr, false)) ReadStoredFormat(settings, &format);
  return format;
}

bool MakeCaptureFileName(LPWSTR path, DWORD* quality) {
  WCHAR default_folder[MAX_PATH];
  GetDefaultCaptureFolder(default_folder);
  std::u16string folder = default_folder;
  std::u16string format = kDefaultLastFormat;
  ReadNamingSettings(&folder, &format, quality);
  if (!PathExists(folder.c_str())) CreateDirectoryW(folder.c_str(), nullptr);

  // The root folder already ends in a backslash.
  const std::u16string base = folder + (folder.ends_with(u'\\') ? u"Screen" : u"\\Screen");
  std::u16string stem;
  bool free = false;
  while (!free && CaptureCounter < kLastCaptureNumber) {
    stem = NumberedStem(base, ++CaptureCounter);
    free = !NumberTaken(stem, format);
  }
  lstrcpynW(path, (stem + format).c_str(), MAX_PATH);
  return free;
}
