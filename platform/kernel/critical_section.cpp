/*
 * Backs each critical section with a heap-allocated recursive mutex, held in its lock field from
 * initialization until deletion.
 */
#include "platform/kernel/sync.h"

#include <mutex>

namespace {

std::recursive_mutex* LockOf(LPCRITICAL_SECTION section) {
  return static_cast<std::recursive_mutex*>(section->lock);
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete LockOf(section);
  // With null here, a repeated delete frees nothing.
  section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { LockOf(section)->lock(); }

// Succeeds again for the owning thread; each success needs its own leave.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  return LockOf(section)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) { LockOf(section)->unlock(); }
