/*
 * Wraps a single open registry key whose handle is replaced on each opening and closed on
 * destruction. The base path and root stay fixed from construction on, so one object can open
 * several sub-keys in turn. Value reads and writes act on the open key and need a successful Open
 * first, while deleting a sub-key opens the base path by itself. The one-shot functions at the end
 * run the same sequence on a temporary object.
 */
#include "shell/regkey.h"

#include "platform/kernel/text.h"

#include <cstddef>
#include <string>

// The fields keep the recorded order: table pointer, base path, root, open
// key, value type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
struct RegKeyLayout {
  static_assert(offsetof(RegKey, basePath_) == sizeof(void*));
  static_assert(offsetof(RegKey, root_) == offsetof(RegKey, basePath_) + MAX_PATH * sizeof(WCHAR));
  static_assert(offsetof(RegKey, key_) == offsetof(RegKey, root_) + sizeof(HKEY));
  static_assert(offsetof(RegKey, valueType_) == offsetof(RegKey, key_) + sizeof(HKEY));
  // With 8-byte pointers: 8 + 520 for the path + 8 + 8 + 4 = 548, padded to 552.
  static_assert(sizeof(RegKey) == 552);
};
#pragma GCC diagnostic pop

namespace {

// Keys opened for writing are read through as well (a value is read back and
// rewritten through one key), so the write access includes the read rights.
constexpr REGSAM kWriteAccess = KEY_WRITE | KEY_READ;

}  // namespace

RegKey::RegKey(LPCWSTR base_path, HKEY root) : root_(root), key_(nullptr), valueType_(0) {
  lstrcpynW(basePath_, base_path ? base_path : u"", MAX_PATH);
  // Open adds its own backslash, so those at the end are removed: "Software\App\\" becomes
  // "Software\App", and a path of backslashes alone becomes empty.
  for (int end = lstrlenW(basePath_); end > 0 && basePath_[end - 1] == u'\\'; --end) {
    basePath_[end - 1] = 0;
  }
}

RegKey::~RegKey() { Close(); }

BOOL RegKey::Open(LPCWSTR sub_path, BOOL for_writing) {
  Close();
  std::u16string path(basePath_);
  if (sub_path && sub_path[0]) {
    path += u'\\';
    path += sub_path;
  }
  HKEY key = nullptr;
  const LONG result =
      for_writing ? RegCreateKeyExW(root_, path.c_str(), 0, nullptr, 0, kWriteAccess, nullptr, &key, &valueType_)
                  : RegOpenKeyExW(root_, path.c_str(), 0, KEY_READ, &key);
  // After a failed opening key_ is null, so the object does not go on using the earlier key.
  key_ = result == ERROR_SUCCESS ? key : nullptr;
  return key_ != nullptr;
}

BOOL RegKey::Close() {
  if (!key_) return TRUE;
  if (RegCloseKey(key_) != ERROR_SUCCESS) return FALSE;
  key_ = nullptr;
  return TRUE;
}

BOOL RegKey::GetString(LPCWSTR name, LPWSTR buffer, DWORD capacity) {
  if (!buffer || capacity == 0) return FALSE;
  // One character is held back for the terminator. With a capacity of 260 the query may fill 518
  // bytes, so the index written below is at most 259. A stored terminator counts as well, so text
  // written by SetString fits up to 258 characters.
  DWORD size = (capacity - 1) * sizeof(WCHAR);
  DWORD type = 0;
  if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS) {
    return FALSE;
  }
  buffer[size / sizeof(WCHAR)] = 0;
  // Set only on success; a failed read leaves the recorded type alone.
  valueType_ = type;
  return TRUE;
}

BOOL RegKey::SetString(LPCWSTR name, LPCWSTR text) {
  if (!text) return FALSE;
  // "abc" is stored as 8 bytes.
  const auto size = static_cast<DWORD>((lstrlenW(text) + 1) * sizeof(WCHAR));
  return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size) == ERROR_SUCCESS;
}

BOOL RegKey::GetDword(LPCWSTR name, DWORD* value) {
  if (!value) return FALSE;
  DWORD data = 0;
  DWORD size = sizeof data;
  // Only the length is compared, not the type, so a 4-byte binary value is accepted as well. The
  // type is recorded either way.
  if (RegQueryValueExW(key_, name, nullptr, &valueType_, reinterpret_cast<LPBYTE>(&data), &size) != ERROR_SUCCESS ||
      size != sizeof data) {
    return FALSE;
  }
  *value = data;
  return TRUE;
}

BOOL RegKey::SetDword(LPCWSTR name, DWORD value) {
  return RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}

BOOL RegKey::QueryValue(LPCWSTR name, LPBYTE buffer, DWORD* size) {
  // With a null buffer the query just reports the needed size, which allows a second call with a
  // block of that size.
  return RegQueryValueExW(key_, name, nullptr, &valueType_, buffer, size) == ERROR_SUCCESS;
}

BOOL RegKey::SetBinary(LPCWSTR name, const BYTE* data, const DWORD* size) {
  // The size comes by pointer but is only read.
  if (!size) return FALSE;
  return RegSetValueExW(key_, name, 0, REG_BINARY, data, *size) == ERROR_SUCCESS;
}

BOOL RegKey::DeleteValue(LPCWSTR name) { return RegDeleteValueW(key_, name) == ERROR_SUCCESS; }

BOOL RegKey::DeleteSubKey(LPCWSTR name) {
  HKEY base = nullptr;
  // Uses a handle of its own, so it works with no key open and leaves an open one undisturbed.
  if (RegOpenKeyExW(root_, basePath_, 0, KEY_SET_VALUE, &base) != ERROR_SUCCESS) return FALSE;
  const BOOL deleted = RegDeleteKeyW(base, name) == ERROR_SUCCESS;
  RegCloseKey(base);
  return deleted;
}

BOOL RegKey::EnumSubKey(DWORD index, LPWSTR name, DWORD* length) {
  if (!root_) return FALSE;
  // Count index up from 0 until the result is 0, and set *length back to the buffer's capacity
  // before each call, because the call overwrites it.
  return RegEnumKeyExW(key_, index, name, length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

BOOL ReadRegString(HKEY root, LPCWSTR sub_path, LPCWSTR name, LPWSTR buffer, DWORD capacity) {
  RegKey key(nullptr, root);
  // The value is read only if the opening succeeded, and the destructor closes the key on either
  // path.
  return key.Open(sub_path, FALSE) && key.GetString(name, buffer, capacity);
}

BOOL WriteRegString(HKEY root, LPCWSTR sub_path, LPCWSTR name, LPCWSTR text) {
  RegKey key(nullptr, root);
  // The key is created when missing.
  return key.Open(sub_path, TRUE) && key.SetString(name, text);
}

BOOL DeleteRegValue(HKEY root, LPCWSTR sub_path, LPCWSTR name) {
  RegKey key(nullptr, root);
  return key.Open(sub_path, TRUE) && key.DeleteValue(name);
}
