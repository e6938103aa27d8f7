#include "platform/desktop/host_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"

namespace z::shell {
namespace {

// One word of a command line that CreateProcessW splits back into exactly
// `arg`: quoted, with quotes and the backslashes before them escaped.
std::u16string QuoteWord(const std::u16string& arg) {
  std::u16string out = u"\"";
  size_t slashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++slashes;
      continue;
    }
    out.append(c == u'"' ? 2 * slashes + 1 : slashes, u'\\');
    slashes = 0;
    out += c;
  }
  out.append(2 * slashes, u'\\');
  out += u'"';
  return out;
}

}  // namespace

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    std::string folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (folder.empty() || folder[0] != '/') continue;  // never the current directory
    folder.append("/").append(name);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(folder.c_str(), X_OK) == 0) {
      return folder;
    }
  }
  return {};
}

bool StartHostProgram(const std::string& name, const std::vector<std::string>& args) {
  const std::string program = FindOnPath(name);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::u16string application = z::DevicePath(program);
  std::u16string commandLine;
  for (const std::string& arg : args) {
    if (!commandLine.empty()) commandLine += u' ';
    commandLine += QuoteWord(z::WideFromUtf8(arg));
  }
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                      &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace z::shell
