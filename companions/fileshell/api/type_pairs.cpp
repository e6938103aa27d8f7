/*
 * Walks the zero-separated pairs into a vector with one extension per type, and looks an extension
 * up by its request index.
 */
#include "companions/fileshell/api/type_pairs.h"

#include "platform/kernel/text.h"

std::vector<FileType> ParseTypeList(LPCWSTR pairs) {
  std::vector<FileType> types;
  if (!pairs) return types;
  while (pairs[0]) {
    LPCWSTR pattern = pairs + lstrlenW(pairs) + 1;
    FileType type{pairs, u""};
    if (LPCWSTR dot = StrChrW(pattern, u'.')) {
      const std::u16string extension(dot);
      // Only the first extension counts: "*.jpg;*.jpeg" gives ".jpg".
      type.extension = extension.substr(0, extension.find(u';'));
    }
    types.push_back(type);
    // An empty pattern also ends the list, after its description has been kept.
    if (!pattern[0]) break;
    pairs = pattern + lstrlenW(pattern) + 1;
  }
  return types;
}

std::u16string ExtensionOfType(LPCWSTR pairs, DWORD index) {
  const std::vector<FileType> types = ParseTypeList(pairs);
  const DWORD at = index ? index - 1 : 0;
  return at < types.size() ? types[at].extension : u"";
}
