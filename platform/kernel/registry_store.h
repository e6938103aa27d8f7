// Keys and values in the registry database, addressed by key row id. The
// caller holds the registry's lock. Every write is one transaction.
#pragma once

#include "platform/kernel/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace z::registry {

using KeyId = LONGLONG;
using PathParts = std::vector<std::u16string_view>;

// The non-empty components of a backslash path.
PathParts SplitPath(std::u16string_view path);

struct Value {
  DWORD type = 0;
  std::vector<BYTE> data;
};

// The key below `from` named by parts (all of them existing).
LONG FindKey(KeyId from, const PathParts& parts, KeyId* found);

// The same, creating the missing keys when may_create (else a missing key is
// ERROR_ACCESS_DENIED). *created tells whether the last key was new.
LONG CreateKey(KeyId from, const PathParts& parts, bool may_create, KeyId* found, bool* created);

LONG ReadValue(KeyId key, std::u16string_view name, Value* value);
LONG WriteValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size);
LONG RemoveValue(KeyId key, std::u16string_view name);

// Deletes the key with everything below it.
LONG RemoveKey(KeyId key);

// Entries in the order of their folded names; ERROR_NO_MORE_ITEMS past the end.
LONG SubKeyAt(KeyId key, DWORD index, std::u16string* name, LONGLONG* written);
LONG ValueAt(KeyId key, DWORD index, std::u16string* name, Value* value);

}  // namespace z::registry
