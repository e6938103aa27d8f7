// A program with the layer's entry: writes what WinMain received and its
// argument vector, one item a line, to the file whose device path is its
// first argument, then exits with 42 (after 300 ms when an argument is
// "sleep").
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "platform/kernel/threads.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::istringstream split(all);
  for (std::string a; std::getline(split, a, '\0');) args.push_back(a);
  return args;
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show) {
  std::vector<std::string> args = Arguments();
  if (args.size() < 2) return 2;
  std::ofstream out(z::HostPath(z::WideFromUtf8(args[1])));
  out << "cmd=" << z::Utf8FromWide(commandLine) << "\n";
  out << "show=" << show << "\n";
  out << "instance=" << (instance == GetModuleHandleW(nullptr) && !previous ? "program" : "other") << "\n";
  bool sleep = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    out << "arg=" << args[i] << "\n";
    sleep |= args[i] == "sleep";
  }
  out.close();
  if (sleep) Sleep(300);
  return 42;
}
