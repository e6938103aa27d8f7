// Operations on named files and folders.
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/hostfs.h"
#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using namespace z::kernel;

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// Reads errno, so it must directly follow the call that failed.
BOOL FailPath(const std::string& host) {
  SetPathError(errno, host);
  return FALSE;
}

std::string LastComponent(const std::string& host) {
  std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

// Refuses a target that exists as a folder or is read-only.
bool TargetReplaceable(const std::string& host) {
  struct stat st;
  // A target that cannot be looked up counts as replaceable, and the later rename reports any real
  // error. lstat looks at a link itself, which may be replaced whatever its mode, since rename
  // swaps the link and not the file behind it.
  if (lstat(host.c_str(), &st) != 0) return true;
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnly(st.st_mode))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Renames without replacing; false with the last error set.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot refuse atomically: check, then rename.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) errno = EEXIST;
    else if (rename(from.c_str(), to.c_str()) == 0) return true;
  }
  // Both callers have already found the source, so ENOENT is reported against the target's path.
  if (errno == EEXIST) SetLastError(ERROR_ALREADY_EXISTS);
  else SetPathError(errno, errno == ENOENT ? to : from);
  // MoveFileExW looks at errno after a false return to recognise EXDEV, so errno has to survive up
  // to here.
  return false;
}

// Copies all of in to out; false with errno set.
bool CopyContents(int in, int out) {
  for (;;) {
    // Each call moves at most 1 GiB and may move less; 0 marks the end of the input. With a null
    // offset both descriptors advance, so the next call continues where this one stopped.
    ssize_t n = sendfile(out, in, nullptr, 1 << 30);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    // sendfile does not work for this pair of files. The loop below carries on from the current
    // offsets.
    if (n < 0 && (errno == EINVAL || errno == ENOSYS)) break;
    if (n < 0) return false;
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // write may take less than it is offered: if 40000 of 65536 bytes go out, the next round
    // offers the other 25536.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        // A write of 0 bytes sets no errno, so one is supplied for the caller.
        if (w == 0) errno = ENOSPC;
        return false;
      }
      done += w;
    }
  }
}

// Writes a copy of the open source beside target; the temporary's name.
bool WriteTemporaryCopy(int source, const struct stat& st, const std::string& target,
                        std::string* temporary) {
  // The temporary lies in the target's own folder, so the final rename stays within one file
  // system. For /a/b.txt the pattern is /a/.b.txt.copy-XXXXXX, and mkostemp replaces the X's.
  std::size_t slash = target.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  std::string name = folder + "/." + LastComponent(target) + ".copy-XXXXXX";
  int out = mkostemp(name.data(), O_CLOEXEC);
  if (out < 0) {
    SetPathError(errno, target);
    return false;
  }
  bool copied = CopyContents(source, out);
  // Saved now because the calls below may overwrite errno.
  int err = errno;
  if (copied) {
    // mkostemp creates the file with mode 0600, so the source's mode is applied here. The times
    // come after the contents, since writing would change them again. A failure of either does not
    // fail the copy.
    fchmod(out, st.st_mode & 07777);
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  // close can report a write error that was held back, so it also counts as a failed copy.
  if (close(out) != 0 && copied) {
    copied = false;
    err = errno;
  }
  if (!copied) {
    unlink(name.c_str());
    SetLastError(ErrorFromErrno(err));
    return false;
  }
  *temporary = name;
  return true;
}

// The contents go to a temporary that is renamed over the target, so a copy that breaks off leaves
// an existing target as it was.
BOOL CopyHostFile(const std::string& from, const std::string& to, bool failIfExists) {
  int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return FailPath(from);
  struct stat st;
  std::string temporary;
  // Opening a folder for reading succeeds on the host, so folders are refused here.
  bool ok = fstat(source, &st) == 0 && !S_ISDIR(st.st_mode);
  if (!ok) SetLastError(ERROR_ACCESS_DENIED);
  struct stat existing;
  // Saves copying in vain. A target that appears after this check is still caught by
  // RenameNoReplace.
  if (ok && failIfExists && lstat(to.c_str(), &existing) == 0) {
    SetLastError(ERROR_FILE_EXISTS);
    ok = false;
  }
  ok = ok && TargetReplaceable(to) && WriteTemporaryCopy(source, st, to, &temporary);
  close(source);
  if (!ok) return FALSE;
  bool placed = failIfExists ? RenameNoReplace(temporary, to) : rename(temporary.c_str(), to.c_str()) == 0;
  if (!placed) {
    // The error is recorded before unlink can change errno. RenameNoReplace has already set its
    // own, and only its code for an existing target is changed.
    if (!failIfExists) SetPathError(errno, to);
    else if (GetLastError() == ERROR_ALREADY_EXISTS) SetLastError(ERROR_FILE_EXISTS);
    unlink(temporary.c_str());
    return FALSE;
  }
  return TRUE;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
  std::string host = z::HostPath(path);
  struct stat st;
  if (host.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  bool link = false;
  if (!StatEntry(AT_FDCWD, host.c_str(), &st, nullptr, &link)) {
    SetPathError(errno, host);
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st.st_mode, LastComponent(host), link);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  std::string host = z::HostPath(path);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return FailPath(host);
  mode_t mode = st.st_mode & 07777;
  // Setting read-only clears all three write bits, so 0644 becomes 0444. Clearing it gives write
  // access back to the owner alone, so 0444 becomes 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~0222 : mode | S_IWUSR;
  if (chmod(host.c_str(), mode) != 0) return FailPath(host);
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  std::string host = z::HostPath(path);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailPath(host);
  // unlink does not look at the mode of the file, so the read-only attribute is enforced here.
  // Links are exempt because only the link goes.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && IsReadOnly(st.st_mode))) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  if (unlink(host.c_str()) != 0) return FailPath(host);
  return TRUE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  std::string source = z::HostPath(from);
  std::string target = z::HostPath(to);
  struct stat st;
  if (lstat(source.c_str(), &st) != 0) return FailPath(source);
  const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
  if (replace) {
    if (!TargetReplaceable(target)) return FALSE;
    if (rename(source.c_str(), target.c_str()) == 0) return TRUE;
  } else if (RenameNoReplace(source, target)) {
    return TRUE;
  }
  if (replace && errno != EXDEV) return FailPath(errno == ENOENT ? target : source);
  // Without replace, RenameNoReplace has already set the last error.
  if (errno != EXDEV) return FALSE;
  // Only files are copied across file systems; a folder fails even with MOVEFILE_COPY_ALLOWED.
  if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(st.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  if (!CopyHostFile(source, target, !replace)) return FALSE;
  // The source goes last, once the copy is in place, so a failure here leaves both files.
  if (unlink(source.c_str()) != 0) return FailPath(source);
  return TRUE;
}

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  return CopyHostFile(z::HostPath(from), z::HostPath(to), failIfExists != FALSE);
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
  std::string host = z::HostPath(path);
  if (mkdir(host.c_str(), 0777) == 0) return TRUE;
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
  return FailPath(host);
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  std::string host = z::HostPath(path);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return FailPath(host);
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  if (rmdir(host.c_str()) == 0) return TRUE;
  // POSIX lets rmdir report a folder that is not empty with either value.
  if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  return FailPath(host);
}
