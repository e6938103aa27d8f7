// libFuzzer target: PNG files through the codec of ZImgPng.dll.
#include "companions/plugins/png/png_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PngCodec codec;
  FuzzCodec(codec, data, size);
  return 0;
}
