// zreg: shows and changes the registry from the command line.
#include "tools/zreg/commands.h"
#include "tools/zreg/reg_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: zreg [--registry FILE] COMMAND\n"
    "  list KEY                          sub-keys and values of KEY\n"
    "  get KEY NAME                      one value (\"\" is the default value)\n"
    "  set KEY NAME --dword N            store a 32-bit number (creates KEY)\n"
    "  set KEY NAME --string TEXT        store a string (creates KEY)\n"
    "  delete KEY [NAME]                 delete a value, or KEY with everything below it\n"
    "  export [KEY]                      text dump of KEY (default: everything)\n"
    "KEY is HKLM\\..., HKCU\\... or HKCR\\... (or HKEY_LOCAL_MACHINE\\... etc.).\n"
    "--registry FILE uses that database instead of the user's own.\n";

struct Arguments {
  std::vector<std::string> words;  // the command and its operands
  std::optional<std::string> registry, dword, string;
  bool help = false;
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "zreg: %s\n%s", message.c_str(), kUsage);
  return 1;
}

// Options may stand anywhere; "--" ends them.
bool Parse(int argc, char** argv, Arguments* args, std::string* error) {
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::optional<std::string>* target = nullptr;
    if (options && arg == "--registry") target = &args->registry;
    if (options && arg == "--dword") target = &args->dword;
    if (options && arg == "--string") target = &args->string;
    if (target) {
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *target = argv[++i];
    } else if (options && (arg == "--help" || arg == "-h")) {
      args->help = true;
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 2 && arg.starts_with("--")) {
      *error = "unknown option " + arg;
      return false;
    } else {
      args->words.push_back(arg);
    }
  }
  return true;
}

bool ParseDword(const std::string& text, DWORD* value) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || number > 0xFFFFFFFFull) return false;
  *value = static_cast<DWORD>(number);
  return true;
}

int Run(const Arguments& args) {
  const auto& w = args.words;
  const std::string command = w.empty() ? "" : w[0];
  const size_t operands = w.empty() ? 0 : w.size() - 1;
  if ((args.dword || args.string) && command != "set") return UsageError("--dword and --string go with set");

  zreg::KeyName key;
  if (operands >= 1 && !zreg::ParseKeyName(w[1], &key)) {
    return UsageError("unknown root in \"" + w[1] + "\" (use HKLM, HKCU or HKCR)");
  }
  if (command == "list" && operands == 1) return zreg::List(key);
  if (command == "get" && operands == 2) return zreg::Get(key, w[2]);
  if (command == "delete" && operands == 1) return zreg::DeleteKey(key);
  if (command == "delete" && operands == 2) return zreg::DeleteValue(key, w[2]);
  if (command == "export" && operands <= 1) return zreg::Export(operands == 1 ? &key : nullptr);
  if (command == "set" && operands == 2) {
    if (args.dword.has_value() == args.string.has_value()) return UsageError("set needs --dword N or --string TEXT");
    if (args.string) return zreg::SetString(key, w[2], *args.string);
    DWORD value = 0;
    if (!ParseDword(*args.dword, &value)) {
      return UsageError("--dword needs a number from 0 to 4294967295 (decimal or 0x...)");
    }
    return zreg::SetDword(key, w[2], value);
  }
  return UsageError(command.empty() ? "no command given" : "wrong use of " + command);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  std::string error;
  if (!Parse(argc, argv, &args, &error)) return UsageError(error);
  if (args.help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.registry) ZRegSetDatabasePath(args.registry->c_str());
  return Run(args);
}
