/*
 * Picks one pattern list out of a filter, then scans a folder and keeps the files whose names
 * match that list, sorted without regard to case. The scan asks for "*" and PathMatchSpecW does
 * the matching, so a list such as "*.bmp;*.jpg" needs one pass.
 */
#include "companions/doclist/documents.h"

#include <algorithm>

#include "imaging/core/base/dyn_array.h"
#include "platform/kernel/kernel.h"
#include "shell/find_entries.h"

std::u16string FilterPatterns(LPCWSTR filter, int index) {
  // Pairs of texts, each ended by a zero, the list by an empty text.
  for (int pair = 0; filter && *filter; ++pair) {
    LPCWSTR patterns = filter + lstrlenW(filter) + 1;
    // With "Images", "*.bmp" and the closing empty text, index 0 gives "*.bmp"; index 1 runs off
    // the end and gets "*.*".
    if (!*patterns) break;
    if (pair == index) return patterns;
    filter = patterns + lstrlenW(patterns) + 1;
  }
  return u"*.*";
}

std::vector<std::u16string> ListDocuments(const std::u16string& folder, const std::u16string& patterns,
                                          bool hideSystem) {
  DynArray entries;
  entries.Init();
  ListFolder(&entries, folder.c_str(), u"*", 0xFFFFFFFF);
  std::vector<std::u16string> names;
  for (std::int32_t i = 0; i < entries.count; ++i) {
    const WIN32_FIND_DATAW* entry = entries.At<WIN32_FIND_DATAW>(i);
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (hideSystem && !AcceptFindEntry(entry, TRUE, TRUE)) continue;
    if (PathMatchSpecW(entry->cFileName, patterns.c_str())) names.emplace_back(entry->cFileName);
  }
  entries.Clear(sizeof(WIN32_FIND_DATAW));
  std::sort(names.begin(), names.end(),
            [](const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; });
  return names;
}
