/*
 * Walks the platform's card enumeration with the network folder filtered out, and builds on that
 * walk a lookup of the first card's path and a list of card names. Both take only entries with the
 * temporary attribute and close the search once their loop ends. The list's elements own heap
 * strings, which AppendStringCopy allocates and FreeStringCopy releases.
 */
#include "shell/storage_cards.h"

#include <new>

#include "platform/kernel/kernel.h"
#include "platform/desktop/flash_cards.h"
#include "shell/known_folders.h"

namespace {
constexpr int kCardPathChars = 64;

bool IsNetworkFolder(const WIN32_FIND_DATAW& entry) {
  // Found entries carry bare names, so + 1 steps over the leading backslash: "\Network" is
  // compared as "Network", without regard to case.
  return lstrcmpiW(entry.cFileName, GetNetworkFolderName() + 1) == 0;
}

bool IsRemovableRoot(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY) != 0;
}
}  // namespace

HANDLE FindFirstStorageCard(LPWIN32_FIND_DATAW find_data) {
  HANDLE search = FindFirstFlashCard(find_data);
  if (search == INVALID_HANDLE_VALUE) return search;
  // A network folder in first place is overwritten by the entry after it. If nothing follows, the
  // search is closed here, because the caller gets no handle to close.
  if (IsNetworkFolder(*find_data) && !FindNextFlashCard(search, find_data)) {
    FindClose(search);
    return INVALID_HANDLE_VALUE;
  }
  return search;
}

BOOL FindNextStorageCard(HANDLE search, LPWIN32_FIND_DATAW find_data) {
  if (!FindNextFlashCard(search, find_data)) return 0;
  if (IsNetworkFolder(*find_data)) return FindNextFlashCard(search, find_data);
  return 1;
}

BOOL GetFirstStorageCardPath(LPWSTR buffer) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstStorageCard(&entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  BOOL found = 0;
  do {
    // In a do-while loop continue jumps to the condition, so the next entry is still fetched.
    if (!IsRemovableRoot(entry)) continue;
    // A card whose path does not fit the caller's buffer cannot be named.
    WCHAR path[MAX_PATH];
    if (wnsprintfW(path, MAX_PATH, u"\\%s", entry.cFileName) < 0) continue;
    found = 1;
    if (buffer) lstrcpyW(buffer, path);
    break;
  } while (FindNextStorageCard(search, &entry));
  FindClose(search);
  return found;
}

BOOL CollectStorageCards(DynArray* list, bool with_backslash) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstStorageCard(&entry);
  if (search == INVALID_HANDLE_VALUE) return 1;
  do {
    if (!IsRemovableRoot(entry)) continue;
    if (!with_backslash) {
      AppendStringCopy(list, entry.cFileName);
      continue;
    }
    // A name too long for the card path buffer is left out rather than cut.
    WCHAR path[kCardPathChars];
    if (wnsprintfW(path, kCardPathChars, u"\\%s", entry.cFileName) >= 0) AppendStringCopy(list, path);
  } while (FindNextStorageCard(search, &entry));
  FindClose(search);
  return 1;
}

WCHAR** AppendStringCopy(DynArray* list, LPCWSTR text) {
  WCHAR* copy = nullptr;
  if (text) {
    const int length = lstrlenW(text);
    copy = new (std::nothrow) WCHAR[length + 1];
    if (!copy) return nullptr;
    lstrcpyW(copy, text);
  }
  // The copy is made before the list grows, so a failed allocation adds no element, and a failed
  // Append has only the copy to free.
  auto* element = static_cast<WCHAR**>(list->Append(1, sizeof(WCHAR*)));
  if (!element) {
    delete[] copy;
    return nullptr;
  }
  *element = copy;
  return element;
}

void FreeStringCopy(void* element) {
  auto** text = static_cast<WCHAR**>(element);
  delete[] *text;
  *text = nullptr;
}
