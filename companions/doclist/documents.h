// The documents a list shows: the files of a folder that match one pattern
// list, sorted by name.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

// The pattern list of the filter's pair at index ("*.*" when there is none).
std::u16string FilterPatterns(LPCWSTR filter, int index);

// The names of the files in folder whose names match patterns; without
// hidden and system files when hideSystem is set.
std::vector<std::u16string> ListDocuments(const std::u16string& folder, const std::u16string& patterns,
                                          bool hideSystem);
