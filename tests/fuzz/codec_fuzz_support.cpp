#include "tests/fuzz/codec_fuzz_support.h"

#include <cstring>
#include <vector>

#include "io/mem_stream.h"

namespace {

constexpr std::int64_t kMostPixelBytes = 4 << 20;
constexpr std::size_t kLargestBlock = 16 << 20;

class CappedAlloc final : public DefaultMemAlloc {
 public:
  void* Alloc(std::size_t size) override { return size > kLargestBlock ? nullptr : DefaultMemAlloc::Alloc(size); }
  BYTE CreateDib(DibDesc* out, LONG width, LONG height, int bitCount, const DWORD* entries, int count) override {
    std::int64_t rows = height < 0 ? -std::int64_t{height} : height;
    if (DibStride(width, bitCount) * rows > kMostPixelBytes) {
      *out = DibDesc{};
      return 0;
    }
    return DefaultMemAlloc::CreateDib(out, width, height, bitCount, entries, count);
  }
};

CappedAlloc capped;

}  // namespace

void FuzzCodec(ImgLoader& codec, const std::uint8_t* data, std::size_t size) {
  SetMemAlloc(&capped);
  std::vector<std::uint8_t> copy(data, data + size);
  copy.push_back(0);  // never a null block, even for an empty input
  const INT length = static_cast<INT>(size);

  ImgLoadOptions sets[3] = {DefaultLoadOptions(), DefaultLoadOptions(), DefaultLoadOptions()};
  sets[1].flags = IMGOPT_TRUE_COLOR;
  sets[2].flags = IMGOPT_FIT | IMGOPT_TRUE_COLOR;
  sets[2].width = 48;
  sets[2].height = 40;

  ImgStream* stream = nullptr;
  if (OpenMemStream(&stream, copy.data(), length) != 0) return;
  ImgBits bits;
  bits.Reset();
  codec.ReadInfo(stream, &bits, nullptr);
  for (ImgLoadOptions& options : sets) {
    stream->Seek(0, kSeekBegin);
    codec.Load(stream, &bits, &options);
    bits.ReleasePixels();
  }
  stream->Destroy();
}
