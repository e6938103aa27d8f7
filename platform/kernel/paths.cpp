/*
 * Translates between UTF-16 device paths and UTF-8 host paths, with one mounted folder. HostPath
 * strips leading separators, tests for the mount and then swaps the separators; DevicePath goes
 * the other way. The mount's host folder is shared state, read and replaced under its own lock,
 * and callers get a copy. Until it is replaced, it is worked out from where this library was
 * loaded.
 */
#include "platform/kernel/paths.h"

#include "platform/kernel/text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::u16string_view kMount = u"Windows";

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Works on the text alone: "/usr/bin" gives "/usr", while "/usr", "/" and a name without a slash
// give "/".
std::string Parent(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string Canonical(const std::string& path) {
  // A path that cannot be resolved, such as one that does not exist, comes back unchanged.
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// <prefix>/bin/libzplatform.so -> <prefix>/share/lumorax/Windows
std::string InstalledWindowsFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&InstalledWindowsFolder), &info) || !info.dli_fname) {
    return "/usr/share/lumorax/Windows";
  }
  std::string prefix = Parent(Parent(Canonical(info.dli_fname)));
  // A "/" prefix is dropped to avoid a double slash: a library in /bin gives
  // /share/lumorax/Windows.
  return Canonical((prefix == "/" ? std::string() : prefix) + "/share/lumorax/Windows");
}

struct Mount {
  std::mutex lock;
  std::string folder = InstalledWindowsFolder();
};

Mount& TheMount() {
  // Allocated once and not freed, so it stays usable while static objects are being destroyed.
  static Mount* mount = new Mount;
  return *mount;
}

// Is text "Windows" (any case), alone or followed by a separator?
bool StartsWithMount(std::u16string_view text) {
  if (text.size() < kMount.size()) return false;
  for (std::size_t i = 0; i < kMount.size(); ++i) {
    if (z::ToLower(text[i]) != z::ToLower(kMount[i])) return false;
  }
  // The separator test keeps a name such as "WindowsOld" out of the mount.
  return text.size() == kMount.size() || IsSeparator(text[kMount.size()]);
}

std::string WithSlashes(std::u16string_view text) {
  std::string out = z::Utf8FromWide(text);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

}  // namespace

namespace z {

std::string HostPath(std::u16string_view devicePath) {
  if (devicePath.empty()) return std::string();
  std::size_t start = 0;
  while (start < devicePath.size() && IsSeparator(devicePath[start])) ++start;
  std::u16string_view rest = devicePath.substr(start);
  // For "\Windows\Fonts\a.ttf" the seven mount letters are cut and "/Fonts/a.ttf" is appended to
  // the mount's folder.
  if (StartsWithMount(rest)) return WindowsFolder() + WithSlashes(rest.substr(kMount.size()));
  return "/" + WithSlashes(rest);
}

std::string HostPath(LPCWSTR devicePath) {
  return devicePath ? HostPath(std::u16string_view(devicePath)) : std::string();
}

std::u16string ShownPath(std::u16string_view devicePath) { return WideFromUtf8(HostPath(devicePath)); }

std::u16string DevicePath(std::string_view hostPath) {
  std::string folder = WindowsFolder();
  std::u16string prefix;
  if (hostPath.substr(0, folder.size()) == folder &&
      (hostPath.size() == folder.size() || hostPath[folder.size()] == '/')) {
    prefix = u"\\Windows";
    hostPath.remove_prefix(folder.size());
  }
  std::u16string out = prefix + WideFromUtf8(hostPath);
  for (char16_t& c : out) {
    if (c == u'/') c = u'\\';
  }
  return out;
}

std::string WindowsFolder() {
  Mount& mount = TheMount();
  std::lock_guard guard(mount.lock);
  return mount.folder;
}

void SetWindowsFolder(std::string hostFolder) {
  Mount& mount = TheMount();
  std::lock_guard guard(mount.lock);
  while (hostFolder.size() > 1 && hostFolder.back() == '/') hostFolder.pop_back();
  // Trailing slashes are gone by now, because DevicePath expects the character after the folder to
  // be a slash.
  mount.folder = hostFolder.empty() ? InstalledWindowsFolder() : std::move(hostFolder);
}

std::string ProgramPath() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator, so the length comes from its result. On failure the path is empty
  // and ProgramFolder gives "/".
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

std::string ProgramFolder() { return Parent(ProgramPath()); }

}  // namespace z
