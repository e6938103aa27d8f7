// RegKey: one registry key, remembered as a root and a base path, opened for
// reading or writing, with typed reads and writes; closed when destroyed.
// Used as a local: constructed, opened, read or written, destroyed.
// Every operation returns 1 for success and 0 for failure; platform error
// codes are not passed on.
#pragma once

#include "platform/kernel/registry.h"
#include "platform/kernel/types.h"

class RegKey {
 public:
  // Copies the base path (empty when null; at most MAX_PATH - 1 characters)
  // without its trailing backslashes. No key is open.
  RegKey(LPCWSTR base_path, HKEY root);
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;
  virtual ~RegKey();

  // Opens base path + "\" + sub_path (the base path itself when sub_path is
  // null or empty), closing the open key first. For writing the key is
  // created when missing and the disposition goes to the value type.
  BOOL Open(LPCWSTR sub_path, BOOL for_writing);
  // With no key open: 1. When closing fails the key stays recorded.
  BOOL Close();

  // Reads at most capacity - 1 characters and terminates the text after the
  // bytes returned; the buffer is untouched on failure.
  BOOL GetString(LPCWSTR name, LPWSTR buffer, DWORD capacity);
  // Stores (length + 1) x 2 bytes, terminator included; null text gives 0.
  BOOL SetString(LPCWSTR name, LPCWSTR text);
  // Succeeds only when exactly 4 bytes come back; only then is *value set.
  BOOL GetDword(LPCWSTR name, DWORD* value);
  BOOL SetDword(LPCWSTR name, DWORD value);
  // Raw query: *size is the buffer's size in bytes and becomes the value's.
  BOOL QueryValue(LPCWSTR name, LPBYTE buffer, DWORD* size);
  BOOL SetBinary(LPCWSTR name, const BYTE* data, const DWORD* size);
  BOOL DeleteValue(LPCWSTR name);
  // Deletes the named sub-key of the base path (not of the open key).
  BOOL DeleteSubKey(LPCWSTR name);
  // The name of the open key's sub-key at index; *length is the buffer's
  // capacity in characters and becomes the name's length.
  BOOL EnumSubKey(DWORD index, LPWSTR name, DWORD* length);

 private:
  friend struct RegKeyLayout;

  WCHAR basePath_[MAX_PATH];
  HKEY root_;
  HKEY key_;
  // The type of the last value query; after a create, the disposition.
  DWORD valueType_;
};

// One-shot operations on a RegKey with an empty base path; each closes the
// key again. 0 when the key cannot be opened.
BOOL ReadRegString(HKEY root, LPCWSTR sub_path, LPCWSTR name, LPWSTR buffer, DWORD capacity);
BOOL WriteRegString(HKEY root, LPCWSTR sub_path, LPCWSTR name, LPCWSTR text);
BOOL DeleteRegValue(HKEY root, LPCWSTR sub_path, LPCWSTR name);
