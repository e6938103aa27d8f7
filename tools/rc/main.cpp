// zrc: compiles a resource script into a C++ source for one module.
//
//   zrc --module <name> -o <out.cpp> [--depfile <out.d>] [-I <folder>]... <script.rc>
//
// Exit status 0 on success; 1 with "file:line: message" on stderr otherwise.
#include "platform/user/styles.h"
#include "tools/rc/lexer.h"
#include "tools/rc/output.h"
#include "tools/rc/parser.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the command line asked for. Empty strings mean "not given": main falls back to a neutral
// module name and skips the dependency file, while output and script are required.
struct Options {
  std::string module;
  std::string output;
  std::string depfile;
  std::string script;
  std::vector<std::string> includes;
};

int Usage() {
  std::fprintf(stderr, "usage: zrc --module NAME -o OUT.cpp [--depfile OUT.d] [-I DIR]... SCRIPT.rc\n");
  return 1;
}

// An option in last place has no value and falls through to the final else, as does a second
// script name. Repeated options keep the last value, but -I folders add up in search order.
bool ParseArguments(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--module" && hasValue) o->module = argv[++i];
    else if (a == "-o" && hasValue) o->output = argv[++i];
    else if (a == "--depfile" && hasValue) o->depfile = argv[++i];
    else if (a == "-I" && hasValue) o->includes.push_back(argv[++i]);
    else if (!a.empty() && a[0] != '-' && o->script.empty()) o->script = a;
    else return false;
  }
  return !o->output.empty() && !o->script.empty();
}

// Writes text to path through a temporary, so a failed run leaves no half file.
bool WriteFile(const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // The inner block closes the stream before the rename, so the finished file is what gets its
    // final name.
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void PredefineStyles(zrc::Lexer& lexer) {
// The style lists call their argument once per entry; #name turns the identifier into the string
// the lexer looks up.
#define Z_PREDEFINE(name, value) lexer.Predefine(#name, value);
  Z_WINDOW_STYLES(Z_PREDEFINE)
  Z_DIALOG_STYLES(Z_PREDEFINE)
  Z_CONTROL_STYLES(Z_PREDEFINE)
#undef Z_PREDEFINE
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseArguments(argc, argv, &options)) return Usage();
  zrc::Lexer lexer(options.includes);
  // Names are expanded while the script is lexed, so the styles have to be in place before Run.
  PredefineStyles(lexer);
  std::vector<zrc::Token> tokens;
  if (!lexer.Run(options.script, &tokens)) {
    std::fprintf(stderr, "zrc: %s\n", lexer.error().c_str());
    return 1;
  }
  zrc::Parser parser(tokens, lexer);
  std::vector<zrc::Resource> resources;
  if (!parser.Parse(&resources)) {
    std::fprintf(stderr, "zrc: %s\n", parser.error().c_str());
    return 1;
  }
  // The module name goes into a comment of the generated source and affects nothing else there.
  std::string module = options.module.empty() ? "the module" : options.module;
  if (!WriteFile(options.output, zrc::GenerateSource(module, options.script, resources))) {
    std::fprintf(stderr, "zrc: cannot write %s\n", options.output.c_str());
    return 1;
  }
  if (!options.depfile.empty() &&
      !WriteFile(options.depfile, zrc::DependencyLine(options.output, lexer.files()))) {
    std::fprintf(stderr, "zrc: cannot write %s\n", options.depfile.c_str());
    return 1;
  }
  return 0;
}
