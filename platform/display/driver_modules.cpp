// Back ends built as modules of their own, loaded the first time they are
// tried: a program that never opens a display maps none of their libraries.
#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/display/driver.h"
#include "platform/kernel/errors.h"

namespace z::display {

const Bootstrap kX11Bootstrap = {"x11", nullptr, "libzplatform-x11.so"};

namespace {

using DriverEntry = const Driver* (*)();

// The folder of libzplatform.so itself, with its final slash.
std::string PlatformFolder() {
  static const char anchor = 0;
  dl_find_object found{};
  if (_dl_find_object(const_cast<char*>(&anchor), &found) != 0 || !found.dlfo_link_map) return {};
  std::string path = found.dlfo_link_map->l_name;
  return path.substr(0, path.find_last_of('/') + 1);
}

struct Answer {
  const Driver* driver = nullptr;
  DWORD error = 0;
};

// Modules stay loaded for the life of the process: their drivers may be in use.
Answer LoadModule(const char* file) {
  const std::string folder = PlatformFolder();
  void* handle = folder.empty() ? nullptr : dlopen((folder + file).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {nullptr, ERROR_MOD_NOT_FOUND};
  auto entry = reinterpret_cast<DriverEntry>(dlsym(handle, "ZGetDisplayDriver"));
  const Driver* driver = entry ? entry() : nullptr;
  return driver ? Answer{driver, 0} : Answer{nullptr, ERROR_PROC_NOT_FOUND};
}

}  // namespace

const Driver* DriverOf(const Bootstrap& bootstrap) {
  if (!bootstrap.module) return bootstrap.driver;
  static std::mutex lock;
  static auto* answers = new std::map<const Bootstrap*, Answer>;
  std::lock_guard hold(lock);
  auto it = answers->find(&bootstrap);
  if (it == answers->end()) it = answers->emplace(&bootstrap, LoadModule(bootstrap.module)).first;
  if (it->second.error != 0) SetLastError(it->second.error);
  return it->second.driver;
}

}  // namespace z::display
