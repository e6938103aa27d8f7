// Small BMP and WBMP files made byte by byte for the codec tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "tests/imaging/codecs/bmp_test_support.h"

namespace z::test {

// A file's description; the setters chain: BmpSpec(2, 1, 8, pixels).Colors({...}).
struct BmpSpec {
  BmpSpec(int w, int h, int bitCount, Bytes rows = {}) : width(w), height(h), bits(bitCount), pixels(std::move(rows)) {}

  // The comma operator assigns first and then yields *this, which keeps the chain going; the
  // setters below do the same.
  BmpSpec& Header(int size) { return headerSize = size, *this; }
  BmpSpec& Compression(DWORD c) { return compression = c, *this; }
  BmpSpec& Colors(std::vector<DWORD> c, int bytesPerEntry = 4) {
    colors = std::move(c);
    entryBytes = bytesPerEntry;
    return *this;
  }
  BmpSpec& Masks(std::vector<DWORD> m) { return masks = std::move(m), *this; }
  BmpSpec& Bare() { return fileHeader = false, *this; }
  BmpSpec& ColorsUsed(DWORD n) { return colorsUsed = n, *this; }

  // Both the value of the size field and the number of header bytes really stored, so an odd size
  // gives a matching short or long header.
  int headerSize = 40;  // 12, 40, 64 or anything else
  int width;
  // A negative height is stored in two's complement, -2 as 0xFFFFFFFE, which marks a top-down BMP.
  int height;
  int bits;
  DWORD compression = 0;
  std::vector<DWORD> colors;    // 0x00RRGGBB
  int entryBytes = 4;           // 3 or 4 bytes per colour entry as stored
  std::vector<DWORD> masks;     // stored right after the info header
  Bytes pixels;                 // as stored in the file
  bool fileHeader = true;
  // Setting it lets the header disagree with the table that follows. The 12-byte header has no
  // such field and ignores it.
  std::optional<DWORD> colorsUsed;  // default: colors.size()
};

// Little-endian, as BMP stores its numbers: 0x1234 becomes 34 12. The bytes must already exist, as
// nothing is grown here.
inline void Put16(Bytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(Bytes& b, std::size_t at, DWORD v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline Bytes MakeBmp(const BmpSpec& s) {
  Bytes b(s.fileHeader ? 14 : 0, 0);
  std::size_t info = b.size();
  // At least 40 bytes while the fields are written, so the fixed offsets below stay inside the
  // vector. A 12-byte header after a file header makes 54 bytes here and is cut back to 26 once
  // filled.
  b.resize(info + std::max(s.headerSize, 40), 0);
  Put32(b, info, static_cast<DWORD>(s.headerSize));
  if (s.headerSize == 12) {
    Put16(b, info + 4, static_cast<unsigned>(s.width));
    Put16(b, info + 6, static_cast<unsigned>(s.height));
    Put16(b, info + 8, 1);
    Put16(b, info + 10, static_cast<unsigned>(s.bits));
  } else {
    Put32(b, info + 4, static_cast<DWORD>(s.width));
    Put32(b, info + 8, static_cast<DWORD>(s.height));
    Put16(b, info + 12, 1);
    Put16(b, info + 14, static_cast<unsigned>(s.bits));
    Put32(b, info + 16, s.compression);
    Put32(b, info + 32, s.colorsUsed.value_or(static_cast<DWORD>(s.colors.size())));
  }
  b.resize(info + s.headerSize);  // a header shorter than 40 bytes keeps what fits
  for (DWORD m : s.masks) {
    b.resize(b.size() + 4);
    Put32(b, b.size() - 4, m);
  }
  for (DWORD c : s.colors) {
    // Blue goes first: 0x00FF8000 is stored as 00 80 FF.
    b.push_back(static_cast<std::uint8_t>(c));
    b.push_back(static_cast<std::uint8_t>(c >> 8));
    b.push_back(static_cast<std::uint8_t>(c >> 16));
    if (s.entryBytes == 4) b.push_back(0);
  }
  // Taken before the pixels are appended, so it is where they start: 14 + 40 + 8 = 62 with a
  // 40-byte header and two 4-byte colours.
  DWORD offset = static_cast<DWORD>(b.size());
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  if (s.fileHeader) {
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<DWORD>(b.size()));
    Put32(b, 10, offset);
  }
  return b;
}

}  // namespace z::test
