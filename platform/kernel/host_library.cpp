#include "platform/kernel/host_library.h"

#include <dlfcn.h>

#include "platform/kernel/errors.h"

namespace z {

namespace {

// A failed dlopen or dlsym leaves the thread a record of the error, kept
// until dlerror has been asked twice: the first call hands out the text,
// the second frees the record. Nobody here reads the text.
void DropLoaderError() {
  dlerror();
  dlerror();
}

}  // namespace

bool HostLibrary::Ready() {
  std::call_once(once_, [this] { Open(); });
  if (error_ != 0) SetLastError(error_);
  return error_ == 0;
}

void HostLibrary::Open() {
  handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    DropLoaderError();
    error_ = ERROR_MOD_NOT_FOUND;
    return;
  }
  resolve_(*this);
  if (!complete_) error_ = ERROR_PROC_NOT_FOUND;
}

void* HostLibrary::Find(const char* name) {
  void* address = dlsym(handle_, name);
  if (!address) {
    DropLoaderError();
    complete_ = false;
  }
  return address;
}

}  // namespace z
