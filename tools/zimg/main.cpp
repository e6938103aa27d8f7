// zimg formats | info FILE | convert IN OUT [--quality N]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/zimg/zimg.h"

namespace {

constexpr int kDefaultQuality = 95;

int Usage() {
  std::fputs(
      "usage: zimg formats\n"
      "       zimg info FILE\n"
      "       zimg convert IN OUT [--quality N]   (N from 0 to 100)\n",
      stderr);
  return 1;
}

// N of "--quality N": 0 to 100, else -1.
int ParseQuality(const char* text) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 100) return -1;
  return static_cast<int>(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view command = argv[1];
  if (command == "formats" && argc == 2) return ListFormats();
  if (command == "info" && argc == 3) return ShowInfo(argv[2]);
  if (command == "convert" && (argc == 4 || argc == 6)) {
    int quality = kDefaultQuality;
    if (argc == 6) {
      if (std::string_view(argv[4]) != "--quality") return Usage();
      quality = ParseQuality(argv[5]);
      if (quality < 0) return Usage();
    }
    return Convert(argv[2], argv[3], quality);
  }
  return Usage();
}
