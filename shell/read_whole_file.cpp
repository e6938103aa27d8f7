/*
 * Loads a file in one read into a block sized from the file, with room for a wide terminator.
 */
#include "shell/read_whole_file.h"

#include <new>

#include "platform/kernel/kernel.h"

BYTE* ReadWholeFile(LPCWSTR path, DWORD* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  const DWORD size = GetFileSize(file, nullptr);
  // The ULL makes the sum 64 bits wide, so a size near the DWORD limit does not wrap to a tiny
  // block. An empty file gives a block of 2 bytes, not null.
  BYTE* bytes = size == INVALID_FILE_SIZE ? nullptr : new (std::nothrow) BYTE[size + 2ULL];
  DWORD read = 0;
  if (bytes) {
    ReadFile(file, bytes, size, &read, nullptr);
    // Placed after the bytes actually read, so a short read is terminated too.
    bytes[read] = 0;
    bytes[read + 1] = 0;
  }
  CloseHandle(file);
  if (bytesRead) *bytesRead = read;
  return bytes;
}
