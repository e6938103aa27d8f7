// A baseline JPEG from a stream of known size is decoded in bands on several
// threads; from a stream of unknown size in one go. Both must give the same
// pixels and the same errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "companions/plugins/jpeg/jpeg_codec.h"
#include "tests/companions/plugins/two_ways.h"

#include <jpeglib.h>

namespace {

struct Kind {
  const char* name;
  int components;
  int lumaH, lumaV;  // the luma sampling factors (chroma stay 1 x 1)
  bool progressive;
  int restartRows;
};

// Gradients with a pattern on top, as photos and screens have.
Bytes Encode(const Kind& k, int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr e{};
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = k.components;
  c.in_color_space = k.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  if (k.components == 3) {
    c.comp_info[0].h_samp_factor = k.lumaH;
    c.comp_info[0].v_samp_factor = k.lumaV;
  }
  if (k.progressive) jpeg_simple_progression(&c);
  c.restart_in_rows = k.restartRows;
  jpeg_start_compress(&c, TRUE);
  Bytes row(static_cast<std::size_t>(width) * k.components);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int ch = 0; ch < k.components; ++ch) {
        row[static_cast<std::size_t>(x) * k.components + ch] =
            static_cast<BYTE>((x * (ch + 1) + y * (3 - ch)) / 4 + ((x / 7 + y / 5) % 3) * 40);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  Bytes file(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return file;
}

void ExpectSame(const Bytes& file, const std::string& what) {
  for (DWORD flags : {DWORD{0}, IMGOPT_TRUE_COLOR}) {
    ExpectSameDecode(DecodeWith<JpegCodec>(file, true, flags), DecodeWith<JpegCodec>(file, false, flags), what);
  }
  // Fitted: decoded at an eighth of the size (still rows enough for bands), then shrunk.
  ExpectSameDecode(DecodeWith<JpegCodec>(file, true, IMGOPT_TRUE_COLOR, 48, 40),
                   DecodeWith<JpegCodec>(file, false, IMGOPT_TRUE_COLOR, 48, 40), what + " fitted");
}

const Kind kKinds[] = {{"4:2:0", 3, 2, 2, false, 0},    {"4:2:2", 3, 2, 1, false, 0},
                       {"4:4:4", 3, 1, 1, false, 0},    {"grey", 1, 1, 1, false, 0},
                       {"restarts", 3, 2, 2, false, 3}, {"progressive", 3, 2, 2, true, 0}};

// 1001 rows: several bands, none of them a whole number of MCU rows.
constexpr int kWidth = 301, kHeight = 1001;

TEST(JpegReadPaths, BandsGiveThePixelsOfOneGo) {
  for (const Kind& k : kKinds) {
    const Bytes file = Encode(k, kWidth, kHeight);
    ExpectSame(file, k.name);
    // Baseline pictures go back once for the whole file and are done.
    const Decoded banded = DecodeWith<JpegCodec>(file, true, IMGOPT_TRUE_COLOR);
    EXPECT_EQ(banded.result, IMGERR_OK) << k.name;
    EXPECT_EQ(banded.seeks, k.progressive ? 0 : 1) << k.name;
  }
}

TEST(JpegReadPaths, ReducedDecodesGiveThePixelsOfOneGo) {
  for (const Kind& k : {kKinds[0], kKinds[3]}) ExpectSame(Encode(k, 167, 2561), std::string(k.name) + " tall");
}

TEST(JpegReadPaths, DamagedFilesEndAsInOneGo) {
  for (const Kind& k : {kKinds[0], kKinds[3], kKinds[4]}) {
    const Bytes file = Encode(k, kWidth, kHeight);
    for (std::size_t cut : {file.size() / 3, file.size() / 2, file.size() - 3, file.size() - 1}) {
      ExpectSame(Bytes(file.begin(), file.begin() + cut), std::string(k.name) + " cut at " + std::to_string(cut));
    }
    for (std::size_t at = file.size() / 5; at < file.size() - 2; at += file.size() / 7) {
      Bytes damaged = file;
      damaged[at] ^= 0x5C;
      ExpectSame(damaged, std::string(k.name) + " damaged at " + std::to_string(at));
    }
  }
}

}  // namespace
