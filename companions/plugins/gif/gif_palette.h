// Pictures deeper than a GIF holds get a table made for them: the image
// library's octree palette of 256 colours and its nearest-colour mapper.
#pragma once

#include "imaging/core/base/img_bits.h"
#include "imaging/core/base/img_errors.h"

// An 8-bit picture that gives its pixels back when it ends.
class IndexedPicture {
 public:
  IndexedPicture() { bits.Reset(); }
  IndexedPicture(const IndexedPicture&) = delete;
  IndexedPicture& operator=(const IndexedPicture&) = delete;
  ~IndexedPicture() { bits.ReleasePixels(); }
  ImgBits bits;
};

// The 16-, 24- or 32-bit source as 8-bit indices into its own table.
ImgError MapToOwnPalette(const ImgBits& source, IndexedPicture* indexed);
