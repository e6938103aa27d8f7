// libFuzzer target: WBMP files through the built-in codec in WBMP mode.
#include "imaging/codecs/bmp_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BmpCodec codec(true);
  FuzzCodec(codec, data, size);
  return 0;
}
