// zimg: the image library on the command line; one subcommand per call.
#include <string>
#include <string_view>

#include "tools/cli/cli.h"
#include "tools/zimg/zimg.h"

namespace {

std::string UsageText() {
  std::string text = "usage:";
  // The first row follows "usage:" after one space and the others get seven, so that all commands
  // start in the same column.
  for (int i = 0; i < kZimgCommandCount; ++i) text += std::string(i ? "       " : " ") + kZimgCommands[i].usage + "\n";
  return text + "       zimg --help | --version\n";
}

int Usage(std::string_view complaint = {}) { return cli::UsageError("zimg", complaint, UsageText()); }

const ZimgCommand* FindCommand(std::string_view name) {
  for (int i = 0; i < kZimgCommandCount; ++i) {
    if (name == kZimgCommands[i].name) return &kZimgCommands[i];
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  // Help and version are recognised only as the sole argument; with more words after them they are
  // looked up as commands.
  if (argc == 2 && cli::IsHelpOption(argv[1])) return cli::PrintHelp(UsageText());
  if (argc == 2 && cli::IsVersionOption(argv[1])) return cli::PrintVersion("zimg");
  const ZimgCommand* command = FindCommand(argv[1]);
  if (!command) return Usage("unknown command " + std::string(argv[1]));
  CommandArgs args(argv + 2, argv + argc);
  const int status = command->run(args);
  // Commands report wrong words by returning kUsageError alone; the usage text is printed here for
  // all of them.
  return status == kUsageError ? Usage() : status;
}
