// libFuzzer target: BMP files through the built-in codec.
#include "imaging/codecs/bmp_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BmpCodec codec(false);
  FuzzCodec(codec, data, size);
  return 0;
}
