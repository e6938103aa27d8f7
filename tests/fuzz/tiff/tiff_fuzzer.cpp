// libFuzzer target: TIFF files through the codec of ZImgTiff.dll, every page.
#include "companions/plugins/tiff/tiff_codec.h"
#include "tests/fuzz/codec_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TiffCodec codec;
  FuzzCodec(codec, data, size);
  FuzzFrames(codec, data, size, 8);
  return 0;
}
