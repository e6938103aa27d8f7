/*
 * Translates the host's errno values, modes and timestamps into the platform's error codes,
 * attributes and 100 ns file times. StatEntry collects the mode, size and times of one entry, and
 * its mode and link result are what AttributesOf takes. No state is shared between calls.
 */
#include "platform/kernel/hostfs.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace z::kernel {
namespace {

bool FolderExists(const std::string& hostPath) {
  std::size_t slash = hostPath.find_last_of('/');
  // "/a/b" gives "/a"; "/a" has its slash at 0 and gives "/".
  std::string folder = slash == std::string::npos || slash == 0 ? "/" : hostPath.substr(0, slash);
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FILETIME FromStatx(const statx_timestamp& t) { return FileTimeFromUnix(t.tv_sec, t.tv_nsec); }

}  // namespace

void SetPathError(int err, const std::string& hostPath) {
  if (err == ENOENT) {
    SetLastError(FolderExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
  } else {
    SetLastError(ErrorFromErrno(err));
  }
}

DWORD AttributesOf(mode_t mode, std::string_view name, bool link) {
  DWORD attributes = link ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
  if (S_ISDIR(mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (IsReadOnly(mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

FILETIME FileTimeFromUnix(std::time_t seconds, long nanoseconds) {
  // One second is 10,000,000 units, so 1 s and 500 ns make 10,000,005 before the epoch is added.
  long long value = static_cast<long long>(seconds) * 10000000LL + nanoseconds / 100;
  if (value < -static_cast<long long>(kUnixEpochInFileTime)) value = 0;
  return MakeFileTime(static_cast<ULONGLONG>(value + static_cast<long long>(kUnixEpochInFileTime)));
}

bool StatEntry(int dirfd, const char* path, struct stat* st, EntryTimes* times, bool* link) {
  struct statx sx;
  int flags = *path ? AT_SYMLINK_NOFOLLOW : AT_EMPTY_PATH;
  constexpr unsigned kMask = STATX_BASIC_STATS | STATX_BTIME;
  if (statx(dirfd, path, flags, kMask, &sx) != 0) return false;
  const bool isLink = S_ISLNK(sx.stx_mode);
  if (link) *link = isLink;
  // A separate buffer, so a failed lookup of the target leaves the link's own data in sx.
  struct statx target;
  if (isLink && statx(dirfd, path, 0, kMask, &target) == 0) sx = target;
  *st = {};
  // Only mode and size are filled in; callers must not rely on the other fields, which stay zero.
  st->st_mode = sx.stx_mode;
  st->st_size = static_cast<off_t>(sx.stx_size);
  if (times) {
    // The mask tells whether the file system really supplied a birth time.
    times->creation = FromStatx((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
    times->lastAccess = FromStatx(sx.stx_atime);
    times->lastWrite = FromStatx(sx.stx_mtime);
  }
  return true;
}

}  // namespace z::kernel
