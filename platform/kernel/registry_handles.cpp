#include "platform/kernel/registry_handles.h"

#include <iterator>
#include <unordered_map>

namespace z::registry {

namespace {

// Row ids of the roots in the database, in the order of their handle values.
constexpr KeyId kRootIds[] = {1, 2, 3};
constexpr ULONG_PTR kFirstRoot = 0x80000000u;

// Opened handles count up from here in steps of 4, far from the roots.
constexpr ULONG_PTR kFirstHandle = 0x1000;

struct Table {
  std::unordered_map<ULONG_PTR, OpenKey> open;
  ULONG_PTR next = kFirstHandle;
};

Table& Handles() {
  static Table table;
  return table;
}

// Callers that kept a root in a 32-bit LONG pass it sign-extended.
bool RootIndex(HKEY handle, size_t* index) {
  ULONG_PTR value = reinterpret_cast<ULONG_PTR>(handle);
  if ((value >> 32) == 0xFFFFFFFFu) value &= 0xFFFFFFFFu;
  if (value < kFirstRoot || value >= kFirstRoot + std::size(kRootIds)) return false;
  *index = value - kFirstRoot;
  return true;
}

}  // namespace

bool IsRoot(HKEY handle) {
  size_t index;
  return RootIndex(handle, &index);
}

bool LookupKey(HKEY handle, OpenKey* key) {
  if (size_t index; RootIndex(handle, &index)) {
    *key = {kRootIds[index], KEY_ALL_ACCESS};
    return true;
  }
  const auto& open = Handles().open;
  const auto found = open.find(reinterpret_cast<ULONG_PTR>(handle));
  if (found == open.end()) return false;
  *key = found->second;
  return true;
}

HKEY AddHandle(OpenKey key) {
  Table& table = Handles();
  const ULONG_PTR value = table.next;
  table.next += 4;
  table.open.emplace(value, key);
  return reinterpret_cast<HKEY>(value);
}

bool RemoveHandle(HKEY handle) { return Handles().open.erase(reinterpret_cast<ULONG_PTR>(handle)) > 0; }

void ClearHandles() { Handles().open.clear(); }

}  // namespace z::registry
