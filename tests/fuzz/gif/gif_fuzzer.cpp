// libFuzzer target: GIF files through the codec of ZImgGif.dll, every frame.
#include "companions/plugins/gif/gif_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  GifCodec codec;
  FuzzCodec(codec, data, size);
  FuzzFrames(codec, data, size, 8);
  return 0;
}
