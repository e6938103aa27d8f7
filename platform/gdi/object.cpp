/*
 * Records the addresses of live objects in one set under a mutex, so a handle can be checked
 * before it is dereferenced. The lock covers the set, not the objects: a pointer from Find lasts
 * only until the object is destroyed.
 */
#include "platform/gdi/object.h"

#include <mutex>
#include <unordered_set>

#include "platform/kernel/errors.h"

namespace z::gdi {

namespace {

std::mutex table_lock;

std::unordered_set<const void*>& Table() {
  static auto* table = new std::unordered_set<const void*>();  // outlives every static object
  return *table;
}

}  // namespace

GdiObject* Register(GdiObject* object) {
  std::lock_guard<std::mutex> hold(table_lock);
  Table().insert(object);
  return object;
}

void Destroy(GdiObject* object) {
  {
    std::lock_guard<std::mutex> hold(table_lock);
    Table().erase(object);
  }
  // Runs after the lock is released, so a destructor may use the table without deadlocking.
  delete object;
}

GdiObject* Find(const void* handle) {
  if (handle) {
    std::lock_guard<std::mutex> hold(table_lock);
    if (Table().count(handle)) return static_cast<GdiObject*>(const_cast<void*>(handle));
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

}  // namespace z::gdi
