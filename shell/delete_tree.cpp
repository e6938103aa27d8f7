/*
 * Deletes depth first by mutual recursion: DeleteTree passes a folder to DeleteContents, which
 * gives each entry to DeleteEntry, which comes back to DeleteTree for subfolders. A folder is
 * removed only after its contents are gone, and links are recognised before folders so that the
 * recursion does not enter them.
 */
#include "shell/delete_tree.h"

#include "imaging/core/base/dyn_array.h"
#include "platform/kernel/kernel.h"
#include "shell/find_entries.h"
#include "shell/path_parts.h"

namespace {

constexpr DWORD kAllAttributes = 0xFFFFFFFF;

bool IsLink(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

BOOL DeleteEntry(LPCWSTR path, DWORD attributes) {
  if (IsLink(attributes)) return DeleteFileW(path);  // the link, not what it points to
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return DeleteTree(path);
  // DeleteFileW refuses read-only files, so the attribute is cleared first.
  SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
  return DeleteFileW(path);
}

// Deletes every entry of the folder; false when one stayed.
bool DeleteContents(LPCWSTR folder) {
  DynArray list;
  list.Init();
  // The listing is complete before the first deletion, so the walk does not depend on a changing
  // folder.
  ListFolder(&list, folder, u"*", kAllAttributes);
  bool all = true;
  for (std::int32_t i = 0; i < list.count; ++i) {
    const WIN32_FIND_DATAW* entry = list.At<WIN32_FIND_DATAW>(i);
    WCHAR path[MAX_PATH];
    if (!CombinePath(path, folder, entry->cFileName) || !DeleteEntry(path, entry->dwFileAttributes)) {
      // Noted without stopping, so the remaining entries still get their turn.
      all = false;
    }
  }
  list.Clear(sizeof(WIN32_FIND_DATAW));
  return all;
}

}  // namespace

BOOL DeleteTree(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if (IsLink(attributes) || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return DeleteEntry(path, attributes);
  }
  if (IsFolderEmpty(path)) return RemoveDirectoryW(path);
  if (!DeleteContents(path)) return 0;
  return RemoveDirectoryW(path);
}
