/*
 * Parses a packed DIB header into a DibLayout, then makes the pixels usable in one of two ways.
 * ReadDibLayout must succeed first, because the other functions rely on its checked sizes, depth
 * and stride. BitmapFromDib copies or decodes the pixels into a new bitmap, while DibSurface only
 * points into the caller's memory.
 */
#include "platform/gdi/dib_reader.h"

#include <cstring>

namespace z::gdi {

namespace {

// The top byte is widened to DWORD before shifting, since a promoted int of 0x80 or more would
// shift into the sign bit.
DWORD Read32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (DWORD{p[3]} << 24); }
WORD Read16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

bool ValidDepth(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Keeps row arithmetic within int: 65536 pixels of 32 bits are 2097152 bits.
constexpr int kMaxSide = 1 << 16;

}  // namespace

bool ReadDibLayout(const BYTE* data, std::size_t size, DibLayout* out) {
  if (size < 12) return false;
  const DWORD headerSize = Read32(data);
  DibLayout l;
  std::size_t entryBytes = 4;
  DWORD colorsUsed = 0, compression = 0;
  if (headerSize == 12) {
    l.width = Read16(data + 4);
    l.height = Read16(data + 6);
    l.bitCount = Read16(data + 10);
    entryBytes = 3;
  } else if (headerSize >= 40 && headerSize <= size) {
    l.width = static_cast<LONG>(Read32(data + 4));
    const LONG height = static_cast<LONG>(Read32(data + 8));
    // This value has no positive counterpart in 32 bits, so negating it below would overflow.
    if (height == INT32_MIN) return false;
    l.topDown = height < 0;
    l.height = height < 0 ? -height : height;
    l.bitCount = Read16(data + 14);
    compression = Read32(data + 16);
    colorsUsed = Read32(data + 32);
  } else {
    return false;
  }
  if (l.width <= 0 || l.height <= 0 || l.width > kMaxSide || l.height > kMaxSide || !ValidDepth(l.bitCount)) {
    return false;
  }
  std::size_t offset = headerSize;
  if (compression == BI_BITFIELDS) {
    if (l.bitCount != 16 && l.bitCount != 32) return false;
    // After a 40-byte header the masks follow it; larger headers hold them.
    if (headerSize == 40) offset += 12;
    // The three masks occupy bytes 40 to 51 whether they follow the header or lie inside it, hence
    // one check and one read position for both.
    if (size < 52) return false;
    for (int i = 0; i < 3; ++i) l.masks[i] = Read32(data + 40 + 4 * i);
  } else if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (l.bitCount != (compression == BI_RLE8 ? 8 : 4) || l.topDown) return false;
  } else if (compression != BI_RGB) {
    return false;
  } else if (l.bitCount == 16 || l.bitCount == 32) {
    DefaultMasks(l.bitCount, l.masks);
  }
  if (l.bitCount <= 8) {
    const DWORD room = DWORD{1} << l.bitCount;
    // Zero, or a count as large as the depth allows, means a full table. At 4 bits, 5 gives 5
    // entries, while 0 or 300 gives 16.
    const DWORD count = colorsUsed && colorsUsed < room ? colorsUsed : room;
    if (offset + count * entryBytes > size) return false;
    l.colors.resize(count);
    for (DWORD i = 0; i < count; ++i) {
      // Entries are stored blue, green, red; core headers use 3 bytes each, and the fourth byte of
      // the others is dropped.
      const BYTE* e = data + offset + i * entryBytes;
      l.colors[i] = {e[0], e[1], e[2], 0};
    }
    offset += count * entryBytes;
  }
  l.compression = compression;
  l.headerBytes = offset;
  l.stride = static_cast<std::size_t>(DibStride(l.width, l.bitCount));
  *out = std::move(l);
  return true;
}

namespace {

// Run-length encoded rows, bottom row first: (n, v) repeats v n times
// (RLE4: its two nibbles in turn); (0, 0) ends a row, (0, 1) the picture,
// (0, 2, dx, dy) moves; (0, n) is followed by n literal pixels, padded to
// 16 bits. Pixels never written stay 0. Damaged data ends the decoding.
void DecodeRle(const DibLayout& layout, const BYTE* in, std::size_t size, const Surface& out) {
  const bool four = layout.compression == BI_RLE4;
  int x = 0, row = 0;  // row counts up from the bottom
  auto put = [&](DWORD v) {
    // Pixels outside the bitmap are skipped but x still advances, so later codes keep their
    // position.
    if (x < out.width && row < out.height) WritePixel(out, x, out.height - 1 - row, v);
    ++x;
  };
  std::size_t i = 0;
  while (i + 1 < size && row < out.height) {
    const BYTE count = in[i], value = in[i + 1];
    i += 2;
    if (count > 0) {
      // For RLE4 the high nibble comes first: count 5 with value 0x12 writes 1, 2, 1, 2, 1.
      for (int k = 0; k < count; ++k) put(four ? (k % 2 ? value & 0xF : value >> 4) : value);
    } else if (value == 0) {
      x = 0, ++row;
    } else if (value == 1) {
      return;
    } else if (value == 2) {
      if (i + 1 >= size) return;
      x += in[i], row += in[i + 1];
      i += 2;
    } else {
      // Five literal RLE4 pixels take 3 bytes and the input advances by 4. The bounds check counts
      // only the 3, so a last run without its padding byte still decodes.
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      if (i + bytes > size) return;
      for (int k = 0; k < value; ++k) put(four ? (k % 2 ? in[i + k / 2] & 0xF : in[i + k / 2] >> 4) : in[i + k]);
      i += (bytes + 1) & ~std::size_t{1};
    }
  }
}

}  // namespace

Bitmap* BitmapFromDib(const DibLayout& layout, const BYTE* pixels, std::size_t available) {
  const bool rle = layout.compression == BI_RLE8 || layout.compression == BI_RLE4;
  // Only plain rows have a length known in advance; the run-length decoder checks its input as it
  // goes.
  if (!rle && layout.stride * layout.height > available) return nullptr;
  BitmapShape shape;
  shape.width = layout.width;
  // The layout keeps height positive, so the row order is passed on as the sign.
  shape.height = layout.topDown ? -layout.height : layout.height;
  shape.bitCount = layout.bitCount;
  shape.colors = layout.colors;
  std::memcpy(shape.masks, layout.masks, sizeof shape.masks);
  Bitmap* b = NewBitmap(shape);
  if (!b) return nullptr;
  if (rle) {
    DecodeRle(layout, pixels, available, b->View());
  } else {
    // Rows are copied as one block, so the new bitmap must have the same stride and row order as
    // the DIB.
    std::memcpy(b->pixels, pixels, layout.stride * layout.height);
    b->header.biCompression = layout.compression;
  }
  return b;
}

// The surface borrows both the pixels and the layout's colour table, so both must outlive it. The
// pixels must be uncompressed rows.
Surface DibSurface(const DibLayout& layout, const BYTE* pixels) {
  Surface s;
  s.width = layout.width;
  s.height = layout.height;
  s.format.bitCount = layout.bitCount;
  s.format.red = layout.masks[0];
  s.format.green = layout.masks[1];
  s.format.blue = layout.masks[2];
  s.format.table = layout.colors.data();
  s.format.tableSize = static_cast<int>(layout.colors.size());
  const auto stride = static_cast<std::ptrdiff_t>(layout.stride);
  BYTE* base = const_cast<BYTE*>(pixels);  // read only
  if (layout.topDown) {
    s.bits = base;
    s.stride = stride;
  } else {
    // Bottom-up rows are walked backwards from the last one in memory, which is the top of the
    // picture: with 3 rows of 8 bytes, bits starts at byte 16 and the stride is -8.
    s.bits = base + (layout.height - 1) * stride;
    s.stride = -stride;
  }
  return s;
}

}  // namespace z::gdi
