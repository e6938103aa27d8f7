// zimg: the image library on the command line; one subcommand per call.
#include <cstdio>
#include <string_view>

#include "tools/zimg/zimg.h"

namespace {

int Usage() {
  std::fputs("usage:", stderr);
  for (int i = 0; i < kZimgCommandCount; ++i) std::fprintf(stderr, "%s%s\n", i ? "       " : " ", kZimgCommands[i].usage);
  return kUsageError;
}

const ZimgCommand* FindCommand(std::string_view name) {
  for (int i = 0; i < kZimgCommandCount; ++i) {
    if (name == kZimgCommands[i].name) return &kZimgCommands[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const ZimgCommand* command = FindCommand(argv[1]);
  if (!command) return Usage();
  CommandArgs args(argv + 2, argv + argc);
  const int status = command->run(args);
  return status == kUsageError ? Usage() : status;
}
