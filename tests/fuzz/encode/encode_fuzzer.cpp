// libFuzzer target: random pictures of every depth through every writer
// (built-in BMP, the PNG and JPEG plug-ins' codecs), read back by the same
// codec. BMP and PNG must give every pixel back; JPEG the size.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "companions/plugins/jpeg/jpeg_codec.h"
#include "companions/plugins/png/png_codec.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/core/base/mem_alloc.h"
#include "io/mem_stream.h"
#include "tests/imaging/codecs/bmp_test_support.h"

namespace {

using z::test::OwnedBits;
using z::test::Picture;
using z::test::PictureOf;

constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
constexpr int kLargestSide = 64;

// The fuzz input read from the front, zeros once it runs out.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  void Fill(void* into, std::size_t count) {
    auto* bytes = static_cast<std::uint8_t*>(into);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = Next();
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A picture of the depth and size the input picks, its colours and pixels
// from the input.
bool MakePicture(Input& in, OwnedBits& picture) {
  const int depth = kDepths[in.Next() % std::size(kDepths)];
  const int width = 1 + in.Next() % kLargestSide;
  const int height = 1 + in.Next() % kLargestSide;
  DWORD colors[256] = {};
  const int count = depth <= 8 ? 1 << depth : 0;
  in.Fill(colors, sizeof(DWORD) * static_cast<std::size_t>(count));
  for (DWORD& c : colors) c &= 0xFFFFFF;
  if (!GetMemAlloc()->CreateDib(&picture.bits.dib, width, height, depth, count ? colors : nullptr, count)) {
    return false;
  }
  in.Fill(picture.bits.bits, static_cast<std::size_t>(DibStride(width, depth) * height));
  return true;
}

// What codec writes for picture, then reads back from it; empty when the
// write failed, which no picture of these sizes may do.
bool RoundTrip(ImgLoader& codec, OwnedBits& picture, int quality, OwnedBits& decoded) {
  // Room for any of the files: twice the raw pixels and the headers.
  const BITMAPINFOHEADER* header = picture.bits.header;
  std::vector<BYTE> block(2 * static_cast<std::size_t>(DibStride(header->biWidth, 32) * header->biHeight) + (64 << 10));
  ImgStream* stream = nullptr;
  if (OpenMemStream(&stream, block.data(), static_cast<INT>(block.size())) != 0) return false;
  bool ok = codec.Save(stream, &picture.bits, nullptr, quality) == IMGERR_OK;
  const INT written = stream->Tell();
  stream->Destroy();
  if (!ok || OpenMemStream(&stream, block.data(), written) != 0) return false;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  ok = codec.Load(stream, &decoded.bits, &options) == IMGERR_OK;
  stream->Destroy();
  return ok;
}

// A broken promise is a crash for libFuzzer, with what broke on stderr.
// Equal at the precision the picture holds: 16-bit pictures are 5-6-5, and
// a writer may widen their channels by other means than a shift.
bool SamePixels(const Picture& a, const Picture& b, int depth) {
  if (depth != 16) return a.rgb == b.rgb;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    const int shift = i % 3 == 1 ? 2 : 3;
    if (a.rgb[i] >> shift != b.rgb[i] >> shift) return false;
  }
  return true;
}

void Check(bool condition, const char* writer, const char* what, int depth) {
  if (condition) return;
  std::fprintf(stderr, "%s writer, %d-bit picture: %s\n", writer, depth, what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  OwnedBits picture;
  if (!MakePicture(in, picture)) return 0;
  const int quality = in.Next() % 101;
  const Picture original = PictureOf(picture.bits);

  BmpCodec bmp(false);
  PngCodec png;
  JpegCodec jpeg;
  struct Writer {
    const char* name;
    ImgLoader* codec;
    bool exact;
  };
  const int depth = picture.BitCount();
  for (const Writer& w : {Writer{"BMP", &bmp, true}, Writer{"PNG", &png, true}, Writer{"JPEG", &jpeg, false}}) {
    OwnedBits decoded;
    Check(RoundTrip(*w.codec, picture, quality, decoded), w.name, "write or read-back failed", depth);
    const Picture back = PictureOf(decoded.bits);
    Check(back.width == original.width && back.height == original.height, w.name, "size changed", depth);
    if (w.exact) Check(SamePixels(back, original, depth), w.name, "pixels changed", depth);
  }
  return 0;
}
