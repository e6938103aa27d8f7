// libpng reports errors by longjmp. Every library call that can fail runs in
// one of these small functions, which set the jump target themselves and
// hold no object with a destructor: an error unwinds only libpng's frames
// (and the plain read callback) and ends as a false result.
#pragma once

#include "io/img_stream.h"

#include <png.h>

struct PngDecoder {
  png_structp png;
  png_infop info;
  ImgStream* stream;
  bool ended;        // the data ran out
  bool outOfMemory;  // the library could not allocate
};

// Creates the library's state and reads everything up to the pixels.
bool PngOpen(PngDecoder* d, ImgStream* stream);
// Fixes the transformations set on d->png; the passes to read (1 or 7).
bool PngUpdate(PngDecoder* d, int* passes);
bool PngReadRow(PngDecoder* d, png_bytep row);
void PngClose(PngDecoder* d);
