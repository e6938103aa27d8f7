// Lists of image types as the save request carries them: pairs of
// description and pattern, each text ending with a zero, the list ending
// with an extra zero.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/types.h"

struct FileType {
  std::u16string description;
  std::u16string extension;  // ".jpg" from "*.jpg"; empty for patterns without one
};

std::vector<FileType> ParseTypeList(LPCWSTR pairs);

// The extension of the 1-based type index of a request (0 means the first);
// empty when there is no such type.
std::u16string ExtensionOfType(LPCWSTR pairs, DWORD index);
