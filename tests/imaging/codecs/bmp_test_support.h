// Helpers of the BMP codec tests: files as bytes, pictures as top-down RGB,
// decoding and encoding through the built-in codec over memory streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/core/base/img_bits.h"
#include "imaging/core/base/img_errors.h"
#include "imaging/formats/codec/img_load_options.h"

namespace z::test {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, 3 bytes per pixel

  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// An ImgBits that gives its pixels back when it goes.
struct OwnedBits {
  ImgBits bits;
  OwnedBits() { bits.Reset(); }
  ~OwnedBits() { bits.ReleasePixels(); }
  OwnedBits(const OwnedBits&) = delete;
  OwnedBits& operator=(const OwnedBits&) = delete;
  int Width() const { return bits.header ? bits.header->biWidth : 0; }
  int Height() const { return bits.header ? bits.header->biHeight : 0; }
  int BitCount() const { return bits.header ? bits.header->biBitCount : 0; }
};

inline DWORD Le32At(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& data);

// The DIB's pixels as RGB; 16-bit channels widened by shifting, palette
// indices beyond the table black.
Picture PictureOf(const ImgBits& bits);
// A binary PPM (P6, maxval 255); an empty picture when unreadable.
Picture ReadPpm(const std::string& path);
void WritePpm(const std::string& path, const Picture& picture);

// The largest difference of any channel, or -1 when the sizes differ.
int MaxDifference(const Picture& a, const Picture& b);

// Built-in codec over a memory stream; wbmp picks WBMP mode.
ImgError DecodeBmp(const Bytes& file, ImgBits* into, ImgLoadOptions* options = nullptr, bool wbmp = false);
int ReadBmpInfo(const Bytes& file, ImgBits* info, bool wbmp = false);
// The file the codec writes for the image; empty when saving failed.
Bytes EncodeBmp(ImgBits& image, ImgError* result = nullptr);

ImgLoadOptions OptionsWith(DWORD flags, int width = 0, int height = 0);

// Runs a command line built from words (each quoted for the shell); its
// exit status.
int Run(const std::vector<std::string>& words);
// /usr/bin/python3 (which has Pillow) on tests/imaging/codecs/pillow_bmp.py.
int RunPillow(const std::vector<std::string>& args);

}  // namespace z::test
