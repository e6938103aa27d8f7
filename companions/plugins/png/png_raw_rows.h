// Rows of unfiltered image data turned into what the library delivers for
// the same transformations (see PngTransforms), so that both ways of reading
// a file feed the same placing code.
#pragma once

#include <cstddef>

#include "companions/plugins/png/png_read_steps.h"

struct RawRowLayout {
  int width;
  int colorType;             // PNG_COLOR_TYPE_*
  int depth;                 // bits per sample
  int channels;              // samples per pixel
  png_color_16 transparent;  // the tRNS colour, when trnsToAlpha is asked for

  std::size_t RowBytes() const;
  // Bytes per complete pixel (at least 1): the distance the filters look back.
  int FilterUnit() const;
  // The length of a row after the transformations.
  std::size_t ShapedBytes(const PngTransforms& t) const;
};

// The layout of a non-interlaced image from the header the library has
// read; false for an interlaced one.
bool GetRawRowLayout(png_structp png, png_infop info, RawRowLayout* layout);

// One unfiltered row (layout.RowBytes()) into out (layout.ShapedBytes(t)).
void ShapeRawRow(const RawRowLayout& layout, const PngTransforms& t, const BYTE* raw, BYTE* out);
