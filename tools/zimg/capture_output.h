// Where `zimg capture` writes: a pattern given on the command line, or the
// next free capture name of the capture tool's settings.
#pragma once

#include <string>
#include <string_view>

// OUT with a numbered conversion ("%03d", any width) names the first free
// number from 1; otherwise it is a strftime pattern of the current time.
// Empty when the pattern cannot be expanded.
std::string ExpandOutputPattern(std::string_view pattern);

// The next free "ScreenNNN" in the capture folder, with format as extension
// (the last used one when empty), as a device path; quality becomes the
// last used one. Empty when every number is taken.
std::u16string NextCaptureName(std::u16string_view format, unsigned long* quality);
