/*
 * Writes an image held in memory as a BMP file without converting its pixels. Save rejects an
 * image without header or bits, then brackets WriteBmp with BeginDecode and EndDecode. WriteBmp
 * builds only the file header itself and stops at the first short write.
 */
#include <cstdint>

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/le_bytes.h"

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kMaskBytes = 12;

bool HasMasks(const BITMAPINFOHEADER& h) {
  return h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
}

// A biClrUsed of 0 means a full table up to 8 bits (256 entries at 8) and none above.
DWORD TableEntries(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed) return h.biClrUsed;
  return h.biBitCount <= 8 ? 1u << h.biBitCount : 0;
}

}  // namespace

ImgError BmpCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int) {
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  return EndDecode(WriteBmp(*image));
}

// The image as held in memory: header, colour table or masks, then the rows,
// first row in memory first.
ImgError BmpCodec::WriteBmp(const ImgBits& image) {
  const BITMAPINFOHEADER& h = *image.header;
  const DWORD entries = TableEntries(h);
  const DWORD tableBytes = HasMasks(h) ? kMaskBytes : 4 * entries;
  // With a 40-byte header, 256 colours give 14 + 40 + 1024 = 1078, and 24 bits without a table
  // give 54.
  const DWORD dataOffset = kFileHeaderSize + h.biSize + tableBytes;
  // What the pixel memory holds, whatever the header claims.
  const DWORD imageSize = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * h.biHeight);

  BYTE fileHeader[kFileHeaderSize] = {'B', 'M'};
  PutLe32(fileHeader + 2, dataOffset + imageSize);
  PutLe32(fileHeader + 10, dataOffset);
  if (stream->Write(fileHeader, kFileHeaderSize) < kFileHeaderSize) return IMGERR_WRITE_FAILED;

  const INT headerBytes = static_cast<INT>(h.biSize + tableBytes);
  // One write covers both parts, so the masks or table must directly follow the header in memory.
  if (stream->Write(image.header, headerBytes) < headerBytes) return IMGERR_WRITE_FAILED;
  const INT pixelBytes = static_cast<INT>(imageSize);
  if (stream->Write(image.bits, pixelBytes) < pixelBytes) return IMGERR_WRITE_FAILED;
  return IMGERR_OK;
}
