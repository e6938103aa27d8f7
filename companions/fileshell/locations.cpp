/*
 * Gathers the storage places and finds the one a folder belongs to. The device root holds every
 * folder, so LocationOf takes the longest matching path; a folder on a card is then matched to the
 * card and not to the device.
 */
#include "companions/fileshell/locations.h"

#include "imaging/core/base/dyn_array.h"
#include "platform/kernel/kernel.h"
#include "shell/known_folders.h"
#include "shell/storage_cards.h"

namespace {
bool HoldsFolder(const std::u16string& location, const std::u16string& folder) {
  if (location == u"\\") return true;
  if (folder.size() < location.size()) return false;
  if (StrCmpNIW(folder.c_str(), location.c_str(), static_cast<int>(location.size())) != 0) return false;
  // The match must end at a path boundary: "\Card2" begins with "\Card", but the next character is
  // "2" and not a backslash.
  return folder.size() == location.size() || folder[location.size()] == u'\\';
}
}  // namespace

std::vector<StorageLocation> StorageLocations() {
  std::vector<StorageLocation> locations;
  WCHAR documents[MAX_PATH];
  if (GetSpecialFolder(CSIDL_PERSONAL, documents)) locations.push_back({u"My Documents", documents});
  locations.push_back({u"My Device", u"\\"});

  DynArray cards;
  // The array gets a function to free its strings, so the names are copied out before Clear.
  cards.Init(&FreeStringCopy);
  CollectStorageCards(&cards, false);
  for (int32_t i = 0; i < cards.count; ++i) {
    const WCHAR* name = *cards.At<WCHAR*>(i);
    if (name) locations.push_back({name, std::u16string(u"\\") + name});
  }
  cards.Clear(sizeof(WCHAR*));
  return locations;
}

int LocationOf(const std::vector<StorageLocation>& locations, const std::u16string& folder) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(locations.size()); ++i) {
    if (!HoldsFolder(locations[i].path, folder)) continue;
    // Of two equally long matches the earlier one stays.
    if (best < 0 || locations[i].path.size() > locations[best].path.size()) best = i;
  }
  return best;
}
