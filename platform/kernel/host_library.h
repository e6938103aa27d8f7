// A library of the host (libfreetype.so.6, libcurl.so.4...) opened the first
// time something needs it, so that a program that never draws text or goes
// online never maps it. Its functions are resolved into a table of pointers
// at once; the layer that uses the library defines, from one list of the
// functions it calls, functions of the same names that call through the
// table (see Z_HOST_FORWARD), so its code calls the library as if linked.
#pragma once

#include <mutex>
#include <type_traits>

#include "platform/kernel/types.h"

namespace z {

class HostLibrary {
 public:
  using Resolver = void (*)(HostLibrary& library);
  // soname: the name the library is installed under, with its ABI version.
  // resolve: fills the table with Bind, once, when the library opens.
  constexpr HostLibrary(const char* soname, Resolver resolve) : soname_(soname), resolve_(resolve) {}
  HostLibrary(const HostLibrary&) = delete;
  HostLibrary& operator=(const HostLibrary&) = delete;

  // True when the library is there and has every function of the table; the
  // first call opens it (RTLD_LOCAL: nothing else binds to it by accident).
  // False sets ERROR_MOD_NOT_FOUND (no library) or ERROR_PROC_NOT_FOUND
  // (a function missing), the same on every call.
  bool Ready();

  // While resolving: one function of the table by its name.
  template <class Function>
  void Bind(Function*& slot, const char* name) {
    slot = reinterpret_cast<Function*>(Find(name));
  }

 private:
  void Open();
  void* Find(const char* name);  // null, and the library counts as missing a function

  const char* soname_;
  Resolver resolve_;
  std::once_flag once_;
  void* handle_ = nullptr;
  bool complete_ = true;
  DWORD error_ = 0;  // why it is not ready; 0 when it is
};

// What a forwarding function gives when the library is missing: nothing,
// zero or null. Callers test Ready() at their entry points first; this only
// keeps a forgotten call from jumping through a null pointer.
template <class Result>
Result MissingResult() {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace z

// A function list (a .def file) holds one entry a line: return type, name,
// parameter list, argument list, pasted as they stand.

// Declares the table's member for one entry of a function list.
#define Z_HOST_SLOT(ret, name, params, args) ret(*name) params = nullptr;
// Binds one entry while resolving (library: the HostLibrary&, table: the table).
#define Z_HOST_BIND(ret, name, params, args) library.Bind(table.name, #name);
// Defines the function under the library's own name, calling through `table`
// once `host` is ready. It stays inside zplatform (platform/zplatform.map), so
// that no other library binds to it instead of the real one.
#define Z_HOST_FORWARD(host, table, ret, name, params, args) \
  extern "C" ret name params { return (host).Ready() ? (table).name args : z::MissingResult<ret>(); }
