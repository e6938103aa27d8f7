// DrawTextW's formatting: mnemonic prefixes, line breaks, word wrapping and
// the box each line needs.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/font_engine.h"

namespace z::gdi {

struct TextLine {
  std::u32string chars;
  std::vector<bool> underlined;  // per character: the one after an "&"
  int width = 0;                 // the line's box, ink included
  int penOffset = 0;             // from the box's left to the pen start
};

// Splits `text` into the lines DrawTextW draws for `format`, wrapping at
// `maxWidth` with DT_WORDBREAK.
std::vector<TextLine> LayOutText(RealizedFont& font, const WCHAR* text, std::size_t count, UINT format,
                                 int maxWidth);

}  // namespace z::gdi
