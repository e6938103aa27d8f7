#include "imaging/codecs/bmp_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "imaging/codecs/bmp_masks.h"
#include "imaging/codecs/bmp_rle.h"
#include "imaging/codecs/le_bytes.h"
#include "imaging/codecs/row_scaler.h"
#include "imaging/core/base/mem_block.h"
#include "platform/kernel/text.h"

namespace {

constexpr int kFileHeaderSize = 14;
// An 8-bit file with a 40-byte header whose pixels start here carries a
// colour table of 3-byte entries.
constexpr INT kThreeByteTableOffset = 462;

bool SupportedBitCount(int bits) {
  return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Bytes of one row of pixels as the file stores it.
std::int64_t FileRowBytes(int width, int bits) {
  if (bits == 32) return std::int64_t{width} * 4;
  if (bits == 16) return ((std::int64_t{width} + 1) / 2) * 4;
  return DibStride(width, bits);
}

BITMAPINFOHEADER ParseInfoHeader(const BYTE* p) {
  BITMAPINFOHEADER h{};
  h.biSize = Le32(p);
  h.biWidth = static_cast<LONG>(Le32(p + 4));
  h.biHeight = static_cast<LONG>(Le32(p + 8));
  h.biPlanes = Le16(p + 12);
  h.biBitCount = Le16(p + 14);
  h.biCompression = Le32(p + 16);
  h.biSizeImage = Le32(p + 20);
  h.biXPelsPerMeter = static_cast<LONG>(Le32(p + 24));
  h.biYPelsPerMeter = static_cast<LONG>(Le32(p + 28));
  h.biClrUsed = Le32(p + 32);
  h.biClrImportant = Le32(p + 36);
  return h;
}

BITMAPINFOHEADER ParseCoreHeader(const BYTE* p) {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = Le16(p + 4);
  h.biHeight = Le16(p + 6);
  h.biPlanes = Le16(p + 8);
  h.biBitCount = Le16(p + 10);
  return h;
}

const char16_t* EncodingName(DWORD compression) {
  if (compression == BI_RLE8) return u"RLE8 compression";
  if (compression == BI_RLE4) return u"RLE4 compression";
  return u"Uncompressed";
}

// A stream position from a base and an unsigned offset, kept within int32.
INT ClampedPosition(INT base, std::int64_t offset) {
  return static_cast<INT>(std::clamp<std::int64_t>(base + offset, 0, INT32_MAX));
}

bool EndsWithWbmp(LPCWSTR name) {
  LPCWSTR dot = name ? StrRChrW(name, nullptr, u'.') : nullptr;
  return dot && lstrcmpiW(dot + 1, u"wbmp") == 0;
}

}  // namespace

int BmpCodec::ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) {
  return wbmp_ ? ReadWbmpInfo(source, info) : ReadBmpInfo(source, info);
}

ImgError BmpCodec::Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) {
  BeginDecode(source, into, opts, false, false);
  Discard();
  return EndDecode(wbmp_ ? LoadWbmp() : LoadBmp());
}

int BmpCodec::ReadBmpInfo(ImgStream* source, ImgBits* info) {
  start_ = source->Tell();
  BYTE fileHeader[kFileHeaderSize];
  if (source->Read(fileHeader, kFileHeaderSize) < kFileHeaderSize) return 0;
  fileHeader_ = fileHeader[0] == 'B' && fileHeader[1] == 'M';
  dataOffset_ = fileHeader_ ? static_cast<INT>(Le32(fileHeader + 10)) : 0;
  if (!fileHeader_) source->Seek(start_, kSeekBegin);

  // A 12-byte header may be all a tiny file holds before its colour table.
  BYTE header[sizeof(BITMAPINFOHEADER)] = {};
  INT got = source->Read(header, sizeof header);
  bool core = got >= static_cast<INT>(sizeof(BITMAPCOREHEADER)) && Le32(header) == sizeof(BITMAPCOREHEADER);
  if (got < static_cast<INT>(sizeof header) && !core) return 0;
  headerSize_ = static_cast<INT>(Le32(header));
  if (core) {
    info_ = ParseCoreHeader(header);
  } else if (headerSize_ == 40 || headerSize_ == 64) {
    info_ = ParseInfoHeader(header);
  } else {
    return 0;
  }
  if (info) {
    info->origWidth = info_.biWidth;
    info->origHeight = info_.biHeight;
    info->origBitCount = info_.biBitCount;
    info->SetEncoding(EncodingName(info_.biCompression));
  }
  return 1;
}

ImgError BmpCodec::LoadBmp() {
  if (!ReadBmpInfo(stream, target)) {
    return headerSize_ == 40 || headerSize_ == 64 ? IMGERR_READ_FAILED : IMGERR_CORRUPT;
  }
  const int width = info_.biWidth;
  const int bits = info_.biBitCount;
  // INT_MIN has no positive counterpart.
  if (width <= 0 || info_.biHeight == 0 || info_.biHeight == INT32_MIN || !SupportedBitCount(bits)) {
    return IMGERR_CORRUPT;
  }
  const int height = std::abs(info_.biHeight);
  // Pixel rows beyond 2 GB cannot be stored in a BMP file nor reached by a stream.
  if (!RleRows() && FileRowBytes(width, bits) * height > INT32_MAX) return IMGERR_CORRUPT;

  const INT infoStart = fileHeader_ ? start_ + kFileHeaderSize : start_;
  stream->Seek(ClampedPosition(infoStart, headerSize_), kSeekBegin);
  if (info_.biSizeImage == 0) {
    info_.biSizeImage = static_cast<DWORD>(std::min<std::int64_t>(DibStride(width, bits) * height, UINT32_MAX));
  }
  if (info_.biClrUsed == 0 && bits <= 8) info_.biClrUsed = 1u << bits;

  PixelMasks masks;
  if (!ReadMasks(masks)) return IMGERR_READ_FAILED;
  DWORD colors[256] = {};
  const int kept = ReadColorTable(colors);

  const bool palette = bits <= 8;
  if (!AllocateForDepth(width, height, bits, palette ? colors : nullptr, palette ? kept : 0)) return IMGERR_NO_MEMORY;

  const int workBits = bits == 32 ? 32 : bits == 16 ? 24 : bits;
  RowScaler rows;
  if (!rows.Prepare(target, width, height, workBits)) return IMGERR_NO_MEMORY;
  target->origWidth = width;
  target->origHeight = height;
  target->origBitCount = bits;
  target->SetEncoding(u"Uncompressed");
  return ReadRows(rows, masks);
}

// Bit-field masks stand right after a 40-byte header, before any colour
// table; without them 16-bit files are 5-5-5 and 32-bit files blue, green,
// red, unused.
bool BmpCodec::ReadMasks(PixelMasks& masks) {
  const int bits = info_.biBitCount;
  masks = bits == 16 ? Default16BitMasks() : MakePixelMasks(0xFF0000, 0xFF00, 0xFF);
  if (info_.biCompression != BI_BITFIELDS || headerSize_ != 40 || (bits != 16 && bits != 32)) return true;
  BYTE m[12];
  if (stream->Read(m, sizeof m) < static_cast<INT>(sizeof m)) return false;
  const DWORD keep = bits == 16 ? 0xFFFF : 0xFFFFFFFF;
  masks = MakePixelMasks(Le32(m) & keep, Le32(m + 4) & keep, Le32(m + 8) & keep);
  return true;
}

// The table holds 256 entries; a file that declares more (or more than its
// depth can index) has the rest passed over. Entries the file lacks stay
// black. Returns the number of entries kept.
int BmpCodec::ReadColorTable(DWORD (&colors)[256]) {
  const int bits = info_.biBitCount;
  const bool threeBytes = headerSize_ == 12 || headerSize_ == 64 || dataOffset_ == kThreeByteTableOffset;
  const int entryBytes = threeBytes ? 3 : 4;
  const std::int64_t declared = info_.biClrUsed;
  const int kept = static_cast<int>(std::min<std::int64_t>(declared, bits <= 8 ? 1 << bits : 256));
  BYTE entries[256 * 4];
  const INT got = stream->Read(entries, kept * entryBytes);
  for (int i = 0; i < kept && (i + 1) * entryBytes <= got; ++i) {
    const BYTE* e = entries + i * entryBytes;
    colors[i] = static_cast<DWORD>(e[0]) | (static_cast<DWORD>(e[1]) << 8) | (static_cast<DWORD>(e[2]) << 16);
  }
  if (declared > kept) {
    stream->Seek(static_cast<INT>(std::min<std::int64_t>((declared - kept) * entryBytes, INT32_MAX)), kSeekCurrent);
  }
  return kept;
}

bool BmpCodec::RleRows() const {
  const DWORD compression = info_.biCompression;
  const int bits = info_.biBitCount;
  return (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
}

void BmpCodec::SeekToPixels() {
  if (dataOffset_ != 0) stream->Seek(ClampedPosition(start_, static_cast<DWORD>(dataOffset_)), kSeekBegin);
}

ImgError BmpCodec::ReadRows(RowScaler& rows, const PixelMasks& masks) {
  const int bits = info_.biBitCount;
  SeekToPixels();
  if (bits == 16 || bits == 32 || info_.biCompression == BI_RGB) {
    return ReadUncompressedRows(rows, static_cast<int>(FileRowBytes(info_.biWidth, bits)), masks);
  }
  if (RleRows()) ReadRleRows(rows);
  // Other compressions read no rows: the image stays as it was made.
  return IMGERR_OK;
}

ImgError BmpCodec::ReadUncompressedRows(RowScaler& rows, int rowBytes, const PixelMasks& masks) {
  const int width = info_.biWidth;
  const int height = std::abs(info_.biHeight);
  const int bits = info_.biBitCount;
  const bool topDown = info_.biHeight < 0;
  const bool convert32 = bits == 32 && !IsBgrx(masks);

  // 16-bit rows are read apart and widened into the work row.
  if (bits != 16 && static_cast<std::size_t>(rowBytes) > rows.RowCapacity()) return IMGERR_CORRUPT;
  const MemBlock fileRowBlock = bits == 16 ? MemBlock(static_cast<std::size_t>(rowBytes)) : MemBlock();
  BYTE* const fileRow = fileRowBlock.get();
  if (bits == 16 && !fileRow) return IMGERR_NO_MEMORY;
  for (int i = 0, last = RowsWithData(rowBytes, height); i < last; ++i) {
    if (CodecAbortRequested()) break;
    const int row = topDown ? height - 1 - i : i;
    if (!rows.Wanted(row)) {
      if (stream->Seek(rowBytes, kSeekCurrent) < 0) break;
      Progress(i, height);
      continue;
    }
    BYTE* out = rows.RowBuffer(row);
    BYTE* in = fileRow ? fileRow : out;
    // Pixel data that ends early leaves the remaining rows as they are.
    if (stream->Read(in, rowBytes) < rowBytes) break;
    if (fileRow) Convert16ToBgr(fileRow, out, width, masks);
    if (convert32) Convert32ToBgrx(out, width, masks);
    rows.Place(row);
    Progress(i, height);
  }
  return IMGERR_OK;
}

// Rows beyond the end of a stream of known size have no data and keep what
// the image holds: there is no need to pass over them one by one.
int BmpCodec::RowsWithData(int rowBytes, int height) {
  const INT size = stream->GetSize();
  if (size <= 0) return height;
  const std::int64_t left = std::max<std::int64_t>(0, static_cast<std::int64_t>(size) - stream->Tell());
  return static_cast<int>(std::min<std::int64_t>(height, left / rowBytes + 1));
}

void BmpCodec::ReadRleRows(RowScaler& rows) {
  const int height = std::abs(info_.biHeight);
  ByteReader reader(stream);
  RleDecoder decoder(reader, rows, info_.biWidth, height, info_.biBitCount, info_.biHeight < 0);
  int done = 0;
  while (!CodecAbortRequested()) {
    int row = decoder.NextRow();
    if (row < 0) break;
    if (rows.Wanted(row)) rows.Place(row);
    Progress(done++, height);
  }
}

int CreateBuiltinLoader(ImgLoader** out, LPCWSTR name) {
  *out = new (std::nothrow) BmpCodec(EndsWithWbmp(name));
  return *out ? 1 : 0;
}
