/*
 * Drives a codec with one fuzz input held in memory and ignores the picture it yields, since only
 * crashes and sanitizer reports matter. Both functions install the capped allocator before the
 * codec runs, work on a private copy of the input and rewind the stream before each further
 * decode.
 */
#include "tests/fuzz/codec_fuzz_support.h"

#include <cstring>
#include <vector>

#include "io/mem_stream.h"
#include "tests/imaging/core/base/capped_alloc.h"

namespace {

// Bitmaps of a few megabytes at most keep each input fast.
z::test::CappedAlloc capped(std::int64_t{4} << 20, std::size_t{16} << 20);

}  // namespace

void FuzzCodec(ImgLoader& codec, const std::uint8_t* data, std::size_t size) {
  SetMemAlloc(&capped);
  std::vector<std::uint8_t> copy(data, data + size);
  copy.push_back(0);  // never a null block, even for an empty input
  const INT length = static_cast<INT>(size);

  // The codec's defaults, then true colour, then true colour fitted to a 48 by 40 box.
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

void FuzzFrames(ImgLoader& codec, const std::uint8_t* data, std::size_t size, int most) {
  SetMemAlloc(&capped);
  std::vector<std::uint8_t> copy(data, data + size);
  copy.push_back(0);
  ImgStream* stream = nullptr;
  if (OpenMemStream(&stream, copy.data(), static_cast<INT>(size)) != 0) return;
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  ImgBits bits;
  bits.Reset();
  if (codec.Load(stream, &bits, &options) == IMGERR_OK) {
    const int frames = bits.frameCount < most ? bits.frameCount : most;
    for (int n = 1; n <= frames; ++n) {
      stream->Seek(0, kSeekBegin);
      // The last pass goes back to frame 1: with three frames the calls ask for 1, 2 and 1. A
      // single-frame file still gets one call, for frame 1.
      codec.LoadFrame(stream, &bits, &options, n < frames ? n : 1);
    }
  }
  bits.ReleasePixels();
  stream->Destroy();
}
