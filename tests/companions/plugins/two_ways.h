// Decoding one file two ways: from a stream that knows its size (the way of
// the fast paths) and from one that does not (the libraries' own way).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/formats/codec/img_loader.h"
#include "tests/io/counting_stream.h"

using Bytes = std::vector<BYTE>;

struct Decoded {
  ImgError result = IMGERR_OK;
  LONG width = 0, height = 0;
  WORD bitCount = 0;
  Bytes pixels;  // rows, then the colour table
  INT endedAt = 0;
  int seeks = 0;
};

// The codec goes before the bitmap it filled, as a codec's end discards its target.
template <class Codec>
Decoded DecodeWith(Bytes file, bool sizeKnown, DWORD flags, int fitWidth = 0, int fitHeight = 0) {
  CountingStream stream(file.data(), static_cast<INT>(file.size()));
  stream.size_known = sizeKnown;
  ImgBits bits;
  bits.Reset();
  Codec codec;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = flags | (fitWidth ? IMGOPT_FIT : 0);
  options.width = fitWidth;
  options.height = fitHeight;
  Decoded d;
  d.result = codec.Load(&stream, &bits, &options);
  d.endedAt = stream.Tell();
  d.seeks = static_cast<int>(stream.seeks.size());
  if (d.result == IMGERR_OK && bits.header && bits.bits) {
    const BITMAPINFOHEADER& h = *bits.header;
    d.width = h.biWidth;
    d.height = h.biHeight;
    d.bitCount = h.biBitCount;
    const std::size_t size = static_cast<std::size_t>(DibStride(h.biWidth, h.biBitCount) * std::abs(h.biHeight));
    const BYTE* p = static_cast<const BYTE*>(bits.bits);
    d.pixels.assign(p, p + size);
    const BYTE* table = reinterpret_cast<const BYTE*>(bits.header) + h.biSize;
    d.pixels.insert(d.pixels.end(), table, table + 4 * h.biClrUsed);
  }
  bits.ReleasePixels();
  return d;
}

inline void ExpectSameDecode(const Decoded& fast, const Decoded& plain, const std::string& what) {
  EXPECT_EQ(fast.result, plain.result) << what;
  EXPECT_EQ(fast.width, plain.width) << what;
  EXPECT_EQ(fast.height, plain.height) << what;
  EXPECT_EQ(fast.bitCount, plain.bitCount) << what;
  EXPECT_TRUE(fast.pixels == plain.pixels) << what;
}
