/*
 * Walks folders through two search styles: the FileFinder object, and raw find handles that must
 * be closed by hand. AcceptFindEntry is the shared filter behind the emptiness test and the
 * listing, both of which pass it 0 for the skip options so that just the dot entries are dropped.
 * Patterns are built in MAX_PATH buffers before a search starts, and one that does not fit ends
 * the call early.
 */
#include "shell/find_entries.h"

#include <cstring>

#include "imaging/formats/file_finder.h"
#include "platform/kernel/kernel.h"
#include "shell/path_parts.h"

namespace {

// The search flag of local searches (meaningful to FTP searches only).
constexpr DWORD kSearchFlags = 0x80000000;

// Extensions that a file list hides with the hidden entries. The table's
// fourth entry, help pages, is hidden as well: they are no documents.
constexpr LPCWSTR kHiddenExtensions[] = {u"dll", u"cpl", u"drv", u"htp"};

bool IsDotEntry(LPCWSTR name) {
  return lstrcmpW(name, u".") == 0 || lstrcmpW(name, u"..") == 0;
}

// Compares the three characters after a dot that stands fourth from the end. For "a.DLL" the
// length is 5, name[1] is the dot and "DLL" matches regardless of case; ".dll" alone, of length 4,
// matches too.
bool HasHiddenExtension(LPCWSTR name) {
  const int length = lstrlenW(name);
  if (length < 4 || name[length - 4] != u'.') return false;
  for (LPCWSTR extension : kHiddenExtensions) {
    if (lstrcmpiW(name + length - 3, extension) == 0) return true;
  }
  return false;
}

// folder + "\*" into pattern; false when it does not fit.
bool AllEntriesPattern(LPCWSTR folder, LPWSTR pattern) {
  // wnsprintfW gives a negative result when the text is cut off, so a shortened pattern is not
  // searched.
  return wnsprintfW(pattern, MAX_PATH, u"%s\\*", folder) >= 0;
}

}  // namespace

BOOL AcceptFindEntry(const WIN32_FIND_DATAW* entry, BOOL skipRom, BOOL skipHidden) {
  if (IsDotEntry(entry->cFileName)) return 0;
  const DWORD attributes = entry->dwFileAttributes;
  if (skipRom && (attributes & (FILE_ATTRIBUTE_INROM | FILE_ATTRIBUTE_ROMMODULE))) return 0;
  // The hidden attribute and the extension list count only with skipHidden; the in-ROM test above
  // stands on its own.
  if (!skipHidden) return 1;
  if (attributes & FILE_ATTRIBUTE_HIDDEN) return 0;
  return HasHiddenExtension(entry->cFileName) ? 0 : 1;
}

BOOL FindFileExists(LPCWSTR pattern, LPWIN32_FIND_DATAW entry) {
  HANDLE search = FindFirstFileW(pattern, entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  // The first match answers the question, so the handle is closed at once; a failed search has
  // none to close.
  FindClose(search);
  return 1;
}

DWORD GetFileSizeByFind(LPCWSTR path) {
  FileFinder finder;
  if (!finder.FindFirst(path, kSearchFlags)) return 0;
  // The high half of the size is dropped: a file of 5 GiB reports 1 GiB.
  return finder.data.nFileSizeLow;
}

BOOL IsFolderEmpty(LPCWSTR folder) {
  WCHAR pattern[MAX_PATH];
  if (!AllEntriesPattern(folder, pattern)) return 0;
  FileFinder finder;
  // A search that finds nothing at all counts as empty, which includes a missing folder.
  if (!finder.FindFirst(pattern, kSearchFlags)) return 1;
  do {
    if (AcceptFindEntry(&finder.data, 0, 0)) return 0;
  } while (finder.FindNext());
  return 1;
}

BOOL HasSubfolder(LPCWSTR folder) {
  WCHAR pattern[MAX_PATH];
  if (!AllEntriesPattern(folder, pattern)) return 0;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern, &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  BOOL found = 0;
  do {
    // Overwritten for each entry; the loop condition tests it first, so the search stops at the
    // first folder with found still 1.
    found = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  } while (!found && FindNextFileW(search, &entry));
  FindClose(search);
  return found;
}

void ListFolder(DynArray* list, LPCWSTR folder, LPCWSTR pattern, DWORD mask) {
  WCHAR search[MAX_PATH];
  if (!CombinePath(search, folder, pattern)) return;
  FileFinder finder;
  if (!finder.FindFirst(search, kSearchFlags)) return;
  do {
    // In a do-while loop, continue jumps to the condition, so FindNext still runs for a skipped
    // entry.
    if (!AcceptFindEntry(&finder.data, 0, 0) || !(finder.data.dwFileAttributes & mask)) continue;
    void* element = list->Append(1, sizeof(WIN32_FIND_DATAW));
    // Records appended before a failure stay in the list.
    if (!element) return;
    std::memcpy(element, &finder.data, sizeof(WIN32_FIND_DATAW));
  } while (finder.FindNext());
}
