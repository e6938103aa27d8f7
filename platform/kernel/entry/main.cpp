// The program's entry: hands the command line to WinMain the way the handheld
// does, as one wide string of the arguments after the program name.
#include "platform/kernel/modules.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"

#include <string>

namespace {

constexpr int kShowNormal = 1;  // SW_SHOWNORMAL

std::u16string JoinArguments(int argc, char** argv) {
  std::u16string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += u' ';
    line += z::WideFromUtf8(argv[i]);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  std::u16string commandLine = JoinArguments(argc, argv);
  return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), kShowNormal);
}
