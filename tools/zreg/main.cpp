// zreg: shows and changes the registry from the command line.
#include "tools/cli/cli.h"
#include "tools/zreg/commands.h"
#include "tools/zreg/reg_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Turns the command line into one call of a registry command. Parse separates options from words,
// and main answers help and version before anything else is checked. Run then tests the operand
// count, the options against the command, the number and the key name, and only after that selects
// the database and dispatches. Keep usage checks ahead of UseDatabase, so that a mistyped command
// fails before a database is chosen.
constexpr const char* kUsage =
    "usage: zreg [--registry FILE] COMMAND\n"
    "  list KEY                          sub-keys and values of KEY\n"
    "  get KEY NAME                      one value (\"\" is the default value)\n"
    "  set KEY NAME --dword N            store a 32-bit number (creates KEY)\n"
    "  set KEY NAME --string TEXT        store a string (creates KEY)\n"
    "  delete KEY [NAME]                 delete a value, or KEY with everything below it\n"
    "  export [KEY]                      text dump of KEY (default: everything)\n"
    "KEY is HKLM\\..., HKCU\\... or HKCR\\... (or HKEY_LOCAL_MACHINE\\... etc.).\n"
    "--registry FILE uses that database instead of the user's own (only set creates it).\n"
    "zreg --help | --version\n";

// The optionals tell an option that was not given from one given an empty value: --string "" is a
// valid request to store empty text.
struct Arguments {
  std::vector<std::string> words;  // the command and its operands
  std::optional<std::string> registry, dword, string;
  bool help = false;
  bool version = false;
};

int UsageError(const std::string& message) { return cli::UsageError("zreg", message, kUsage); }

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
      // The next word is taken whatever it looks like, so --string --help stores the text
      // "--help". When an option is repeated, the last value wins.
      if (i + 1 >= argc) {
        *error = arg + " needs a value";
        return false;
      }
      *target = argv[++i];
    } else if (options && cli::IsHelpOption(arg)) {
      args->help = true;
    } else if (options && cli::IsVersionOption(arg)) {
      args->version = true;
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 2 && arg.starts_with("--")) {
      *error = "unknown option " + arg;
      return false;
    } else {
      // Empty words must get through, since "" names the default value. A lone dash word that is
      // no help or version option also counts as an operand.
      args->words.push_back(arg);
    }
  }
  return true;
}

bool ParseDword(const std::string& text, DWORD* value) {
  // strtoull accepts signs and wraps negative numbers round to large ones, so a leading sign is
  // refused here.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  // Base 0 lets the prefix choose: 95 and 0x5f give the same number, while a leading 0 means
  // octal.
  const unsigned long long number = std::strtoull(text.c_str(), &end, 0);
  // Three separate failures: errno reports overflow of 64 bits, *end finds trailing characters as
  // in "12x", and the comparison refuses 4294967296 and up.
  if (errno != 0 || *end != '\0' || number > 0xFFFFFFFFull) return false;
  *value = static_cast<DWORD>(number);
  return true;
}

// Each command and how many operands it takes.
struct Shape {
  // The counts leave out the command word itself. For set they cover KEY and NAME, as the data
  // comes through an option.
  const char* command;
  size_t fewest, most;
};
constexpr Shape kShapes[] = {{"list", 1, 1}, {"get", 2, 2}, {"set", 2, 2}, {"delete", 1, 2}, {"export", 0, 1}};

// Empty when the command and its operand count are right, else the complaint.
std::string CheckShape(const std::string& command, size_t operands) {
  for (const Shape& shape : kShapes) {
    if (command != shape.command) continue;
    return operands >= shape.fewest && operands <= shape.most ? "" : "wrong use of " + command;
  }
  return "unknown command " + command;
}

// --registry FILE: only set makes a new database; for the other commands a
// missing file is a typing error.
bool UseDatabase(const Arguments& args) {
  if (!args.registry) return true;
  // words[0] exists here because Run has already refused an empty command line.
  if (args.words[0] != "set" && access(args.registry->c_str(), F_OK) != 0) {
    cli::FileError("zreg", *args.registry, "no such registry database", ErrorFromErrno(errno));
    return false;
  }
  ZRegSetDatabasePath(args.registry->c_str());
  return true;
}

int Run(const Arguments& args) {
  const auto& w = args.words;
  if (w.empty()) return UsageError("no command given");
  const std::string& command = w[0];
  const size_t operands = w.size() - 1;
  if (const std::string complaint = CheckShape(command, operands); !complaint.empty()) return UsageError(complaint);
  if ((args.dword || args.string) && command != "set") return UsageError("--dword and --string go with set");
  // Equal means both or neither was given; set needs exactly one.
  if (command == "set" && args.dword.has_value() == args.string.has_value()) {
    return UsageError("set needs --dword N or --string TEXT");
  }
  DWORD number = 0;
  if (args.dword && !ParseDword(*args.dword, &number)) {
    return UsageError("--dword needs a number from 0 to 4294967295 (decimal or 0x...)");
  }
  zreg::KeyName key;
  if (operands >= 1 && !zreg::ParseKeyName(w[1], &key)) {
    return UsageError("unknown root in \"" + w[1] + "\" (use HKLM, HKCU or HKCR)");
  }
  if (!UseDatabase(args)) return 1;

  // CheckShape has settled the operand count, so w[2] exists wherever it is read below.
  if (command == "list") return zreg::List(key);
  if (command == "get") return zreg::Get(key, w[2]);
  if (command == "delete") return operands == 1 ? zreg::DeleteKey(key) : zreg::DeleteValue(key, w[2]);
  if (command == "export") return zreg::Export(operands == 1 ? &key : nullptr);
  // Only set is left at this point, with exactly one of the two options present.
  return args.string ? zreg::SetString(key, w[2], *args.string) : zreg::SetDword(key, w[2], number);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  std::string error;
  // Parse errors win over help: an unknown option next to --help still ends in a usage error.
  if (!Parse(argc, argv, &args, &error)) return UsageError(error);
  if (args.help) return cli::PrintHelp(kUsage);
  if (args.version) return cli::PrintVersion("zreg");
  return Run(args);
}
