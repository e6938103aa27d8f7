// Key handles: the predefined roots and the keys opened by this process.
// Handle values are never reused, so a stale handle stays invalid. The
// caller holds the registry's lock.
#pragma once

#include "platform/kernel/registry.h"
#include "platform/kernel/registry_store.h"

namespace z::registry {

struct OpenKey {
  KeyId id = 0;
  REGSAM access = 0;
};

// The key behind a handle; false for an unknown or closed handle.
bool LookupKey(HKEY handle, OpenKey* key);

// True for the predefined roots (which cannot be closed or deleted).
bool IsRoot(HKEY handle);

HKEY AddHandle(OpenKey key);

// False when the handle was not open.
bool RemoveHandle(HKEY handle);

// Forgets every opened handle (the database was switched).
void ClearHandles();

}  // namespace z::registry
