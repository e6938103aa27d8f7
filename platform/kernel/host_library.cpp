#include "platform/kernel/host_library.h"

#include <dlfcn.h>

#include "platform/kernel/errors.h"

namespace z {

bool HostLibrary::Ready() {
  std::call_once(once_, [this] { Open(); });
  if (error_ != 0) SetLastError(error_);
  return error_ == 0;
}

void HostLibrary::Open() {
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    error_ = ERROR_MOD_NOT_FOUND;
    return;
  }
  resolve_(*this);
  if (!complete_) error_ = ERROR_PROC_NOT_FOUND;
}

void* HostLibrary::Find(const char* name) {
  void* address = dlsym(handle_, name);
  if (!address) complete_ = false;
  return address;
}

}  // namespace z
