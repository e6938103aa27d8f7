// Files on device paths (see paths.h). Failures set the last error with the
// platform's codes. Share modes are accepted but not enforced by the host.
#pragma once

#include "platform/kernel/handles.h"
#include "platform/kernel/types.h"

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_INROM = 0x40;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;  // a symbolic link
constexpr DWORD FILE_ATTRIBUTE_ROMMODULE = 0x2000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;

// Asynchronous I/O is not offered; the pointer must be null.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// Existing files opened by CREATE_ALWAYS or OPEN_ALWAYS report
// ERROR_ALREADY_EXISTS on success. A path of the form "\<folder>\Vol:" opens
// the volume that holds <folder> for DeviceIoControl. Folders cannot be
// opened. Returns INVALID_HANDLE_VALUE on failure.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile);
// At the end of the file: TRUE with 0 bytes read.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// All or nothing reported: a short write (full disk) fails with
// ERROR_DISK_FULL and *written holds what did reach the file.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped);
// Origins FILE_BEGIN, FILE_CURRENT, FILE_END; any other fails. Without a high
// part the distance is a signed 32-bit value. Returns the new position's low
// 32 bits or INVALID_SET_FILE_POINTER.
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD origin);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL SetEndOfFile(HANDLE file);
BOOL FlushFileBuffers(HANDLE file);
// Times of an open file; any out-pointer may be null. The host keeps no
// creation time everywhere: it falls back to the last change.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);

// FILE_ATTRIBUTE_DIRECTORY, _READONLY (no write permission for the owner),
// _HIDDEN (names beginning with '.'), or _NORMAL alone;
// INVALID_FILE_ATTRIBUTES when missing. A symbolic link shows its target's
// attributes plus _REPARSE_POINT (its own when the target is missing).
DWORD GetFileAttributesW(LPCWSTR path);
// Only FILE_ATTRIBUTE_READONLY has a host meaning; other bits are accepted
// and ignored (FILE_ATTRIBUTE_NORMAL clears read-only). A symbolic link's
// target is changed.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);
// A read-only file or a folder is refused with ERROR_ACCESS_DENIED. A
// symbolic link is removed itself, whatever it points to.
BOOL DeleteFileW(LPCWSTR path);
// Fails with ERROR_ALREADY_EXISTS when the target exists.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to);
// MOVEFILE_REPLACE_EXISTING replaces the target in one atomic rename;
// MOVEFILE_COPY_ALLOWED copies and deletes across file systems.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags);
// The copy is written beside the target and renamed over it, so a failed
// copy leaves an existing target untouched.
BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists);
// One level: fails with ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
// Empty folders only (ERROR_DIR_NOT_EMPTY otherwise).
BOOL RemoveDirectoryW(LPCWSTR path);

// On a volume handle, code 0x70220 flushes the volume's file system to its
// device. Any other code or handle fails with ERROR_NOT_SUPPORTED /
// ERROR_INVALID_HANDLE.
constexpr DWORD IOCTL_VOLUME_FLUSH = 0x70220;
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, LPOVERLAPPED overlapped);

namespace z {

// Sends the changed whole pages of [offset, offset + bytes) of a file on
// their way to the disk and returns without waiting for them, so that a
// later FlushFileBuffers has less left to wait for. A file system that keeps
// no pages for a disk (or a pipe) has nothing to send: TRUE. An error the
// disk reports now is reported again by the flush.
BOOL StartWriteback(HANDLE file, ULONGLONG offset, ULONGLONG bytes);

}  // namespace z
