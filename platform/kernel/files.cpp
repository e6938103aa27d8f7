// Open files and volume devices.
#include "platform/kernel/files.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/hostfs.h"
#include "platform/kernel/kobject.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

using namespace z::kernel;

namespace {

// Implements the platform's file calls on top of host descriptors. CreateFileW turns a path into a
// File or, for a volume path, a Volume, and puts it in the handle table; the other calls look the
// handle up by kind and work on the object they get. Each holds a shared reference meanwhile, so
// the descriptor closes only when the last reference goes. The file position lives in the host's
// descriptor, which is how SetFilePointer steers the next ReadFile, WriteFile or SetEndOfFile.
class File : public KernelObject {
 public:
  File(int fd, bool canRead, bool canWrite)
      : KernelObject(ObjectKind::File), fd(fd), canRead(canRead), canWrite(canWrite) {}
  ~File() override { close(fd); }

  const int fd;
  // Rights asked for at opening. An access of 0 still opens the host file read-only, so this flag
  // is what makes ReadFile refuse it.
  const bool canRead;
  const bool canWrite;
};

// Keeps only the folder's host path, no descriptor; DeviceIoControl opens the folder anew for each
// flush.
class Volume : public KernelObject {
 public:
  explicit Volume(std::string folder) : KernelObject(ObjectKind::Volume), folder(std::move(folder)) {}
  const std::string folder;
};

constexpr std::u16string_view kVolumeSuffix = u"\\Vol:";

// Looks at the last five characters, ignoring case: "\Docs\vol:" matches. The path must be longer
// than the suffix, so a bare "\Vol:" is treated as an ordinary file name.
bool IsVolumePath(std::u16string_view path) {
  return path.size() > kVolumeSuffix.size() &&
         StrCmpNIW(path.data() + path.size() - kVolumeSuffix.size(), kVolumeSuffix.data(),
                   static_cast<int>(kVolumeSuffix.size())) == 0;
}

// Call only after IsVolumePath has accepted the path, or the length subtraction would wrap.
// "\Docs\Vol:" has 10 characters, less 5 leaves "\Docs".
HANDLE OpenVolume(std::u16string_view path) {
  std::string folder = z::HostPath(path.substr(0, path.size() - kVolumeSuffix.size()));
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    SetPathError(errno, folder);
    return INVALID_HANDLE_VALUE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return AddHandle(std::make_shared<Volume>(folder));
}

// Host open flags for a creation disposition, or -1.
int CreationFlags(DWORD creation) {
  switch (creation) {
    // O_EXCL makes the host itself refuse an existing file, even one that appears after
    // CreateFileW's own check.
    case CREATE_NEW: return O_CREAT | O_EXCL;
    case CREATE_ALWAYS: return O_CREAT | O_TRUNC;
    case OPEN_EXISTING: return 0;
    case OPEN_ALWAYS: return O_CREAT;
    case TRUNCATE_EXISTING: return O_TRUNC;
    default: return -1;
  }
}

int AccessFlags(DWORD access) {
  bool read = access & GENERIC_READ;
  bool write = access & GENERIC_WRITE;
  return read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
}

// On null the last error is already set, so callers just return their failure value.
std::shared_ptr<File> FileOf(HANDLE handle) { return FindHandleOf<File>(handle, ObjectKind::File); }

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE) {
  int creationFlags = CreationFlags(creation);
  bool write = access & GENERIC_WRITE;
  // Must come before IsVolumePath, which builds a string view from the pointer and cannot take
  // null.
  if (!path || !*path || creationFlags < 0 || (creation == TRUNCATE_EXISTING && !write)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  if (IsVolumePath(path)) return OpenVolume(path);
  std::string host = z::HostPath(path);
  struct stat st;
  // Follows symbolic links, so the target's type and mode decide below. If stat fails for another
  // reason, the file counts as absent and open reports the error.
  bool existed = stat(host.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);  // folders are not opened as files
    return INVALID_HANDLE_VALUE;
  }
  if (existed && creation == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // The read-only attribute holds for every user, the host's root included.
  if (existed && (write || (creation == CREATE_ALWAYS)) && IsReadOnly(st.st_mode) &&
      !S_ISCHR(st.st_mode)) {
    // CREATE_ALWAYS is refused even without GENERIC_WRITE, because its O_TRUNC would empty the
    // file.
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  int flags = AccessFlags(access) | creationFlags | O_CLOEXEC;
  if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
  // Matters only when open creates the file, and the process umask still applies: 0666 under umask
  // 022 becomes 0644.
  mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  int fd = open(host.c_str(), flags, mode);
  if (fd < 0) {
    // Reached when the file appeared after the stat above; the errno table would give
    // ERROR_ALREADY_EXISTS instead.
    if (errno == EEXIST) SetLastError(ERROR_FILE_EXISTS);
    else SetPathError(errno, host);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = AddHandle(std::make_shared<File>(fd, access & GENERIC_READ, write));
  bool reportsExisting = creation == CREATE_ALWAYS || creation == OPEN_ALWAYS;
  // Set last, after AddHandle, since callers read it on success to learn whether the file was
  // already there.
  SetLastError(existed && reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read) *read = 0;
  if (overlapped || (!buffer && toRead > 0)) return Fail(ERROR_INVALID_PARAMETER);
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!file->canRead) return Fail(ERROR_ACCESS_DENIED);
  DWORD total = 0;
  // Repeats until the request is filled or the file ends. With 1000 bytes left and 4096 wanted,
  // read gives 1000, then 0, and the call succeeds with 1000.
  while (total < toRead) {
    ssize_t n = ::read(file->fd, static_cast<char*>(buffer) + total, toRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (read) *read = total;
      // EIO is mapped here because the errno table's first row for it is the write fault.
      return Fail(errno == EIO ? ERROR_READ_FAULT : ErrorFromErrno(errno));
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (read) *read = total;
  return TRUE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
               LPOVERLAPPED overlapped) {
  if (written) *written = 0;
  if (overlapped || (!buffer && toWrite > 0)) return Fail(ERROR_INVALID_PARAMETER);
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  DWORD total = 0;
  while (total < toWrite) {
    ssize_t n = ::write(file->fd, static_cast<const char*>(buffer) + total, toWrite - total);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a full disk, otherwise the loop would never end. If 6000 of
    // 10000 bytes fit, *written is 6000 and the call fails.
    if (n <= 0) {
      if (written) *written = total;
      return Fail(n == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno));
    }
    total += static_cast<DWORD>(n);
  }
  if (written) *written = total;
  return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LPLONG distanceHigh, DWORD origin) {
  auto file = FileOf(handle);
  if (!file) return INVALID_SET_FILE_POINTER;
  // The low half goes through DWORD so that its top bit is not sign-extended over the high half.
  // High -1 with low -16 gives -16; high 0 with low 0x80000000 gives +2147483648.
  long long move = distanceHigh ? static_cast<long long>(static_cast<ULONGLONG>(*distanceHigh) << 32 |
                                                         static_cast<DWORD>(distance))
                                : distance;
  long long base = 0;
  if (origin == FILE_CURRENT) {
    base = lseek(file->fd, 0, SEEK_CUR);
  } else if (origin == FILE_END) {
    struct stat st;
    // Takes the end from fstat rather than seeking there, so a move refused below leaves the
    // position unchanged.
    base = fstat(file->fd, &st) == 0 ? st.st_size : -1;
  } else if (origin != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(ERROR_INVALID_HANDLE);  // not a seekable file
    return INVALID_SET_FILE_POINTER;
  }
  long long target = base + move;
  // Without a high part the largest position is 0xFFFFFFFE, as 0xFFFFFFFF is the failure value.
  if (target < 0 || (!distanceHigh && target > 0xFFFFFFFELL)) {
    SetLastError(target < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lseek(file->fd, target, SEEK_SET) < 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(target >> 32);
  SetLastError(ERROR_SUCCESS);  // tells a position of 0xFFFFFFFF from a failure
  return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
  auto file = FileOf(handle);
  struct stat st;
  if (!file) return INVALID_FILE_SIZE;
  if (fstat(file->fd, &st) != 0) {
    SetLastError(ErrorFromErrno(errno));
    return INVALID_FILE_SIZE;
  }
  auto size = static_cast<ULONGLONG>(st.st_size);
  // A file of 5368709120 bytes (0x140000000) gives high part 1 and returns 0x40000000.
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
  // A low part of 0xFFFFFFFF can be a real size; the cleared error tells it from
  // INVALID_FILE_SIZE.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

// Cuts or extends the file to the current position, so SetFilePointer comes first. Bytes added by
// extending read as zero.
BOOL SetEndOfFile(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  if (!file->canWrite) return Fail(ERROR_ACCESS_DENIED);
  off_t position = lseek(file->fd, 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd, position) != 0) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  // EINVAL means the descriptor is of a kind that cannot be synced, such as a pipe, and counts as
  // success.
  if (fsync(file->fd) != 0 && errno != EINVAL) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

namespace z {

BOOL StartWriteback(HANDLE handle, ULONGLONG offset, ULONGLONG bytes) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  constexpr ULONGLONG kMostOffset = static_cast<ULONGLONG>(std::numeric_limits<off_t>::max());
  // Compares by subtraction because offset + bytes could wrap around.
  if (offset > kMostOffset || bytes > kMostOffset - offset) return Fail(ERROR_INVALID_PARAMETER);
  // A length of 0 would mean "to the end of the file" to the host.
  if (bytes == 0) return TRUE;
  if (sync_file_range(file->fd, static_cast<off_t>(offset), static_cast<off_t>(bytes), SYNC_FILE_RANGE_WRITE) != 0 &&
      errno != EINVAL && errno != ESPIPE) {
    return Fail(ErrorFromErrno(errno));
  }
  return TRUE;
}

}  // namespace z

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  auto file = FileOf(handle);
  if (!file) return FALSE;
  struct stat st;
  EntryTimes times;
  // The empty path makes StatEntry describe the descriptor itself, so a file renamed since opening
  // still gives its own times.
  if (!StatEntry(file->fd, "", &st, &times)) return Fail(ErrorFromErrno(errno));
  if (creation) *creation = times.creation;
  if (lastAccess) *lastAccess = times.lastAccess;
  if (lastWrite) *lastWrite = times.lastWrite;
  return TRUE;
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID, DWORD, LPVOID, DWORD, LPDWORD returned,
                     LPOVERLAPPED overlapped) {
  if (returned) *returned = 0;
  if (overlapped) return Fail(ERROR_INVALID_PARAMETER);
  // Checked before the code, so a file handle fails with ERROR_INVALID_HANDLE whatever the code
  // is.
  auto volume = FindHandleOf<Volume>(device, ObjectKind::Volume);
  if (!volume) return FALSE;
  if (code != IOCTL_VOLUME_FLUSH) return Fail(ERROR_NOT_SUPPORTED);
  int fd = open(volume->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Fail(ErrorFromErrno(errno));
  int result = syncfs(fd);
  // Saved because close may overwrite errno.
  int err = errno;
  close(fd);
  return result == 0 ? TRUE : Fail(ErrorFromErrno(err));
}
