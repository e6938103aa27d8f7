/*
 * Maps handle numbers to shared kernel objects in one process-wide table guarded by a mutex.
 * FindHandle returns a further share of the object, so a caller can go on using it while another
 * thread removes the handle.
 */
#include "platform/kernel/kobject.h"

#include "platform/kernel/errors.h"

#include <mutex>
#include <unordered_map>

namespace z::kernel {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> objects;
  // Small multiples of 4 from 0x1000 on: never null, never a pseudo handle.
  UINT_PTR next = 0x1000;
};

HandleTable& Table() {
  // Static destruction does not touch the table, so calls made late during exit still find it.
  static HandleTable* table = new HandleTable;  // lives until the process ends
  return *table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  UINT_PTR value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool RemoveHandle(HANDLE handle) {
  // Declared before the guard and therefore destroyed after it: the object's destructor runs
  // unlocked and may itself use the table without deadlocking.
  std::shared_ptr<KernelObject> dropped;  // released after the lock
  HandleTable& table = Table();
  std::lock_guard guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<UINT_PTR>(handle));
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  dropped = std::move(it->second);
  table.objects.erase(it);
  return true;
}

}  // namespace z::kernel
