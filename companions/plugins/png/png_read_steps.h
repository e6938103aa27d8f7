// libpng reports errors by longjmp. Every library call that can fail runs in
// one of these small functions, which set the jump target themselves and
// hold no object with a destructor: an error unwinds only libpng's frames
// (and the plain read callback) and ends as a false result.
#pragma once

#include <cstdint>

#include "io/img_stream.h"

#include <png.h>

struct PngDecoder {
  png_structp png;
  png_infop info;
  ImgStream* stream;
  bool ended;        // the data ran out
  bool outOfMemory;  // the library could not allocate
  BYTE lastHeader[8];  // the last chunk header read (length, type)
};

// Creates the library's state and reads everything up to the pixels.
bool PngOpen(PngDecoder* d, ImgStream* stream);
// After PngOpen the stream stands at the first IDAT chunk's data; its length.
bool PngFirstImageChunk(const PngDecoder& d, std::uint32_t* length);
// What the library is to do to the rows it delivers.
struct PngTransforms {
  bool strip16;     // 16-bit channels keep their high byte
  bool expandGrey;  // 2- and 4-bit grey to 8 bits
  bool unpack;      // sub-byte palette indices one per byte
  bool trnsToAlpha;  // a transparent colour becomes an alpha channel
  bool bgr;         // colour in the bitmap's order
};
// Sets the transformations; the passes to read (1, or 7 when interlaced).
bool PngUpdate(PngDecoder* d, const PngTransforms& transforms, int* passes);
bool PngReadRow(PngDecoder* d, png_bytep row);
void PngClose(PngDecoder* d);
