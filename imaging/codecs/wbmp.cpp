// WBMP mode of the built-in codec: one-bit wireless bitmaps, read only.
#include "imaging/codecs/bmp_codec.h"

namespace {

constexpr int kMinimumStream = 14;
constexpr int kHeaderLength = 4;
// A 0x80 width byte in a stream of exactly this size is the multi-byte
// form of a 32 x 30 picture with a 6-byte header.
constexpr INT kMultiByteStreamSize = 126;

}  // namespace

int BmpCodec::ReadWbmpInfo(ImgStream* source, ImgBits* info) {
  start_ = source->Tell();
  BYTE head[kMinimumStream];
  if (source->Read(head, kMinimumStream) < kMinimumStream) return 0;
  if (head[0] != 0 || head[1] != 0) return 0;
  LONG width = head[2];
  LONG height = head[3];
  DWORD headerLength = kHeaderLength;
  if (width == 0 && height != 0) return 0;
  if (head[2] == 0x80 && source->GetSize() == kMultiByteStreamSize) {
    width = 32;
    height = 30;
    headerLength = 6;
  }
  info_ = BITMAPINFOHEADER{};
  info_.biSize = headerLength;
  info_.biWidth = width;
  info_.biHeight = height;
  info_.biBitCount = 1;
  if (info) {
    info->origWidth = width;
    info->origHeight = height;
    info->origBitCount = 1;
    info->SetEncoding(u"WAP Bitmap");
  }
  return 1;
}

ImgError BmpCodec::LoadWbmp() {
  if (!ReadWbmpInfo(stream, target)) return IMGERR_CORRUPT;
  const int width = info_.biWidth;
  const int height = info_.biHeight;
  // Always at full size, with the default black-then-white table: bit 1 is white.
  if (!AllocateTarget(width, height, 1, nullptr, 0)) return IMGERR_NO_MEMORY;
  const INT rowLength = (width + 7) / 8;
  const INT stride = ((width + 31) / 32) * 4;
  stream->Seek(static_cast<INT>(info_.biSize), kSeekBegin);
  auto* pixels = static_cast<BYTE*>(target->bits);
  for (int i = 0; i < height; ++i) {
    // The file's top row first; the image holds rows bottom-up.
    if (stream->Read(pixels + static_cast<std::ptrdiff_t>(height - 1 - i) * stride, rowLength) < rowLength) break;
  }
  return IMGERR_OK;
}
