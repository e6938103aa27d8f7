// Internal to the kernel layer: what files, searches and times share about
// the host file system.
#pragma once

#include "platform/kernel/types.h"

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <string_view>

namespace z::kernel {

// Sets the last error for a failed host call on hostPath; a missing name
// is ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND.
void SetPathError(int err, const std::string& hostPath);

// Attributes of a host entry called name (its last path component); a
// symbolic link adds FILE_ATTRIBUTE_REPARSE_POINT to its target's.
DWORD AttributesOf(mode_t mode, std::string_view name, bool link = false);
// The owner may not write: the platform's read-only attribute.
inline bool IsReadOnly(mode_t mode) { return (mode & S_IWUSR) == 0; }

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kUnixEpochInFileTime = 116444736000000000ULL;
FILETIME FileTimeFromUnix(std::time_t seconds, long nanoseconds);
inline ULONGLONG FileTimeValue(const FILETIME& t) {
  return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
inline FILETIME MakeFileTime(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// Times of a host entry: creation (birth time where the host keeps one,
// else the last change), last access, last write.
struct EntryTimes {
  FILETIME creation, lastAccess, lastWrite;
};
// statx on dirfd + path (AT_EMPTY_PATH with an empty path): false on failure.
// A symbolic link is described by its target, so that linked folders can be
// browsed, and sets *link when given; a link whose target is missing is
// described by itself.
bool StatEntry(int dirfd, const char* path, struct stat* st, EntryTimes* times,
               bool* link = nullptr);

}  // namespace z::kernel
