// libFuzzer target: WebP files through the codec of ZImgWebp.dll, every frame.
#include "companions/plugins/webp/webp_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WebpCodec codec;
  FuzzCodec(codec, data, size);
  FuzzFrames(codec, data, size, 8);
  return 0;
}
