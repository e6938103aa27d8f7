#include "tools/zimg/capture_output.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>

#include "app/capture_name.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int kMostNumbers = 100000;
const std::regex kNumbered("%0?([0-9]+)d");

std::string Numbered(const std::smatch& match) {
  const std::string prefix(match.prefix()), suffix(match.suffix());
  const int width = std::stoi(match[1]);
  for (int n = 1; n < kMostNumbers; ++n) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0*d", width, n);
    std::string candidate = prefix;
    candidate.append(digits).append(suffix);
    std::error_code ignored;
    if (!std::filesystem::exists(candidate, ignored)) return candidate;
  }
  return {};
}

std::string Timed(const std::string& pattern) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[4096];
  const std::size_t length = std::strftime(text, sizeof text, pattern.c_str(), &local);
  return pattern.empty() || length == 0 ? std::string() : std::string(text, length);
}

}  // namespace

std::string ExpandOutputPattern(std::string_view pattern) {
  std::string text(pattern);
  std::smatch match;
  if (std::regex_search(text, match, kNumbered)) return Numbered(match);
  if (text.find('%') == std::string::npos) return text;
  return Timed(text);
}

std::u16string NextCaptureName(std::u16string_view format, unsigned long* quality) {
  WCHAR path[MAX_PATH];
  // The tool makes only the last folder; a new account may lack the documents folder too.
  GetDefaultCaptureFolder(path);
  std::error_code ignored;
  std::filesystem::create_directories(z::HostPath(path), ignored);
  DWORD stored = static_cast<DWORD>(*quality);
  // Each call moves past the numbers it tried; a number is kept only when the
  // name with the asked-for extension is free too.
  while (MakeCaptureFileName(path, &stored)) {
    std::u16string name(path);
    if (!format.empty()) name = name.substr(0, name.rfind(u'.') + 1) + std::u16string(format);
    if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
      *quality = stored;
      return name;
    }
  }
  return {};
}
