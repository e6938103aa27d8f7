/*
 * Converts a picture row to 8-bit triples, choosing the path by bit depth. For 16 and 32 bits the
 * constructor builds one lookup table per channel mask, so a pixel costs a mask, two shifts and a
 * table read. Palette rows look each index up in the picture's own colour table. The two grey
 * tests look at that table alone and need no row.
 */
#include "companions/plugins/common/row_expander.h"

#include <bit>
#include <cstring>

// Keeps a reference to dib, which must outlive the expander.
RowExpander::RowExpander(const DibView& dib, ChannelOrder order) : dib_(dib), order_(order), channels_{} {
  if (dib.bitCount == 16 || dib.bitCount == 32) {
    for (int c = 0; c < 3; ++c) channels_[c] = MakeChannel(dib.masks[c]);
  }
}

// Levels of a channel n bits wide are widened by repeating their top bits,
// so that full scale stays full scale (31 -> 255 for 5 bits).
RowExpander::Channel RowExpander::MakeChannel(DWORD mask) {
  Channel c{};
  c.mask = mask;
  // A zero mask has width 0, and the widening loop below would never end; such a channel reads as
  // 0.
  if (mask == 0) return c;
  c.shift = std::countr_zero(mask);
  int width = std::popcount(mask);
  // A 10-bit channel drops 2 bits, so its level still fits the 256-entry table.
  c.dropBits = width > 8 ? width - 8 : 0;
  width -= c.dropBits;
  const int top = (1 << width) - 1;
  for (int v = 0; v <= top; ++v) {
    int wide = 0, filled = 0;
    // For 5 bits, v = 16 (10000) is repeated to 1000010000, which is 528; filled is 10, so
    // shifting by 2 gives 132.
    for (; filled < 8; filled += width) wide = (wide << width) | v;
    c.levels[v] = static_cast<BYTE>(wide >> (filled - 8));
  }
  return c;
}

void RowExpander::Expand(const BYTE* row, BYTE* out) const {
  const int w = dib_.width;
  switch (dib_.bitCount) {
    case 24:
      if (order_ == ChannelOrder::Bgr) {
        std::memcpy(out, row, static_cast<std::size_t>(w) * 3);
      } else {
        for (int x = 0; x < w; ++x, row += 3, out += 3) {
          out[0] = row[2];
          out[1] = row[1];
          out[2] = row[0];
        }
      }
      return;
    case 16:
    case 32:
      ExpandMasked(row, out);
      return;
    default:
      ExpandPalette(row, out);
  }
}

void RowExpander::ExpandMasked(const BYTE* row, BYTE* out) const {
  const int w = dib_.width;
  const bool wide = dib_.bitCount == 32;
  const int red = order_ == ChannelOrder::Rgb ? 0 : 2;
  // Output position of red, green and blue: 0, 1, 2 for Rgb and 2, 1, 0 for Bgr.
  const int slot[3] = {red, 1, 2 - red};
  for (int x = 0; x < w; ++x, out += 3) {
    DWORD v = wide ? (static_cast<DWORD>(row[4 * x]) | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                      (static_cast<DWORD>(row[4 * x + 3]) << 24))
                   : static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8));
    for (int c = 0; c < 3; ++c) {
      const Channel& ch = channels_[c];
      BYTE level = ch.mask ? ch.levels[((v & ch.mask) >> ch.shift) >> ch.dropBits] : 0;
      out[slot[c]] = level;
    }
  }
}

void RowExpander::ExpandPalette(const BYTE* row, BYTE* out) const {
  const int bits = dib_.bitCount;
  const int perByte = 8 / bits;
  const int mask = (1 << bits) - 1;
  const bool rgb = order_ == ChannelOrder::Rgb;
  for (int x = 0; x < dib_.width; ++x, out += 3) {
    const int shift = 8 - bits * (x % perByte + 1);
    const int index = (row[x / perByte] >> shift) & mask;
    // An index past a short table becomes black instead of reading beyond it.
    RGBQUAD c = index < dib_.colorCount ? dib_.colors[index] : RGBQUAD{};
    out[0] = rgb ? c.rgbRed : c.rgbBlue;
    out[1] = c.rgbGreen;
    out[2] = rgb ? c.rgbBlue : c.rgbRed;
  }
}

bool RowExpander::GreyPalette() const {
  if (!dib_.colors) return false;
  for (int i = 0; i < dib_.colorCount; ++i) {
    const RGBQUAD& c = dib_.colors[i];
    if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue) return false;
  }
  return true;
}

bool RowExpander::IdentityGreyPalette() const {
  if (dib_.bitCount != 8 || !GreyPalette()) return false;
  for (int i = 0; i < dib_.colorCount; ++i) {
    // Comparing red is enough, as GreyPalette has already found the three channels equal.
    if (dib_.colors[i].rgbRed != i) return false;
  }
  return true;
}
