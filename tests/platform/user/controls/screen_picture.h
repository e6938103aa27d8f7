// Saves a part of the screen as a PNG file for a person to look at.
#pragma once

#include <string>

#include "platform/kernel/types.h"

namespace z::test {

// Copies `area` (screen coordinates) from the screen, writes it as a PNG
// (through a BMP and ImageMagick's convert); true when the file was written.
bool SaveScreenPicture(const RECT& area, const std::string& pngPath);

}  // namespace z::test
