// Internal to the kernel layer: the table of kernel-object handles. A handle
// is a number that is never reused, so a stale or forged handle is refused
// with ERROR_INVALID_HANDLE instead of touching freed memory.
#pragma once

#include "platform/kernel/errors.h"
#include "platform/kernel/types.h"

#include <memory>

namespace z::kernel {

enum class ObjectKind { File, Volume, Search, Event, Thread, Process };

class KernelObject {
 public:
  explicit KernelObject(ObjectKind kind) : kind_(kind) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;

  ObjectKind kind() const { return kind_; }

 private:
  ObjectKind kind_;
};

// A new handle to object.
HANDLE AddHandle(std::shared_ptr<KernelObject> object);
// The object of a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
// Drops a handle; false (ERROR_INVALID_HANDLE) when it is not open.
bool RemoveHandle(HANDLE handle);

// The object of a handle when it is of the given kind, else null with
// ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> FindHandleOf(HANDLE handle, ObjectKind kind) {
  std::shared_ptr<KernelObject> object = FindHandle(handle);
  if (!object) return nullptr;
  if (object->kind() != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}

}  // namespace z::kernel
