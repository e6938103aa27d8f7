/*
 * Asks the shell for a folder first and turns to built-in paths when it has no answer. The network
 * folder takes a separate route: its name follows the system language, is checked against the file
 * system and is then kept in a static buffer for later calls.
 */
#include "shell/known_folders.h"

#include "platform/kernel/kernel.h"
#include "platform/desktop/shell_folders.h"

namespace {
struct Fallback {
  int folder_id;
  LPCWSTR path;
};
constexpr Fallback kFallbacks[] = {
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
    {CSIDL_PERSONAL, u"\\My Documents"},
    {CSIDL_FAVORITES, u"\\Windows\\Start Menu"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
};

struct NetworkName {
  LPCWSTR language;
  LPCWSTR folder;
};
constexpr NetworkName kNetworkNames[] = {
    {u"German", u"\\Netzwerk"},
    {u"French", u"\\R\u00E9seau"},
    {u"Italian", u"\\Rete"},
    {u"Spanish", u"\\Red"},
    {u"Portuguese", u"\\Rede"},
    {u"Japanese", u"\\\uFF88\uFF6F\uFF84\uFF9C\uFF70\uFF78"},
    {u"Chinese", u"\\\u7DB2\u8DEF"},
};
constexpr WCHAR kDefaultNetworkFolder[] = u"\\Network";
constexpr int kLanguageChars = 128;

// Empty until the first lookup; a filled buffer is the sign that the name is known.
WCHAR network_folder[MAX_PATH];

LPCWSTR LocalNetworkFolder() {
  WCHAR language[kLanguageChars];
  // Asks for the language's English name, which is what the table is keyed by, whatever language
  // the device displays.
  if (!GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, language, kLanguageChars)) return nullptr;
  for (const NetworkName& n : kNetworkNames) {
    if (lstrcmpiW(language, n.language) == 0) return n.folder;
  }
  return nullptr;
}
}  // namespace

BOOL GetSpecialFolder(int folder_id, LPWSTR buffer) {
  buffer[0] = 0;
  if (SHGetSpecialFolderPath(nullptr, buffer, folder_id, FALSE) && buffer[0]) return 1;
  // Cleared again because the failed call may have left something in the buffer.
  buffer[0] = 0;
  if (folder_id == CSIDL_NETWORK) {
    lstrcpynW(buffer, GetNetworkFolderName(), MAX_PATH);
    return 1;
  }
  for (const Fallback& f : kFallbacks) {
    if (f.folder_id != folder_id) continue;
    lstrcpynW(buffer, f.path, MAX_PATH);
    return 1;
  }
  return 0;
}

LPCWSTR GetNetworkFolderName() {
  if (network_folder[0]) return network_folder;
  LPCWSTR local = LocalNetworkFolder();
  // The translated name is used only when such a folder exists: a German system without
  // "\Netzwerk" gets "\Network".
  const DWORD attributes = local ? GetFileAttributesW(local) : INVALID_FILE_ATTRIBUTES;
  const bool usable = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  // Both choices are non-empty, so the lookup is not repeated, even if the folder appears later.
  // Callers get a pointer to this buffer and must not free it.
  lstrcpynW(network_folder, usable ? local : kDefaultNetworkFolder, MAX_PATH);
  return network_folder;
}
