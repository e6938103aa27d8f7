/*
 * Maps handle numbers to shared objects in one table under one lock. AddHandle puts an object in,
 * FindHandle hands out a further reference and RemoveHandle gives up the table's own, so an object
 * closed during a call that holds a reference lives until that call lets go.
 */
#include "platform/internet/internet_handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/kernel/errors.h"

namespace z::internet {

namespace {

struct HandleTable {
  std::mutex lock;
  std::uintptr_t next = 0x1000;  // low numbers look like flags or counts
  std::unordered_map<std::uintptr_t, std::shared_ptr<InternetObject>> objects;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

}  // namespace

HINTERNET AddHandle(std::shared_ptr<InternetObject> object) {
  HandleTable& table = Table();
  std::lock_guard hold(table.lock);
  const std::uintptr_t number = table.next;
  // The count only goes up (0x1000, 0x1004, 0x1008), so a closed handle isn't mistaken for a newer
  // object.
  table.next += 4;
  table.objects.emplace(number, std::move(object));
  return reinterpret_cast<HINTERNET>(number);
}

bool RemoveHandle(HINTERNET handle) {
  // Dropping the last reference can run a destructor that ends a network connection; under the
  // lock that would hold up calls on other handles.
  std::shared_ptr<InternetObject> last;  // released outside the lock
  HandleTable& table = Table();
  {
    std::lock_guard hold(table.lock);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    last = std::move(found->second);
    table.objects.erase(found);
  }
  return true;
}

std::shared_ptr<InternetObject> FindHandle(HINTERNET handle, ObjectKind kind) {
  std::shared_ptr<InternetObject> object;
  {
    HandleTable& table = Table();
    std::lock_guard hold(table.lock);
    auto found = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found != table.objects.end()) object = found->second;
  }
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (object->Kind() != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return object;
}

}  // namespace z::internet
