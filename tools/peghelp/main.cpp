// The help viewer: turns "file:<device path>#<topic>" into a file:// address
// of the host file and hands it to the desktop's browser. Exit status 0 when
// the browser was started, 1 for a command line without a file, 2 when the
// help file is missing, 3 when no browser could be started.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "platform/desktop/shell_execute.h"

namespace {

// Percent-encodes everything but unreserved characters and `keep`.
std::string Escape(const std::string& text, const char* keep) {
  std::string out;
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || (c && std::strchr(keep, c));
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

std::u16string Trimmed(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return {};
  const size_t last = text.find_last_not_of(u" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  std::u16string request = Trimmed(commandLine ? commandLine : u"");
  if (StrCmpNIW(request.c_str(), u"file:", 5) == 0) request.erase(0, 5);
  const size_t hash = request.rfind(u'#');
  const std::u16string file = request.substr(0, hash);
  const std::u16string topic = hash == std::u16string::npos ? std::u16string() : request.substr(hash + 1);
  if (file.empty()) return 1;

  const std::string host = z::HostPath(file);
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 2;
  std::string address = "file://" + Escape(host, "/");
  if (!topic.empty()) address += "#" + Escape(z::Utf8FromWide(topic), "");
  const std::u16string wide = z::WideFromUtf8(address);

  SHELLEXECUTEINFOW open{};
  open.cbSize = sizeof open;
  open.fMask = SEE_MASK_FLAG_NO_UI;
  open.lpVerb = u"open";
  open.lpFile = wide.c_str();
  open.nShow = 1;
  return ShellExecuteExW(&open) ? 0 : 3;
}
