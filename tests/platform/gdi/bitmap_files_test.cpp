// SHLoadDIBitmap over a corpus of .bmp files written by others: every file
// it accepts matches the corpus's reference picture, and damaged files are
// refused or read without harm.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "tests/platform/gdi/ppm.h"
#include "tests/support/test_support.h"

namespace {

const std::string kCorpus = std::string(ZERKO_TESTDATA_DIR) + "/bmp";

// Widens byte by byte, so it suits ASCII paths; "/a/b" becomes "\a\b".
std::u16string DevicePath(const std::string& host) {
  std::u16string out;
  for (char c : host) out.push_back(c == '/' ? u'\\' : static_cast<char16_t>(c));
  return out;
}

struct Row {
  std::string file, set, compression;
  int headerSize = 0, bits = 0;
};

std::vector<Row> Manifest() {
  std::ifstream f(z::test::Fixture(kCorpus + "/MANIFEST.tsv"));
  std::vector<Row> rows;
  std::string line;
  // The first line holds the column titles and is dropped.
  std::getline(f, line);
  while (std::getline(f, line)) {
    std::stringstream cells(line);
    std::vector<std::string> c;
    for (std::string cell; std::getline(cells, cell, '\t');) c.push_back(cell);
    // Columns up to index 8 must be present, and rows from other collections are passed over, so a
    // short or foreign line yields no Row instead of a half-filled one.
    if (c.size() < 9 || c[0].rfind("bmpsuite/", 0) != 0) continue;
    rows.push_back({c[0], c[2], c[5], std::atoi(c[3].c_str()), std::atoi(c[4].c_str())});
  }
  return rows;
}

// What the layer's reader is meant to read: the platform's header sizes and
// depths, uncompressed, bit fields or RLE.
bool Supported(const Row& r) {
  const bool header = r.headerSize == 12 || r.headerSize == 40 || r.headerSize == 52 || r.headerSize == 56 ||
                      r.headerSize == 108 || r.headerSize == 124;
  const bool depth = r.bits == 1 || r.bits == 2 || r.bits == 4 || r.bits == 8 || r.bits == 16 || r.bits == 24 ||
                     r.bits == 32;
  // Prefix matches, so a cell may carry more text after the name, and BI_RLE takes in both the
  // 4-bit and the 8-bit form.
  const bool compression = r.compression.rfind("BI_RGB", 0) == 0 || r.compression.rfind("BI_BITFIELDS", 0) == 0 ||
                           r.compression.rfind("BI_RLE", 0) == 0;
  return header && depth && compression;
}

TEST(BitmapFiles, GoodFilesMatchTheirReferencePictures) {
  z::display::ForceHeadless();
  int compared = 0;
  for (const Row& r : Manifest()) {
    if (r.set != "good") continue;
    std::string name;
    // References lie flat in one directory, with each slash of the path doubled into underscores:
    // "bmpsuite/a.bmp" is looked up as "bmpsuite__a.bmp.ppm".
    for (std::size_t i = 0; i < r.file.size(); ++i) name += r.file[i] == '/' ? std::string("__") : std::string(1, r.file[i]);
    const std::string refPath = kCorpus + "/reference/" + name + ".ppm";
    if (!std::filesystem::exists(refPath)) continue;
    HBITMAP b = SHLoadDIBitmap(DevicePath(kCorpus + "/" + r.file).c_str());
    // For a file outside the supported set either answer is accepted, but a handle that did come
    // back still has to be released.
    if (!Supported(r)) {
      if (b) DeleteObject(b);
      continue;
    }
    ASSERT_NE(b, nullptr) << r.file;
    int w = 0, h = 0;
    const std::vector<COLORREF> want = z::test::ReadPpm(refPath, &w, &h);
    BITMAP bm{};
    GetObjectW(b, sizeof bm, &bm);
    ASSERT_EQ(bm.bmWidth, w) << r.file;
    ASSERT_EQ(bm.bmHeight, h) << r.file;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // Wrong pixels are counted rather than asserted one by one, so a bad file gives a single
    // message and the loop goes on to the next file.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const COLORREF got = GetPixel(dc, x, y), exp = want[static_cast<std::size_t>(y) * w + x];
        // Channels of fewer than 8 bits are widened by repeating their top
        // bits; the references round instead: at most one step apart.
        const bool near = std::abs(GetRValue(got) - GetRValue(exp)) <= 1 &&
                          std::abs(GetGValue(got) - GetGValue(exp)) <= 1 && std::abs(GetBValue(got) - GetBValue(exp)) <= 1;
        if (!near) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << r.file;
    // The bitmap must leave the context before DeleteObject, which refuses one that is still
    // selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    ++compared;
  }
  // Rows without a reference picture are skipped silently above; this floor keeps the test from
  // passing when hardly any were found.
  EXPECT_GE(compared, 20);
}

// A null handle is a pass here. A bitmap that does load must describe itself through GetObjectW
// and be deletable; its pixels are not compared, since these rows promise no particular picture.
TEST(BitmapFiles, EveryOtherFileIsReadOrRefusedWithoutHarm) {
  z::display::ForceHeadless();
  for (const Row& r : Manifest()) {
    if (r.set == "good") continue;
    HBITMAP b = SHLoadDIBitmap(DevicePath(kCorpus + "/" + r.file).c_str());
    if (b) {
      BITMAP bm{};
      EXPECT_GT(GetObjectW(b, sizeof bm, &bm), 0) << r.file;
      EXPECT_TRUE(DeleteObject(b));
    }
  }
}

}  // namespace
