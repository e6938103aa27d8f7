// Modules over the host's dynamic loader. A module's handle is the start of
// its mapping (the loader's l_map_start), whichever way the module was reached.
#include "platform/kernel/modules.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>

namespace {

struct Loaded {
  void* dl;
  int count;
};

// Modules loaded through LoadLibraryW, with their counts.
struct LoadedModules {
  std::mutex lock;
  std::map<HMODULE, Loaded> modules;
};

LoadedModules& Loads() {
  static LoadedModules* loads = new LoadedModules;
  return *loads;
}

HMODULE BaseOfDl(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  return z::ModuleFromAddress(map->l_ld);
}

// A module mapped into the process: its handle and host path.
struct MappedModule {
  HMODULE handle = nullptr;
  std::string path;
};

// Visits the mapped modules in load order (the program first) until visit
// returns true; the module it stopped at.
template <class Visit>
MappedModule FindMapped(Visit visit) {
  struct Search {
    Visit* visit;
    MappedModule found;
  } search{&visit, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* raw) -> int {
        auto* s = static_cast<Search*>(raw);
        MappedModule m{z::ModuleFromAddress(info->dlpi_phdr), info->dlpi_name ? info->dlpi_name : ""};
        if (!m.handle) return 0;
        if (m.path.empty()) m.path = z::ProgramPath();  // the program is listed unnamed
        if (!(*s->visit)(m)) return 0;
        s->found = m;
        return 1;
      },
      &search);
  return search.found;
}

HMODULE ProgramModule() {
  static HMODULE program = FindMapped([](const MappedModule&) { return true; }).handle;
  return program;
}

std::string PathOfModule(HMODULE module) {
  if (!module || module == ProgramModule()) return z::ProgramPath();
  return FindMapped([module](const MappedModule& m) { return m.handle == module; }).path;
}

// The address of a symbol as the module's loader handle finds it; false
// when the module is not mapped. Modules loaded here are looked up in their
// record (under its lock, so no FreeLibrary races the lookup), others by a
// walk over the mapped modules.
bool LookUp(HMODULE module, const char* symbol, void** address) {
  {
    LoadedModules& loads = Loads();
    std::lock_guard guard(loads.lock);
    auto it = loads.modules.find(module);
    if (it != loads.modules.end()) {
      *address = dlsym(it->second.dl, symbol);
      return true;
    }
  }
  std::string path = PathOfModule(module);
  void* dl = module == ProgramModule() ? dlopen(nullptr, RTLD_NOW) : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!dl || path.empty()) {
    if (dl) dlclose(dl);
    return false;
  }
  *address = dlsym(dl, symbol);
  dlclose(dl);
  return true;
}

std::string FileName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string LibraryHostPath(LPCWSTR name) {
  std::u16string_view text(name);
  if (text.find_first_of(u"\\/") != std::u16string_view::npos) return z::HostPath(text);
  return z::ProgramFolder() + "/" + z::Utf8FromWide(text);
}

}  // namespace

namespace z {

// _dl_find_object is a lock-free lookup; dladdr would also search the
// module's symbol table for the nearest name, which costs far more.
HMODULE ModuleFromAddress(const void* address) {
  dl_find_object found{};
  if (!address || _dl_find_object(const_cast<void*>(address), &found) != 0) return nullptr;
  return static_cast<HMODULE>(found.dlfo_map_start);
}

}  // namespace z

HMODULE LoadLibraryW(LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string path = LibraryHostPath(name);
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    SetLastError(ERROR_BAD_EXE_FORMAT);  // there, but not a loadable module
    return nullptr;
  }
  HMODULE module = BaseOfDl(dl);
  LoadedModules& loads = Loads();
  std::lock_guard guard(loads.lock);
  Loaded& entry = loads.modules[module];
  entry.dl = dl;  // the same handle every time the same module is opened
  ++entry.count;
  return module;
}

BOOL FreeLibrary(HMODULE module) {
  void* dl = nullptr;
  {
    LoadedModules& loads = Loads();
    std::lock_guard guard(loads.lock);
    auto it = loads.modules.find(module);
    if (it == loads.modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    dl = it->second.dl;
    if (--it->second.count == 0) loads.modules.erase(it);
  }
  dlclose(dl);  // outside the lock: the module's destructors may call back
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string symbol = IS_INTRESOURCE(reinterpret_cast<LPCWSTR>(name))
                           ? "ZOrdinal" + std::to_string(reinterpret_cast<UINT_PTR>(name))
                           : std::string(name);
  if (!module) module = ProgramModule();
  void* address = nullptr;
  if (!LookUp(module, symbol.c_str(), &address)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // dlsym also searches the module's dependencies: only its own exports count.
  if (!address || z::ModuleFromAddress(address) != module) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(address);
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR name) {
  if (!name || IS_INTRESOURCE(name)) return GetProcAddress(module, reinterpret_cast<LPCSTR>(name));
  return GetProcAddress(module, z::Utf8FromWide(name).c_str());
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (!name) return ProgramModule();
  std::u16string_view text(name);
  bool byPath = text.find_first_of(u"\\/") != std::u16string_view::npos;
  HMODULE found = FindMapped([&](const MappedModule& m) {
                    std::u16string candidate =
                        byPath ? z::DevicePath(m.path) : z::WideFromUtf8(FileName(m.path));
                    return lstrcmpiW(candidate.c_str(), name) == 0;
                  }).handle;
  if (!found) SetLastError(ERROR_MOD_NOT_FOUND);
  return found;
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR out, DWORD size) {
  std::string path = PathOfModule(module);
  if (path.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  if (!out || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::u16string device = z::DevicePath(path);
  lstrcpynW(out, device.c_str(), static_cast<int>(size));
  if (device.size() >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  return static_cast<DWORD>(device.size());
}
