/*
 * Reads and writes one registry flag through a RegKey that closes itself on return.
 */
#include "shell/network_root.h"

#include "shell/regkey.h"

namespace {
constexpr WCHAR kCommKey[] = u"Comm";
constexpr WCHAR kRedirSubKey[] = u"Redir";
constexpr WCHAR kRegisterRootValue[] = u"RegisterFSRoot";
}  // namespace

BOOL SetNetworkRootRegistered(bool on) {
  RegKey redir(kCommKey, HKEY_LOCAL_MACHINE);
  // Opening for writing creates the key when it is missing.
  return redir.Open(kRedirSubKey, true) && redir.SetDword(kRegisterRootValue, on ? 1 : 0);
}

bool IsNetworkRootRegistered() {
  RegKey redir(kCommKey, HKEY_LOCAL_MACHINE);
  DWORD value = 0;
  // A missing key or value reads as not registered.
  return redir.Open(kRedirSubKey, false) && redir.GetDword(kRegisterRootValue, &value) && value != 0;
}
