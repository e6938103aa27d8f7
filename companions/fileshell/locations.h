// The storage locations offered in list 224 and the folder chooser: the
// documents folder, the root of the device and every storage card.
#pragma once

#include <string>
#include <vector>

struct StorageLocation {
  std::u16string label;
  std::u16string path;
};

std::vector<StorageLocation> StorageLocations();

// The location that holds the folder (longest matching path); -1 for none.
int LocationOf(const std::vector<StorageLocation>& locations, const std::u16string& folder);
