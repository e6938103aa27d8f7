/*
 * Sorts a request by verb and then by target, and ends in one of two launches: CreateProcessW for
 * programs, xdg-open for the rest. Addresses and ".exe" names are recognised from their text
 * alone; anything else must exist on the host, where its type and first bytes decide. Each outcome
 * past the argument check goes through Fail or Succeed, which keep hInstApp in step with the
 * returned value.
 */
#include "platform/desktop/shell_execute.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/kernel/errors.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "platform/kernel/text.h"
#include "platform/desktop/host_program.h"

namespace {

constexpr INT_PTR kStarted = 33;  // any hInstApp above 32 means success

bool EqualNoCase(LPCWSTR a, LPCWSTR b) { return lstrcmpiW(a, b) == 0; }

bool HasExeSuffix(const std::u16string& name) {
  // The name must be longer than the suffix: "a.exe" is compared from index 1, while a bare ".exe"
  // is no program.
  return name.size() > 4 && EqualNoCase(name.c_str() + name.size() - 4, u".exe");
}

bool IsAddress(const std::u16string& file) {
  for (LPCWSTR scheme : {u"http://", u"https://", u"file://"}) {
    const int length = lstrlenW(scheme);
    if (StrCmpNIW(file.c_str(), scheme, length) == 0) return true;
  }
  return false;
}

// An executable host file that really is a program (ELF or "#!" script), so
// that documents on file systems that mark every file executable still open
// as documents.
bool IsHostProgram(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  // A script needs just two bytes, so a short read still counts for "#!" but not for the four-byte
  // ELF mark.
  const ssize_t got = read(fd, magic, sizeof magic);
  close(fd);
  return (got == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F') ||
         (got >= 2 && magic[0] == '#' && magic[1] == '!');
}

BOOL Fail(LPSHELLEXECUTEINFOW info, INT_PTR code, DWORD error) {
  info->hInstApp = reinterpret_cast<HINSTANCE>(code);
  SetLastError(error);
  return FALSE;
}

BOOL Succeed(LPSHELLEXECUTEINFOW info) {
  info->hInstApp = reinterpret_cast<HINSTANCE>(kStarted);
  return TRUE;
}

BOOL StartProgram(LPSHELLEXECUTEINFOW info) {
  // CreateProcessW takes a writable command line, so it gets a copy and the caller's string stays
  // untouched.
  std::u16string arguments = info->lpParameters ? info->lpParameters : u"";
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(info->lpFile, arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, info->lpDirectory, nullptr,
                      &started)) {
    const DWORD error = GetLastError();
    // hInstApp knows two outcomes here, "not found" and "access denied" for every other error; the
    // last error keeps the exact cause.
    return Fail(info, error == ERROR_FILE_NOT_FOUND ? SE_ERR_FNF : SE_ERR_ACCESSDENIED, error);
  }
  CloseHandle(started.hThread);
  // With the mask set the process handle passes to the caller, who has to close it; otherwise it
  // is closed here. The program runs on either way.
  if (info->fMask & SEE_MASK_NOCLOSEPROCESS) info->hProcess = started.hProcess;
  else CloseHandle(started.hProcess);
  return Succeed(info);
}

BOOL OpenWithDesktop(LPSHELLEXECUTEINFOW info, const std::string& target) {
  if (!z::shell::StartHostProgram("xdg-open", {target})) return Fail(info, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  return Succeed(info);
}

}  // namespace

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW info) {
  if (!info || info->cbSize != sizeof(SHELLEXECUTEINFOW)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared up front, so that a document or a failure leaves no stale handle for the caller to
  // close.
  info->hProcess = nullptr;
  if (!info->lpFile || !*info->lpFile) return Fail(info, SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  const bool open = !info->lpVerb || !*info->lpVerb || EqualNoCase(info->lpVerb, u"open");
  const bool explore = info->lpVerb && EqualNoCase(info->lpVerb, u"explore");
  if (!open && !explore) return Fail(info, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);

  const std::u16string file = info->lpFile;
  // Tested before HostPath, because an address is not a path that stat could find.
  if (open && IsAddress(file)) return OpenWithDesktop(info, z::Utf8FromWide(file));
  // No stat comes first, so a missing ".exe" is reported through CreateProcessW's own error.
  if (open && HasExeSuffix(file)) return StartProgram(info);

  const std::string host = z::HostPath(file);
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return Fail(info, SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
  if (explore && !S_ISDIR(st.st_mode)) return Fail(info, SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
  if (open && IsHostProgram(host)) return StartProgram(info);
  return OpenWithDesktop(info, host);
}
