// The registry calls: argument and access checks, then one store operation
// under the registry's lock.
#include "platform/kernel/registry.h"

#include "platform/kernel/registry_db.h"
#include "platform/kernel/registry_handles.h"
#include "platform/kernel/registry_store.h"

#include <cstring>
#include <mutex>
#include <string>

using z::registry::KeyId;
using z::registry::OpenKey;
using z::registry::SplitPath;
using z::registry::Value;

namespace {

// The standard DELETE right, one of the rights that may delete a sub-key.
constexpr REGSAM kDeleteRight = 0x00010000;

// Guards the handle table and the store together: each registry call below holds it from its first
// lookup to its return. The mutex is not recursive, so code running under it must not call back
// into these functions.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

// A null name reads as the empty one, since a string view must not be built from a null pointer.
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The key behind hKey, which must hold at least one of `rights`.
LONG UseKey(HKEY hKey, REGSAM rights, OpenKey* key) {
  // An unknown handle is reported before rights are looked at. One shared bit in `rights` is
  // enough, so passing several means any of them will do.
  if (!z::registry::LookupKey(hKey, key)) return ERROR_INVALID_HANDLE;
  return (key->access & rights) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// A name into a buffer of *capacity characters. When it does not fit,
// *capacity becomes the room needed, terminator included.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD capacity) {
  // A name of 5 characters needs a capacity of 6. With 5 the call fails and stores 6; on success
  // it stores 5, leaving out the terminator.
  if (name.size() + 1 > *capacity) {
    *capacity = static_cast<DWORD>(name.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
  *capacity = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Value data under the query rules: null data asks for the size only; a
// short buffer gets ERROR_MORE_DATA and stays untouched.
LONG CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  // The type is stored before the size is checked, so the caller learns it even when the data does
  // not fit.
  if (type) *type = value.type;
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  const auto needed = static_cast<DWORD>(value.data.size());
  // For 12 bytes of data, a buffer of 8 gives ERROR_MORE_DATA and a size of 12, while null data
  // gives the same size with success.
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // An empty value may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (data && needed > 0) std::memcpy(data, value.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  // The result is already null here, so a failure below leaves the caller no stale handle.
  std::lock_guard guard(RegistryLock());
  OpenKey parent;
  // Opening asks only for a valid parent handle, not for a right on it. The requested access is
  // stored with the new handle, and UseKey tests it in later calls.
  if (!z::registry::LookupKey(hKey, &parent)) return ERROR_INVALID_HANDLE;
  KeyId id = 0;
  const LONG error = z::registry::FindKey(parent.id, SplitPath(View(lpSubKey)), &id);
  if (error != ERROR_SUCCESS) return error;
  *phkResult = z::registry::AddHandle({id, samDesired});
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  std::lock_guard guard(RegistryLock());
  OpenKey parent;
  if (!z::registry::LookupKey(hKey, &parent)) return ERROR_INVALID_HANDLE;
  KeyId id = 0;
  bool created = false;
  // The right is passed on instead of being enforced here, because the call may also end in
  // opening a key that already exists.
  const bool may_create = (parent.access & KEY_CREATE_SUB_KEY) != 0;
  const LONG error = z::registry::CreateKey(parent.id, SplitPath(View(lpSubKey)), may_create, &id, &created);
  if (error != ERROR_SUCCESS) return error;
  *phkResult = z::registry::AddHandle({id, samDesired});
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  std::lock_guard guard(RegistryLock());
  // Root keys are not taken out of the handle table: closing one succeeds and changes nothing.
  if (z::registry::IsRoot(hKey)) return ERROR_SUCCESS;
  return z::registry::RemoveHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  // CopyData makes the same check, but here the call is turned down before the lock is taken or
  // the key looked up.
  if (lpData && !lpcbData) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(RegistryLock());
  OpenKey key;
  LONG error = UseKey(hKey, KEY_QUERY_VALUE, &key);
  Value value;
  if (error == ERROR_SUCCESS) error = z::registry::ReadValue(key.id, View(lpValueName), &value);
  return error == ERROR_SUCCESS ? CopyData(value, lpType, lpData, lpcbData) : error;
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  // Null data is accepted with a size of 0, which stands for an empty value.
  if (!lpData && cbData > 0) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(RegistryLock());
  OpenKey key;
  const LONG error = UseKey(hKey, KEY_SET_VALUE, &key);
  if (error != ERROR_SUCCESS) return error;
  return z::registry::WriteValue(key.id, View(lpValueName), dwType, lpData, cbData);
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  std::lock_guard guard(RegistryLock());
  OpenKey key;
  const LONG error = UseKey(hKey, KEY_SET_VALUE, &key);
  return error == ERROR_SUCCESS ? z::registry::RemoveValue(key.id, View(lpValueName)) : error;
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(RegistryLock());
  OpenKey parent;
  // Any one of the three rights is enough to go on.
  LONG error = UseKey(hKey, KEY_SET_VALUE | KEY_CREATE_SUB_KEY | kDeleteRight, &parent);
  if (error != ERROR_SUCCESS) return error;
  const z::registry::PathParts parts = SplitPath(lpSubKey);
  // A path without parts names no sub-key, only hKey itself, and a root must not be deleted that
  // way.
  if (parts.empty() && z::registry::IsRoot(hKey)) return ERROR_ACCESS_DENIED;
  KeyId id = 0;
  error = z::registry::FindKey(parent.id, parts, &id);
  return error == ERROR_SUCCESS ? z::registry::RemoveKey(id) : error;
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcClass, PFILETIME lpftLastWriteTime) {
  if (!lpName || !lpcName) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(RegistryLock());
  OpenKey key;
  LONG error = UseKey(hKey, KEY_ENUMERATE_SUB_KEYS, &key);
  std::u16string name;
  LONGLONG written = 0;
  if (error == ERROR_SUCCESS) error = z::registry::SubKeyAt(key.id, dwIndex, &name, &written);
  if (error == ERROR_SUCCESS) error = CopyName(name, lpName, lpcName);
  // A name that does not fit ends the call here, with the class and time outputs untouched.
  if (error != ERROR_SUCCESS) return error;
  // No class text is handed out: the caller gets an empty string and a length of 0.
  if (lpClass && lpcClass && *lpcClass > 0) lpClass[0] = 0;
  if (lpcClass) *lpcClass = 0;
  if (lpftLastWriteTime) {
    // The 64-bit time is split in two: 0x0123456789ABCDEF gives low 0x89ABCDEF and high
    // 0x01234567.
    lpftLastWriteTime->dwLowDateTime = static_cast<DWORD>(written);
    lpftLastWriteTime->dwHighDateTime = static_cast<DWORD>(static_cast<ULONGLONG>(written) >> 32);
  }
  return ERROR_SUCCESS;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
  std::lock_guard guard(RegistryLock());
  OpenKey key;
  LONG error = UseKey(hKey, KEY_QUERY_VALUE, &key);
  std::u16string name;
  Value value;
  if (error == ERROR_SUCCESS) error = z::registry::ValueAt(key.id, dwIndex, &name, &value);
  // The name is copied before the data. If only the data is too big, the name's capacity has
  // already become its length, 5 for a 5-character name, so a retry must set it back to the full
  // buffer size or the name no longer fits.
  if (error == ERROR_SUCCESS) error = CopyName(name, lpValueName, lpcchValueName);
  return error == ERROR_SUCCESS ? CopyData(value, lpType, lpData, lpcbData) : error;
}

void ZRegSetDatabasePath(const char* host_path) {
  std::lock_guard guard(RegistryLock());
  z::registry::SetDatabasePath(host_path ? host_path : "");
  // Open handles hold key ids of the previous database. They are dropped under the same lock,
  // before another call could use them on the new one.
  z::registry::ClearHandles();
}

std::string ZRegDatabasePath() {
  std::lock_guard guard(RegistryLock());
  // The returned string is built before the guard lets go of the lock, so a path change on another
  // thread cannot cut in.
  return z::registry::DatabaseFile();
}
