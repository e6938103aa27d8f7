// iPAQGetModelID: the machine's product name as its firmware (DMI) gives it.
#include <string>

#include "platform/kernel/kernel.h"

namespace {

constexpr int kModelChars = 64;
constexpr LPCWSTR kProductName = u"\\sys\\class\\dmi\\id\\product_name";

std::string ReadFirstLine(LPCWSTR path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char buffer[256];
  DWORD read = 0;
  const BOOL ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr);
  CloseHandle(file);
  if (!ok) return {};
  std::string text(buffer, read);
  text = text.substr(0, text.find('\n'));
  const std::size_t end = text.find_last_not_of(" \t\r");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

// Writes at most 63 characters and the terminator into out; 0 (and out
// empty) when the machine does not name itself.
extern "C" __attribute__((visibility("default"))) BOOL iPAQGetModelID(LPWSTR out) {
  if (!out) return 0;
  const std::u16string model = z::WideFromUtf8(ReadFirstLine(kProductName));
  lstrcpynW(out, model.c_str(), kModelChars);
  return out[0] != 0;
}
