// The registry: a tree of keys under three predefined roots, each key holding
// named, typed values. Kept in one SQLite database per user (see
// docs/layers/registry.md); every write is its own transaction, so several
// processes may write at once and a killed process loses nothing committed.
//
// Key paths are relative to the key handle given, components separated by
// backslashes. Leading, trailing and doubled backslashes are ignored, so
// "\Software\Zerko" and "Software\\Zerko\" name the same key, and an empty
// path names the key itself. Key and value names are matched without regard
// to case and keep the case they were created with. A null or empty value
// name is the key's default value.
//
// Results are LONG error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ...);
// the last error is not touched. A database file that is empty, damaged or
// not one of ours gives ERROR_BADDB and is never written to; one that cannot
// be written (a read-only file or folder) is read, and writes to it give
// ERROR_WRITE_PROTECT.
#pragma once

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/types.h"

#include <string>

using REGSAM = DWORD;
using PHKEY = HKEY*;
using PFILETIME = FILETIME*;

// Predefined roots. They are always open, carry every access right, and
// closing one does nothing.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))

// Value types. Any other number is stored and reported back unchanged.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Dispositions reported by RegCreateKeyExW.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Access rights of a key handle. Queries need KEY_QUERY_VALUE, value writes
// and deletions KEY_SET_VALUE, creating a missing sub-key KEY_CREATE_SUB_KEY,
// enumerating sub-keys KEY_ENUMERATE_SUB_KEYS; deleting a sub-key needs
// KEY_SET_VALUE, KEY_CREATE_SUB_KEY or the standard DELETE right (0x10000,
// part of KEY_ALL_ACCESS) on its parent. A refused call gives
// ERROR_ACCESS_DENIED.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Opens an existing key. An empty or null sub-key gives a new handle to hKey
// itself with the rights asked for.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);

// Opens a key, creating it and any missing keys on the way. The class and
// security attributes are not kept. *lpdwDisposition (when given) tells
// which of the two happened.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                     REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                     LPDWORD lpdwDisposition);

LONG RegCloseKey(HKEY hKey);

// Reads a value. *lpcbData is the buffer's size in bytes on entry and the
// value's size on return. A null lpData asks for the size only; a buffer too
// small gives ERROR_MORE_DATA and is left untouched. *lpType (when given)
// receives the type, also with ERROR_MORE_DATA.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData);

// Stores cbData bytes as given; strings are expected with their terminator,
// (length + 1) x 2 bytes.
LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                    DWORD cbData);

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);

// Deletes a key with all its sub-keys and values, as the handheld did. The
// predefined roots cannot be deleted. Handles still open on a deleted key
// report ERROR_KEY_DELETED.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);

// Sub-keys and values come in the order of their names without regard to
// case. *lpcName / *lpcchValueName is the name buffer's size in characters on
// entry (room for the terminator included) and the name's length without it
// on return. Past the last entry: ERROR_NO_MORE_ITEMS. Keys have no class:
// lpClass receives an empty text. lpftLastWriteTime receives the last time a
// value of the sub-key changed (or the key was created).
LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcName, LPDWORD lpReserved,
                   LPWSTR lpClass, LPDWORD lpcClass, PFILETIME lpftLastWriteTime);
LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);

// Selects the database file (a host path) for the whole process; null goes
// back to the default, $XDG_CONFIG_HOME/zerko/registry.sqlite3 (or
// ~/.config/zerko/registry.sqlite3). Missing folders are created when the
// database is first used. Handles opened before the switch become invalid.
// Meant for tests and tools, before any key is opened.
void ZRegSetDatabasePath(const char* host_path);

// The host path of the database file the process uses, for messages.
std::string ZRegDatabasePath();
