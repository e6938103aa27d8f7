/*
 * Turns a file name into a MIME type, and that type into the device path of a program to run. The
 * extension is matched against the globs2 file of each data folder; xdg-mime then names a desktop
 * entry for the type, and the Exec line of that entry gives the program. Both the glob lookup and
 * the entry lookup walk the same folder list, so its order decides precedence. An empty string
 * from a step means "no answer" and ends the chain.
 */
#include "platform/desktop/desktop_defaults.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/desktop/host_program.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"

namespace z::shell {
namespace {

constexpr int kQueryTimeoutMs = 5000;

// Only ASCII letters change, so the result does not depend on the locale and UTF-8 bytes pass
// through untouched.
std::string Lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// $XDG_DATA_HOME, then each folder of $XDG_DATA_DIRS, with their defaults.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* user = std::getenv("HOME");
  if (home && *home) folders.push_back(home);
  else if (user && *user) folders.push_back(std::string(user) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::stringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  for (std::string folder; std::getline(list, folder, ':');) {
    // Relative and empty items are skipped, so nothing is looked up below the current directory.
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
  }
  return folders;
}

// Lines "weight:type:glob[:flags]"; only "*.ext" globs are looked at.
void MatchGlobs(const std::string& path, const std::string& extension, int* bestWeight, std::string* type) {
  std::ifstream globs(path);
  for (std::string line; std::getline(globs, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream fields(line);
    std::string weight, mime, glob, flags;
    if (!std::getline(fields, weight, ':') || !std::getline(fields, mime, ':') || !std::getline(fields, glob, ':')) {
      continue;
    }
    std::getline(fields, flags, ':');
    const bool caseSensitive = flags.find("cs") != std::string::npos;
    const std::string wanted = "*." + extension;
    if (caseSensitive ? glob != wanted : Lowered(glob) != Lowered(wanted)) continue;
    const long value = std::strtol(weight.c_str(), nullptr, 10);
    // The strict comparison keeps the first of equal weights. As bestWeight carries over from
    // folder to folder, an earlier folder wins a tie: 50 after 50 changes nothing, 60 after 50
    // replaces it.
    if (value > *bestWeight) {
      *bestWeight = static_cast<int>(value);
      *type = mime;
    }
  }
}

// The first word of a desktop entry's Exec line, or "".
std::string ExecProgram(const std::string& desktopId) {
  for (const std::string& folder : DataFolders()) {
    std::string path = folder;
    path.append("/applications/").append(desktopId);
    std::ifstream entry(path);
    bool mainGroup = false;
    for (std::string line; std::getline(entry, line);) {
      // Other groups, such as desktop actions, can have Exec lines of their own; only the main
      // group's counts.
      if (!line.empty() && line[0] == '[') mainGroup = line == "[Desktop Entry]";
      if (!mainGroup || line.rfind("Exec=", 0) != 0) continue;
      std::string command = line.substr(5);
      // A quoted program may contain blanks: "/opt/my app/run" %f has its closing quote at 16, so
      // 15 characters from 1 are taken.
      if (!command.empty() && command[0] == '"') return command.substr(1, command.find('"', 1) - 1);
      return command.substr(0, command.find(' '));
    }
  }
  return {};
}

std::string Trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace

std::string MimeTypeOfName(std::u16string_view fileName) {
  const std::string name = z::Utf8FromWide(fileName);
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
  const std::string extension = name.substr(dot + 1);
  int bestWeight = -1;
  std::string type;
  for (const std::string& folder : DataFolders()) MatchGlobs(folder + "/mime/globs2", extension, &bestWeight, &type);
  return type;
}

std::u16string DesktopDefaultProgram(std::u16string_view fileName) {
  const std::string type = MimeTypeOfName(fileName);
  if (type.empty()) return {};
  const std::string desktopId = Trimmed(ReadHostProgramOutput("xdg-mime", {"query", "default", type}, kQueryTimeoutMs));
  // The id is appended to a folder path, so one with a slash could lead outside "applications".
  if (desktopId.empty() || desktopId.find('/') != std::string::npos) return {};
  std::string program = ExecProgram(desktopId);
  if (!program.empty() && program[0] != '/') program = FindOnPath(program);
  return program.empty() ? std::u16string() : z::DevicePath(program);
}

}  // namespace z::shell
