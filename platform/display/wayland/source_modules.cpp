#include "platform/display/wayland/source_modules.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace z::display::wayland {

namespace {

struct Module {
  const char* file;
  std::once_flag loaded;
  ReadScreenEntry entry = nullptr;
};

Module modules[] = {{"libzscreencopy.so", {}, nullptr}, {"libzportal.so", {}, nullptr}};

// The folder of libzplatform.so, where the modules are built and installed.
std::string PlatformFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&ReadThrough), &info) || !info.dli_fname) return {};
  const std::string self = info.dli_fname;
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string(".") : self.substr(0, slash);
}

void Load(Module& module) {
  const std::string path = PlatformFolder() + "/" + module.file;
  // Never closed: wayland-client and GLib keep state that outlives a read.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle) module.entry = reinterpret_cast<ReadScreenEntry>(dlsym(handle, kReadScreenEntry));
}

}  // namespace

ReadResult ReadThrough(Source source, const ScreenRead& request) {
  Module& module = modules[static_cast<int>(source)];
  std::call_once(module.loaded, Load, module);
  return module.entry ? module.entry(request) : ReadResult::Unavailable;
}

}  // namespace z::display::wayland
