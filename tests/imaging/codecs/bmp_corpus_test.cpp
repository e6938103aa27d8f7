// The public BMP/WBMP conformance corpus (testdata/bmp, with its MANIFEST):
// every good file the codec accepts loads with the reference's pixels, the
// good files it refuses are corrupt, and every other file gives an error
// code or a picture without reading out of bounds (the sanitizer build runs
// this too).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/imaging/codecs/bmp_test_support.h"
#include "tests/support/test_support.h"

namespace z::test {
namespace {

const std::string kCorpus = std::string(ZERKO_TESTDATA_DIR) + "/bmp/";

struct ManifestRow {
  std::string file;
  std::string set;  // good, questionable, bad, ...
};

std::vector<ManifestRow> Manifest() {
  std::vector<ManifestRow> rows;
  std::ifstream in(Fixture(kCorpus + "MANIFEST.tsv"));
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ManifestRow row;
    std::getline(fields, row.file, '\t');
    std::getline(fields, row.set, '\t');
    std::getline(fields, row.set, '\t');
    rows.push_back(row);
  }
  return rows;
}

bool IsWbmp(const std::string& file) { return file.size() > 5 && file.substr(file.size() - 5) == ".wbmp"; }
bool IsImageFile(const std::string& f) {
  for (const char* ext : {".bmp", ".dib", ".wbmp"}) {
    if (f.size() > 4 && f.rfind(ext) == f.size() - std::string(ext).size()) return true;
  }
  return false;
}

enum class Expect { Reference, Pillow, ImageMagick, Corrupt, AnyPicture };

// The good files of the corpus and what the codec makes of them.
// tolerance: the largest channel difference allowed, with IMGOPT_TRUE_COLOR;
// 16-bit channels are widened by shifting, so 5-bit channels may lie 7 and
// 6-bit ones 3 below a reference that scales them.
struct GoodCase {
  const char* file;
  Expect expect;
  int tolerance;
};

const GoodCase kGood[] = {
    {"bmpsuite/g/pal1.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal1bg.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal1wb.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal4.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal4gs.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal4rle.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8-0.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8gs.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8nonsquare.bmp", Expect::Pillow, 0},  // its references show the stretched aspect
    {"bmpsuite/g/pal8os2.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8rle.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8topdown.bmp", Expect::Reference, 0},  // its pixels, never a blank picture
    {"bmpsuite/g/pal8v4.bmp", Expect::Corrupt, 0},         // 108-byte header
    {"bmpsuite/g/pal8v5.bmp", Expect::Corrupt, 0},         // 124-byte header
    {"bmpsuite/g/pal8w124.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8w125.bmp", Expect::Reference, 0},
    {"bmpsuite/g/pal8w126.bmp", Expect::Reference, 0},
    {"bmpsuite/g/rgb16-565.bmp", Expect::Reference, 7},
    {"bmpsuite/g/rgb16-565pal.bmp", Expect::Reference, 7},  // masks before the colour table
    {"bmpsuite/g/rgb16.bmp", Expect::Reference, 7},
    {"bmpsuite/g/rgb16bfdef.bmp", Expect::Reference, 7},
    {"bmpsuite/g/rgb24.bmp", Expect::Reference, 0},
    {"bmpsuite/g/rgb24pal.bmp", Expect::Reference, 0},
    {"bmpsuite/g/rgb32.bmp", Expect::Reference, 0},
    {"bmpsuite/g/rgb32bf.bmp", Expect::Reference, 0},  // masks in an unusual order
    {"bmpsuite/g/rgb32bfdef.bmp", Expect::Reference, 0},
    {"pillow/clipboard.dib", Expect::Reference, 0},  // a bare bitmap: no file header
    {"pillow/hopper.bmp", Expect::Corrupt, 0},
    {"pillow/hopper_emboss.bmp", Expect::Pillow, 0},
    {"pillow/hopper_emboss_more.bmp", Expect::Pillow, 0},
    {"pillow/hopper_rle8.bmp", Expect::Pillow, 0},
    {"pillow/hopper_rle8_grayscale.bmp", Expect::Corrupt, 0},
    {"pillow/rgb32bf-abgr.bmp", Expect::Corrupt, 0},
    {"pillow/rgb32bf-rgba.bmp", Expect::Corrupt, 0},
    {"pillow/bmp/g/pal8v4.bmp", Expect::Corrupt, 0},
    {"pillow/eps-1.bmp", Expect::Corrupt, 0},
    {"gdk-pixbuf/reftests/mandatory-bitmasks.bmp", Expect::Corrupt, 0},  // 56-byte header
    {"commons-imaging/bmp-1-Oregon_Scientific_DS6639_-_DSC_0307_-_small.bmp", Expect::Pillow, 0},
    {"commons-imaging/bmp-3-V4-bitfields.bmp", Expect::Corrupt, 0},
    {"commons-imaging/bmp-4-rle4.bmp", Expect::ImageMagick, 0},  // Pillow 9 reads neither
    {"commons-imaging/bmp-4-rle8.bmp", Expect::ImageMagick, 0},
    {"commons-imaging/bmp-IMAGING-264-test-72_6-dpi.bmp", Expect::Corrupt, 0},
    // WBMP: sizes above 127 use the multi-byte form, which is not decoded;
    // streams under 14 bytes are refused.
    {"commons-imaging/wbmp-1-Oregon_Scientific_DS6639_-_DSC_0307_-_small.wbmp", Expect::AnyPicture, 0},
    {"netpbm-generated/black-1x1.wbmp", Expect::Corrupt, 0},
    {"netpbm-generated/white-1x1.wbmp", Expect::Corrupt, 0},
    {"netpbm-generated/gray-8x8.wbmp", Expect::Corrupt, 0},
    {"netpbm-generated/gray-9x3.wbmp", Expect::Corrupt, 0},
    {"netpbm-generated/gray-127x127.wbmp", Expect::Reference, 0},
    {"netpbm-generated/pal1-127x64.wbmp", Expect::Reference, 0},
    {"netpbm-generated/pal8-dither-127x64.wbmp", Expect::Reference, 0},
};

std::string ReferencePath(const std::string& file) {
  std::string name;
  for (char c : file) name += c == '/' ? std::string("__") : std::string(1, c);
  return kCorpus + "reference/" + name + (IsWbmp(file) ? ".netpbm.ppm" : ".ppm");
}

// What another decoder makes of a file that has no reference picture.
Picture DecodedBy(Expect decoder, const std::string& file) {
  std::string out = MakeTempDir("decoded") + "/picture.ppm";
  int status = decoder == Expect::Pillow ? RunPillow({"decode", kCorpus + file, out})
                                         : Run({"convert", kCorpus + file, "-depth", "8", "PPM:" + out});
  return status == 0 ? ReadPpm(out) : Picture{};
}

bool IsImageError(ImgError r) { return r >= IMGERR_NO_MEMORY && r <= IMGERR_TOO_LARGE; }

TEST(BmpCorpus, TheTableCoversEveryGoodFile) {
  std::set<std::string> listed;
  for (const GoodCase& c : kGood) listed.insert(c.file);
  for (const ManifestRow& row : Manifest()) {
    if (row.set == "good" && IsImageFile(row.file)) {
      EXPECT_TRUE(listed.count(row.file)) << row.file;
    }
  }
}

TEST(BmpCorpus, GoodFiles) {
  for (const GoodCase& c : kGood) {
    SCOPED_TRACE(c.file);
    Bytes file = ReadBytes(Fixture(kCorpus + c.file));
    ASSERT_FALSE(file.empty());
    ImgLoadOptions trueColor = OptionsWith(IMGOPT_TRUE_COLOR);
    OwnedBits b;
    ImgError r = DecodeBmp(file, &b.bits, &trueColor, IsWbmp(c.file));
    if (c.expect == Expect::Corrupt) {
      EXPECT_EQ(r, IMGERR_CORRUPT);
      EXPECT_EQ(b.bits.bitmap, nullptr);
      continue;
    }
    ASSERT_EQ(r, IMGERR_OK);
    ASSERT_NE(b.bits.bitmap, nullptr);
    if (c.expect == Expect::AnyPicture) continue;
    Picture expected = c.expect == Expect::Reference ? ReadPpm(ReferencePath(c.file)) : DecodedBy(c.expect, c.file);
    ASSERT_GT(expected.width, 0) << "no reference picture";
    Picture got = PictureOf(b.bits);
    EXPECT_LE(MaxDifference(got, expected), c.tolerance) << got.width << "x" << got.height;
    EXPECT_GE(MaxDifference(got, expected), 0) << "size " << got.width << "x" << got.height << " instead of "
                                               << expected.width << "x" << expected.height;

    // Without IMGOPT_TRUE_COLOR deeper files become 5-6-5.
    OwnedBits d;
    ASSERT_EQ(DecodeBmp(file, &d.bits, nullptr, IsWbmp(c.file)), IMGERR_OK);
    if (d.BitCount() == 16) {
      EXPECT_LE(MaxDifference(PictureOf(d.bits), expected), 7);
    }
  }
}

// Every file, good or not, with several option sets: an error code or a
// picture, and a picture only with success.
TEST(BmpCorpus, EveryFileGivesACodeOrAPicture) {
  ImgLoadOptions sets[] = {DefaultLoadOptions(), OptionsWith(IMGOPT_TRUE_COLOR),
                           OptionsWith(IMGOPT_FIT | IMGOPT_TRUE_COLOR, 32, 24), OptionsWith(IMGOPT_FIT, -40, -40)};
  int files = 0;
  for (const ManifestRow& row : Manifest()) {
    if (!IsImageFile(row.file)) continue;
    SCOPED_TRACE(row.file);
    Bytes file = ReadBytes(Fixture(kCorpus + row.file));
    ++files;
    for (ImgLoadOptions& o : sets) {
      ImgLoadOptions copy = o;
      OwnedBits b;
      ImgError r = DecodeBmp(file, &b.bits, &copy, IsWbmp(row.file));
      EXPECT_TRUE(r == IMGERR_OK || IsImageError(r)) << std::hex << r;
      EXPECT_EQ(r == IMGERR_OK, b.bits.bitmap != nullptr);
      OwnedBits info;
      ReadBmpInfo(file, &info.bits, IsWbmp(row.file));
    }
    // Every prefix of a small file is a truncated file.
    if (file.size() <= 2200) {
      for (std::size_t n = 0; n < file.size(); n += 37) {
        OwnedBits b;
        ImgError r = DecodeBmp(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)), &b.bits, nullptr,
                               IsWbmp(row.file));
        EXPECT_TRUE(r == IMGERR_OK || IsImageError(r));
      }
    }
  }
  EXPECT_GT(files, 130);
}

TEST(BmpCorpus, HugeDeclaredSizesFailAtOnce) {
  for (const char* f : {"bmpsuite/b/reallybig.bmp", "gdk-pixbuf/randomly-modified/bmp-line-overflow.bmp",
                        "gdk-pixbuf/cve-2015-4491.bmp"}) {
    OwnedBits b;
    EXPECT_EQ(DecodeBmp(ReadBytes(Fixture(kCorpus + f)), &b.bits), IMGERR_CORRUPT) << f;
  }
}

}  // namespace
}  // namespace z::test
