/*
 * Turns a CSIDL number into a device path. A personal folder is looked up in the table, then in
 * the user's user-dirs.dirs file, and falls back to a default name under the home folder. The host
 * path is created if asked for, and is converted to a device path last. The file is read again on
 * each call, so edits to it take effect without a restart.
 */
#include "platform/desktop/shell_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"

namespace {

struct UserFolder {
  int csidl;
  const char* key;      // the XDG_<key>_DIR entry
  const char* missing;  // below $HOME when there is no entry
};

// Both desktop numbers share one entry and so give the same folder.
constexpr UserFolder kUserFolders[] = {
    {CSIDL_DESKTOP, "DESKTOP", "Desktop"},       {CSIDL_DESKTOPDIRECTORY, "DESKTOP", "Desktop"},
    {CSIDL_PERSONAL, "DOCUMENTS", "Documents"},  {CSIDL_MYMUSIC, "MUSIC", "Music"},
    {CSIDL_MYVIDEO, "VIDEOS", "Videos"},         {CSIDL_MYPICTURES, "PICTURES", "Pictures"},
};

std::string HomeFolder() {
  // An empty HOME counts as unset; the user database is asked next, and "/" is the last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "/";
}

std::string UserDirsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, since it would depend on the current directory.
  const std::string folder = config && *config == '/' ? std::string(config) : HomeFolder() + "/.config";
  return folder + "/user-dirs.dirs";
}

// The value of a line `XDG_<key>_DIR="..."`: "$HOME/x" or an absolute path,
// with backslash escapes; nothing for any other form.
std::optional<std::string> ParseValue(const std::string& quoted, const std::string& home) {
  if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
  std::string value;
  bool closed = false;
  for (size_t i = 1; i < quoted.size(); ++i) {
    const char c = quoted[i];
    // The escaped character is taken as it is, so \" adds a quote to the value instead of ending
    // it.
    if (c == '\\' && i + 1 < quoted.size()) {
      value += quoted[++i];
    } else if (c == '"') {
      closed = true;
      break;
    } else {
      value += c;
    }
  }
  if (!closed) return std::nullopt;
  if (value == "$HOME") return home;
  // Dropping five characters keeps the slash: "$HOME/Music" with home "/home/u" gives
  // "/home/u/Music". A value like "$HOMES/x" matches neither form and is refused.
  if (value.rfind("$HOME/", 0) == 0) return home + value.substr(5);
  if (!value.empty() && value[0] == '/') return value;
  return std::nullopt;
}

std::optional<std::string> ReadUserDir(const std::string& key, const std::string& home) {
  std::ifstream file(UserDirsFile());
  const std::string name = "XDG_" + key + "_DIR=";
  std::optional<std::string> found;
  for (std::string line; std::getline(file, line);) {
    const size_t start = line.find_first_not_of(" \t");
    // The name is compared with its "=" included, so a longer key that begins alike does not
    // match.
    if (start == std::string::npos || line[start] == '#' || line.compare(start, name.size(), name) != 0) continue;
    // A later entry overrides an earlier one, as when the file is sourced.
    if (auto value = ParseValue(line.substr(start + name.size()), home)) found = value;
  }
  return found;
}

std::optional<std::string> HostFolder(int csidl) {
  for (const UserFolder& entry : kUserFolders) {
    if (entry.csidl != csidl) continue;
    const std::string home = HomeFolder();
    return ReadUserDir(entry.key, home).value_or(home + "/" + entry.missing);
  }
  return std::nullopt;
}

bool MakeFolders(const std::string& path) {
  // Makes each parent in turn: "/a/b" gives "/a", then "/a/b". The search starts at 1 to skip the
  // root slash, and at npos substr yields the whole path, which is the last round.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports for a plain file, so the end result is checked to be a
  // folder.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL Copy(LPWSTR path, const std::u16string& device) {
  // A length equal to MAX_PATH is refused too, as the closing zero needs a place.
  if (device.size() >= MAX_PATH) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  device.copy(path, device.size());
  path[device.size()] = 0;
  return TRUE;
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create) {
  if (!path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Emptied before anything can fail; Copy writes only once it knows the path fits.
  path[0] = 0;
  if (folder == CSIDL_WINDOWS) return Copy(path, u"\\Windows");
  const std::optional<std::string> host = HostFolder(folder);
  if (!host) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (create && !MakeFolders(*host)) {
    SetLastError(ErrorFromErrno(errno));
    return FALSE;
  }
  return Copy(path, z::DevicePath(*host));
}
