/*
 * Describes how pixels are stored and moves them between memory, plain pixel values and colours.
 * UnpackRow and PackRow are the routes to and from memory; ReadPixel and WritePixel are the same
 * calls with a count of one. PixelToColor and ColorToPixel then translate values through the
 * colour table or the channel masks. Nothing here checks coordinates against the surface, so
 * callers must clip first.
 */
#include "platform/gdi/pixel_format.h"

#include <climits>

#include "platform/display/pixels.h"

namespace z::gdi {

using z::display::Channel;

bool SameFormat(const PixelFormat& a, const PixelFormat& b) {
  if (a.bitCount != b.bitCount) return false;
  // The 24-bit byte order is fixed, so the masks carry no meaning and are not compared.
  if (a.bitCount == 24) return true;
  if (a.bitCount > 8) return a.red == b.red && a.green == b.green && a.blue == b.blue;
  if (a.tableSize != b.tableSize) return false;
  // Tables match by content and order, not by pointer; rgbReserved is ignored.
  for (int i = 0; i < a.tableSize; ++i) {
    const RGBQUAD &p = a.table[i], &q = b.table[i];
    if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue) return false;
  }
  return true;
}

DWORD PixelMask(const PixelFormat& format) {
  // 32 bits are handled apart because shifting a 32-bit value by 32 is undefined. For 16 bits the
  // result is 0xFFFF.
  return format.bitCount >= 32 ? 0xFFFFFFFF : (DWORD{1} << format.bitCount) - 1;
}

COLORREF PixelToColor(const PixelFormat& format, DWORD pixel) {
  if (format.bitCount <= 8) {
    // A table may be shorter than the depth allows; an index past its end reads as black.
    if (static_cast<int>(pixel) >= format.tableSize) return 0;
    const RGBQUAD& q = format.table[pixel];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  // COLORREF keeps red in its low byte, the pixel in its high one: 0xFF8000 becomes RGB(255, 128,
  // 0), stored as 0x0080FF.
  if (format.bitCount == 24) return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  return RGB(Channel(format.red).To8(pixel), Channel(format.green).To8(pixel), Channel(format.blue).To8(pixel));
}

namespace {

// Searches the table for the smallest squared RGB distance, at most 3 * 255 * 255 = 195075, which
// fits an int. The first of equal entries wins, and an empty table gives index 0.
DWORD NearestEntry(const PixelFormat& format, COLORREF color) {
  const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < format.tableSize; ++i) {
    const RGBQUAD& q = format.table[i];
    const int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
      if (distance == 0) break;
    }
  }
  return static_cast<DWORD>(best);
}

}  // namespace

DWORD ColorToPixel(const PixelFormat& format, COLORREF color) {
  if (format.bitCount <= 8) return NearestEntry(format, color);
  if (format.bitCount == 24) return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  return Channel(format.red).From8(GetRValue(color)) | Channel(format.green).From8(GetGValue(color)) |
         Channel(format.blue).From8(GetBValue(color));
}

PixelFormat FormatOfLayout(z::display::PixelLayout layout) {
  const z::display::MaskedFormat m = z::display::FormatOf(layout);
  PixelFormat f;
  f.bitCount = m.bitsPerPixel;
  f.red = m.red;
  f.green = m.green;
  f.blue = m.blue;
  return f;
}

// The view shares the buffer's pixels and must not outlive them.
Surface SurfaceOf(const z::display::PixelBuffer& buffer) {
  return {buffer.bits, buffer.stride, buffer.width, buffer.height, FormatOfLayout(buffer.layout)};
}

// Tries the four layouts in turn. `layout` is written only on success.
bool LayoutOf(const PixelFormat& format, z::display::PixelLayout* layout) {
  using z::display::PixelLayout;
  for (PixelLayout l : {PixelLayout::Bgrx32, PixelLayout::Bgr24, PixelLayout::Rgb565, PixelLayout::Rgb555}) {
    if (SameFormat(format, FormatOfLayout(l))) {
      *layout = l;
      return true;
    }
  }
  return false;
}

DWORD ReadPixel(const Surface& s, int x, int y) {
  DWORD v;
  UnpackRow(s, y, x, 1, &v);
  return v;
}

void WritePixel(const Surface& s, int x, int y, DWORD value) { PackRow(s, y, x, 1, &value); }

namespace {

// Pixels of fewer than 8 bits, leftmost in the most significant bits.
void UnpackBits(const BYTE* row, int bits, int x, int count, DWORD* out) {
  const int perByte = 8 / bits;
  const DWORD mask = (1u << bits) - 1;
  for (int i = 0; i < count; ++i, ++x) {
    // Counts from the high end of the byte: at 4 bits, x = 3 is the second pixel of byte 1, with
    // shift 8 - 4 * 2 = 0. The depth must divide 8 evenly.
    const int shift = 8 - bits * (x % perByte + 1);
    out[i] = (row[x / perByte] >> shift) & mask;
  }
}

void PackBits(BYTE* row, int bits, int x, int count, const DWORD* in) {
  const int perByte = 8 / bits;
  const DWORD mask = (1u << bits) - 1;
  for (int i = 0; i < count; ++i, ++x) {
    const int shift = 8 - bits * (x % perByte + 1);
    BYTE& b = row[x / perByte];
    // Clears only this pixel's bits, so its neighbours in the byte survive: writing 5 at x = 2
    // into a 4-bit byte 0xAB gives 0x5B.
    b = static_cast<BYTE>((b & ~(mask << shift)) | ((in[i] & mask) << shift));
  }
}

}  // namespace

void UnpackRow(const Surface& s, int y, int x, int count, DWORD* out) {
  const BYTE* row = s.Row(y);
  switch (s.format.bitCount) {
    case 32: {
      const BYTE* p = row + x * 4;
      // The top byte is widened to DWORD first, since shifting it as an int could reach the sign
      // bit.
      for (int i = 0; i < count; ++i, p += 4) out[i] = p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD{p[3]} << 24);
      return;
    }
    case 24: {
      const BYTE* p = row + x * 3;
      for (int i = 0; i < count; ++i, p += 3) out[i] = p[0] | (p[1] << 8) | (p[2] << 16);
      return;
    }
    case 16: {
      const BYTE* p = row + x * 2;
      for (int i = 0; i < count; ++i, p += 2) out[i] = p[0] | (p[1] << 8);
      return;
    }
    case 8:
      for (int i = 0; i < count; ++i) out[i] = row[x + i];
      return;
    default:
      // Depths below 8 bits share bytes between pixels, so x cannot become a byte offset here.
      UnpackBits(row, s.format.bitCount, x, count, out);
  }
}

// The inverse of UnpackRow: bytes go out lowest first, and value bits above the depth are dropped.
void PackRow(const Surface& s, int y, int x, int count, const DWORD* in) {
  BYTE* row = s.Row(y);
  switch (s.format.bitCount) {
    case 32: {
      BYTE* p = row + x * 4;
      for (int i = 0; i < count; ++i, p += 4) {
        p[0] = static_cast<BYTE>(in[i]);
        p[1] = static_cast<BYTE>(in[i] >> 8);
        p[2] = static_cast<BYTE>(in[i] >> 16);
        p[3] = static_cast<BYTE>(in[i] >> 24);
      }
      return;
    }
    case 24: {
      BYTE* p = row + x * 3;
      for (int i = 0; i < count; ++i, p += 3) {
        p[0] = static_cast<BYTE>(in[i]);
        p[1] = static_cast<BYTE>(in[i] >> 8);
        p[2] = static_cast<BYTE>(in[i] >> 16);
      }
      return;
    }
    case 16: {
      BYTE* p = row + x * 2;
      for (int i = 0; i < count; ++i, p += 2) {
        p[0] = static_cast<BYTE>(in[i]);
        p[1] = static_cast<BYTE>(in[i] >> 8);
      }
      return;
    }
    case 8:
      for (int i = 0; i < count; ++i) row[x + i] = static_cast<BYTE>(in[i]);
      return;
    default:
      PackBits(row, s.format.bitCount, x, count, in);
  }
}

}  // namespace z::gdi
