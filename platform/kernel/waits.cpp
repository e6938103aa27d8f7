/*
 * Turns the public wait calls into WaitForObjects. Handles are first resolved to shared objects,
 * then the wait runs, and its index is mapped to a WAIT_ code.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/sync.h"
#include "platform/kernel/waitable.h"

using namespace z::kernel;

namespace {

// The objects of the handles, or false (ERROR_INVALID_HANDLE / _PARAMETER).
bool CollectWaitables(DWORD count, const HANDLE* handles,
                      std::vector<std::shared_ptr<Waitable>>* out) {
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    std::shared_ptr<Waitable> object = FindWaitable(handles[i]);
    if (!object) return false;
    // The shared pointers keep the objects alive during the wait, even if another thread closes a
    // handle.
    out->push_back(std::move(object));
  }
  return true;
}

DWORD ToWaitResult(DWORD result) { return result == WAIT_TIMEOUT ? WAIT_TIMEOUT : WAIT_OBJECT_0 + result; }

}  // namespace

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &object, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                             DWORD milliseconds) {
  std::vector<std::shared_ptr<Waitable>> objects;
  // CollectWaitables accepts an empty list for WaitForObjectsOrFd, so it is refused here.
  if (count == 0) SetLastError(ERROR_INVALID_PARAMETER);
  if (count == 0 || !CollectWaitables(count, handles, &objects)) return WAIT_FAILED;
  return ToWaitResult(WaitForObjects(objects, waitAll != FALSE, milliseconds, -1));
}

DWORD z::WaitForObjectsOrFd(DWORD count, const HANDLE* handles, DWORD milliseconds, int fd) {
  std::vector<std::shared_ptr<Waitable>> objects;
  if (!CollectWaitables(count, handles, &objects)) return WAIT_FAILED;
  // A readable fd gives WAIT_OBJECT_0 + count: with two handles, results 0 and 1 past
  // WAIT_OBJECT_0 are the handles and 2 is fd.
  return ToWaitResult(WaitForObjects(objects, false, milliseconds, fd));
}
