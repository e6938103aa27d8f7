// The resource tables of the loaded modules, registered by the code zrc
// generates into each module.
#include "platform/kernel/resources.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/text.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Only a view: the entries are not copied, so the array must stay in place until it is
// unregistered. Its element addresses also serve as the HRSRC handles.
struct Table {
  const z::ResourceEntry* entries;
  std::size_t count;
};

// Each module's tables (one per resource script compiled into it).
struct Tables {
  std::mutex lock;
  std::map<HMODULE, std::vector<Table>> modules;
};

// Allocated once and never deleted, so modules that register or unregister tables while the
// process starts or exits still find a live map and lock.
Tables& AllTables() {
  static Tables* tables = new Tables;
  return *tables;
}

// Returns a copy, so callers scan it without holding the lock. A null module means the main
// program; a module without tables gives an empty list.
std::vector<Table> TablesOf(HMODULE module) {
  Tables& tables = AllTables();
  std::lock_guard guard(tables.lock);
  auto it = tables.modules.find(module ? module : GetModuleHandleW(nullptr));
  return it == tables.modules.end() ? std::vector<Table>() : it->second;
}

// A name or type as asked: a number (given as such or as "#123") or a string.
struct Key {
  WORD id = 0;
  LPCWSTR text = nullptr;
};

// The number test must come first, because such a value is not an address and must not be read.
// MAKEINTRESOURCEW(123) and "#123" both give id 123 with null text.
Key KeyOf(LPCWSTR value) {
  if (IS_INTRESOURCE(value)) return Key{static_cast<WORD>(reinterpret_cast<UINT_PTR>(value)), nullptr};
  if (value[0] == u'#') return Key{static_cast<WORD>(StrToIntW(value + 1)), nullptr};
  return Key{0, value};
}

// Numbers match only entries without a string, and strings only entries with one, ignoring case.
bool Matches(const Key& key, WORD id, LPCWSTR text) {
  if (!key.text) return !text && id == key.id;
  return text && lstrcmpiW(text, key.text) == 0;
}

// A handle is the address of an entry, so it is accepted only if it lies inside one of this
// module's tables.
const z::ResourceEntry* EntryOf(HMODULE module, HRSRC resource) {
  auto* entry = reinterpret_cast<const z::ResourceEntry*>(resource);
  for (const Table& table : TablesOf(module)) {
    if (entry >= table.entries && entry < table.entries + table.count) return entry;
  }
  SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return nullptr;
}

}  // namespace

namespace z {

void RegisterModuleResources(const void* address, const ResourceEntry* entries, std::size_t count) {
  Tables& tables = AllTables();
  std::lock_guard guard(tables.lock);
  tables.modules[ModuleFromAddress(address)].push_back(Table{entries, count});
}

// The module is looked up from the array's own address, so that address must resolve to the same
// module as the one given at registration.
void UnregisterModuleResources(const ResourceEntry* entries) {
  Tables& tables = AllTables();
  std::lock_guard guard(tables.lock);
  auto it = tables.modules.find(ModuleFromAddress(entries));
  if (it == tables.modules.end()) return;
  std::erase_if(it->second, [entries](const Table& t) { return t.entries == entries; });
  if (it->second.empty()) tables.modules.erase(it);
}

WORD LowestResourceId(HMODULE module, LPCWSTR type) {
  if (!type) return 0;
  const Key typeKey = KeyOf(type);
  // 0 stands for "none yet", which is why entries with id 0 are passed over. Ids 7, 3 and 5 give
  // 3.
  WORD lowest = 0;
  for (const Table& table : TablesOf(module)) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const ResourceEntry& e = table.entries[i];
      if (Matches(typeKey, e.typeId, e.typeName) && !e.name && e.nameId && (!lowest || e.nameId < lowest)) {
        lowest = e.nameId;
      }
    }
  }
  return lowest;
}

}  // namespace z

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  std::vector<Table> tables = TablesOf(module);
  if (!name || !type || tables.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  Key typeKey = KeyOf(type);
  Key nameKey = KeyOf(name);
  bool typeFound = false;
  for (const Table& table : tables) {
    for (std::size_t i = 0; i < table.count; ++i) {
      const z::ResourceEntry& e = table.entries[i];
      if (!Matches(typeKey, e.typeId, e.typeName)) continue;
      // Remembered so that a failure can tell a missing name from a missing type. The first match
      // in registration order wins.
      typeFound = true;
      if (Matches(nameKey, e.nameId, e.name)) {
        return reinterpret_cast<HRSRC>(const_cast<z::ResourceEntry*>(&e));
      }
    }
  }
  SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  const z::ResourceEntry* entry = EntryOf(module, resource);
  return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  const z::ResourceEntry* entry = EntryOf(module, resource);
  return entry ? entry->size : 0;
}

LPVOID LockResource(HGLOBAL data) { return data; }

// LoadResource hands out the table's own data, so there is nothing to release.
BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A failed lookup thus leaves an empty string. With size 0 the buffer is really a pointer
  // variable and is left alone here.
  if (size > 0) buffer[0] = 0;
  // Strings are stored in blocks of 16, numbered from 1. Id 35 is in block (35 >> 4) + 1 = 3, at
  // position 35 & 15 = 3.
  HRSRC block = FindResourceW(module, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
  if (!block) return 0;
  auto* p = static_cast<const WCHAR*>(LockResource(LoadResource(module, block)));
  const WCHAR* end = p + SizeofResource(module, block) / sizeof(WCHAR);
  // Each string is a length unit followed by that many characters, so skipping one moves 1 +
  // length units.
  for (UINT i = 0; i < (id & 15) && p < end; ++i) p += 1 + *p;
  // A zero length marks an unused id, and a length running past the block's end is refused before
  // anything is copied.
  if (p >= end || *p == 0 || p + 1 + *p > end) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  int length = *p;
  // Size 0 asks for a pointer to the text inside the resource. That text has no terminator of its
  // own, so the caller must use the returned length.
  if (size == 0) {
    *reinterpret_cast<const WCHAR**>(buffer) = p + 1;
    return length;
  }
  // One place is kept for the terminator: a text of 10 with size 8 copies 7 and returns 7.
  int copied = length < size - 1 ? length : size - 1;
  for (int i = 0; i < copied; ++i) buffer[i] = p[1 + i];
  buffer[copied] = 0;
  return copied;
}
