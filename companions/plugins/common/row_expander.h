// Turns one row of an image of any depth the image object holds (1/2/4/8-bit
// palette, 16- or 32-bit channel masks, 24-bit) into 8-bit colour triples in
// the order an encoder wants, so that encoders convert row by row instead of
// copying the whole picture.
#pragma once

#include "companions/plugins/common/dib_view.h"

enum class ChannelOrder { Bgr, Rgb };

class RowExpander {
 public:
  RowExpander(const DibView& dib, ChannelOrder order);

  // out holds 3 * width bytes.
  void Expand(const BYTE* row, BYTE* out) const;
  // Every colour of the table is a grey (r = g = b).
  bool GreyPalette() const;
  // ... and entry i is (i, i, i): the indices are the grey values.
  bool IdentityGreyPalette() const;

 private:
  struct Channel {
    DWORD mask;
    int shift;
    BYTE levels[256];  // masked value >> shift (at most 8 bits) -> 8-bit value
    int dropBits;      // channels wider than 8 bits lose their low bits first
  };
  void ExpandPalette(const BYTE* row, BYTE* out) const;
  void ExpandMasked(const BYTE* row, BYTE* out) const;
  static Channel MakeChannel(DWORD mask);

  const DibView& dib_;
  ChannelOrder order_;
  Channel channels_[3];  // red, green, blue
};
