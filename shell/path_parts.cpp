/*
 * Builds each joined path in a string of its own and copies it to the caller's buffer last. That
 * is why the output may be the same buffer as an input, and why an overlong result is refused
 * whole, not cut.
 */
#include "shell/path_parts.h"

#include <string>

#include "platform/kernel/kernel.h"

namespace {

// Copies text into out when it fits MAX_PATH with its terminator.
LPWSTR StoreBounded(LPWSTR out, const std::u16string& text) {
  // The terminator needs a place: 259 characters fit, 260 do not.
  if (text.size() >= MAX_PATH) {
    out[0] = 0;
    return nullptr;
  }
  text.copy(out, text.size());
  out[text.size()] = 0;
  return out;
}

}  // namespace

WCHAR PathSeparatorOf(LPCWSTR path) {
  return path && StrCmpNIW(path, u"http://", 7) == 0 ? u'/' : u'\\';
}

LPWSTR GetFileNamePart(LPCWSTR path) {
  if (!path || !*path) return nullptr;
  LPWSTR last = StrRChrW(path, nullptr, PathSeparatorOf(path));
  // A path ending in a separator gives a pointer to an empty string, not null.
  return last ? last + 1 : nullptr;
}

LPWSTR CombinePath(LPWSTR out, LPCWSTR folder, LPCWSTR name) {
  const WCHAR separator = PathSeparatorOf(folder);
  if (name[0] == separator) return StoreBounded(out, name);
  std::u16string joined(folder);
  // An empty folder also gets the separator, so "" and "a.jpg" give "\a.jpg".
  if (joined.empty() || joined.back() != separator) joined += separator;
  joined += name;
  return StoreBounded(out, joined);
}

LPWSTR ReplaceFileName(LPWSTR out, LPCWSTR path, LPCWSTR name) {
  if (name[0] == u'\\') return StoreBounded(out, name);
  std::u16string result(path);
  std::size_t last = result.find_last_of(u'\\');
  if (last != std::u16string::npos) result.replace(last + 1, std::u16string::npos, name);
  return StoreBounded(out, result);
}
