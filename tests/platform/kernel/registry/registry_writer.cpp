// Writes numbered 32-bit values "<prefix><i>" = i into HKCU\<key> of the
// database given, one transaction each, for i from first to last (or without
// end when last is "-"). After each commit it writes "i\n" to stdout, so a
// watching process knows what was committed.
#include "platform/kernel/registry.h"
#include "platform/kernel/text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: registry_writer DB KEY PREFIX FIRST LAST|-\n");
    return 2;
  }
  ZRegSetDatabasePath(argv[1]);
  const std::u16string key_path = z::WideFromUtf8(argv[2]);
  const std::string prefix = argv[3];
  const long first = std::atol(argv[4]);
  const bool endless = std::string(argv[5]) == "-";
  const long last = endless ? 0 : std::atol(argv[5]);

  HKEY key = nullptr;
  const LONG created =
      RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  if (created != ERROR_SUCCESS) {
    std::fprintf(stderr, "registry_writer: creating the key: error %d\n", static_cast<int>(created));
    return 1;
  }
  for (long i = first; endless || i <= last; ++i) {
    const std::u16string name = z::WideFromUtf8(prefix + std::to_string(i));
    const auto value = static_cast<DWORD>(i);
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
    if (rc != ERROR_SUCCESS) {
      std::fprintf(stderr, "registry_writer: value %ld: error %d\n", i, static_cast<int>(rc));
      return 1;
    }
    const std::string line = std::to_string(i) + "\n";
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
  }
  RegCloseKey(key);
  return 0;
}
