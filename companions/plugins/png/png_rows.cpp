/*
 * Delivers palette rows by copying just their packed bytes and other rows through the expander.
 */
#include "companions/plugins/png/png_rows.h"

#include <cstring>

// Keeps a reference to dib, which must outlive this object. Five 4-bit pixels take 3 bytes, five
// RGB pixels 15.
PngRows::PngRows(const DibView& dib)
    : dib_(dib),
      expander_(dib, ChannelOrder::Rgb),
      rowBytes_(dib.bitCount <= 8 ? (static_cast<std::size_t>(dib.width) * dib.bitCount + 7) / 8
                                  : static_cast<std::size_t>(dib.width) * 3) {}

void PngRows::Row(int y, BYTE* out) const {
  if (Palette()) {
    std::memcpy(out, dib_.Row(y), rowBytes_);
  } else {
    expander_.Expand(dib_.Row(y), out);
  }
}
