// libFuzzer target: JPEG files through the codec of ZImgJpeg.dll.
#include "companions/plugins/jpeg/jpeg_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  JpegCodec codec;
  FuzzCodec(codec, data, size);
  return 0;
}
