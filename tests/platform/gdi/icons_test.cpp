// Icons and bitmaps from a module's resources: the nearest size of a group,
// the AND mask and alpha when drawn, bitmap resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/display/driver.h"
#include "platform/gdi/icon_pictures.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "tests/platform/gdi/dib_fixture.h"

namespace {

using z::test::Dib;
using z::test::DibShape;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Lowest byte first, as a DIB stores its numbers: 0x0000FF goes out as FF 00 00 00. Read as a
// pixel that is blue 255, so the colours passed to IconImage are 0xRRGGBB and not COLORREFs.
void Put32(std::vector<BYTE>& v, DWORD x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<BYTE>(x >> (8 * i)));
}

// Leaves the image size and the count of used colours at 0. For BI_RGB that is allowed, and at 4
// bits it means a full table of 16 entries, which IconImage has to supply. A positive height makes
// the rows bottom-up.
void Header(std::vector<BYTE>& v, int w, int h, int bits) {
  BITMAPINFOHEADER ih{40, w, h, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
  const BYTE* p = reinterpret_cast<const BYTE*>(&ih);
  v.insert(v.end(), p, p + 40);
}

// An icon image: colour rows in `bits`, then the AND mask (1 = keep the
// destination) for the left half of the icon.
std::vector<BYTE> IconImage(int side, int bits, DWORD color) {
  std::vector<BYTE> v;
  // The height in an icon's header counts the colour rows and the mask rows together, hence twice
  // the side.
  Header(v, side, 2 * side, bits);
  // Rows are padded to a multiple of 4 bytes: 16 pixels at 4 bits give 8 bytes, 64 pixels at 24
  // bits give 192.
  const int stride = ((side * bits + 31) / 32) * 4;
  if (bits == 4) {
    for (int i = 0; i < 16; ++i) Put32(v, i == 9 ? color : 0);  // entry 9 the colour
    for (int y = 0; y < side; ++y) {
      // Two pixels share a byte, so 0x99 is two pixels of entry 9. For side 16, bytes 4 to 7 hold
      // pixels 8 to 15, the right half; the left half stays entry 0, black.
      for (int b = 0; b < stride; ++b) v.push_back(b >= side / 4 && b < side / 2 ? 0x99 : 0);
    }
  } else {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const bool left = x < side / 2;
        if (bits == 32) {
          Put32(v, left ? 0 : (0xFF000000 | color));  // the left half fully transparent
        } else {
          // Blue, green, red is the byte order of a 24-bit DIB; the low byte of the colour is
          // blue.
          v.push_back(static_cast<BYTE>(left ? 0 : color));
          v.push_back(static_cast<BYTE>(left ? 0 : color >> 8));
          v.push_back(static_cast<BYTE>(left ? 0 : color >> 16));
        }
      }
      for (int b = side * bits / 8; b < stride; ++b) v.push_back(0);
    }
  }
  // The mask has one bit per pixel and the same 4-byte padding, so side 16 takes 4 bytes a row
  // although 2 would hold its pixels.
  const int maskStride = ((side + 31) / 32) * 4;
  for (int y = 0; y < side; ++y) {
    for (int b = 0; b < maskStride; ++b) {
      BYTE m = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = b * 8 + bit;
        // The leftmost pixel is the highest bit. Bits past the side are padding and are set too:
        // for side 16 a row is FF 00 FF FF. The rows are all alike, so their bottom-up order does
        // not show.
        if (x < side / 2 || x >= side) m |= static_cast<BYTE>(0x80 >> bit);
      }
      v.push_back(m);
    }
  }
  return v;
}

// Builds the group directory: a 6-byte header with type 1 (icon) at offset 2 and the count at
// offset 4, then one entry per image. Just the low byte of the count is written, so the list must
// stay below 256. Ids run from 1 in list order and must match the ids of the images registered in
// SetUp. The byte size of the image is left 0 in the entries.
std::vector<BYTE> Group(const std::vector<std::pair<int, int>>& sideAndBits) {
  std::vector<BYTE> v(6, 0);
  v[2] = 1;
  v[4] = static_cast<BYTE>(sideAndBits.size());
  WORD id = 1;
  for (auto [side, bits] : sideAndBits) {
    GRPICONDIRENTRY e{static_cast<BYTE>(side), static_cast<BYTE>(side), 0, 0, 1, static_cast<WORD>(bits), 0, id++};
    const BYTE* p = reinterpret_cast<const BYTE*>(&e);
    v.insert(v.end(), p, p + sizeof e);
  }
  return v;
}

// Registers one module with an icon group of three images and one bitmap. The images differ in
// size, depth and colour (16 blue, 32 green, 64 red), so the colour that comes out tells which
// image was picked.
class IconsTest : public testing::Test {
 protected:
  void SetUp() override {
    z::display::ForceHeadless();
    images_ = {IconImage(16, 4, 0x0000FF), IconImage(32, 32, 0x00FF00), IconImage(64, 24, 0xFF0000)};
    group_ = Group({{16, 4}, {32, 32}, {64, 24}});
    bitmap_.clear();
    Header(bitmap_, 2, 1, 24);
    // Bytes are blue, green, red. Two pixels take 6 bytes, and two more pad the row to 8.
    for (BYTE b : {0, 0, 255, 255, 0, 0, 0, 0}) bitmap_.push_back(b);  // red, blue, padding
    // Types 14, 3 and 2 are the icon group, the single icon and the bitmap. The entries point into
    // the fixture's vectors, so these must not be changed or resized until TearDown has
    // unregistered the table.
    const z::ResourceEntry entries[] = {
        {nullptr, 14, nullptr, 101, group_.data(), static_cast<DWORD>(group_.size())},
        {nullptr, 3, nullptr, 1, images_[0].data(), static_cast<DWORD>(images_[0].size())},
        {nullptr, 3, nullptr, 2, images_[1].data(), static_cast<DWORD>(images_[1].size())},
        {nullptr, 3, nullptr, 3, images_[2].data(), static_cast<DWORD>(images_[2].size())},
        {nullptr, 2, nullptr, 300, bitmap_.data(), static_cast<DWORD>(bitmap_.size())},
    };
    std::copy(std::begin(entries), std::end(entries), entries_);
    z::RegisterModuleResources(entries_, entries_, std::size(entries_));
    module_ = z::ModuleFromAddress(entries_);
  }
  // The table names its module by its own address, so it lives in the
  // program's static storage, as the tables zrc generates do.
  void TearDown() override { z::UnregisterModuleResources(entries_); }

  // Draws the icon at (2, 2) on white and returns the colours in its left and right halves.
  std::pair<COLORREF, COLORREF> Draw(HICON icon, int size) {
    // The surface must be larger than 2 plus the biggest size drawn, here 62, or the check just
    // past the icon would read outside it.
    DibShape shape;
    shape.width = 80;
    shape.height = 80;
    shape.bits = 24;
    Dib d(shape);
    d.Fill(kWhite);
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, so the checks below
    // measure what the loader made.
    EXPECT_TRUE(DrawIconEx(d.dc, 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(d.dc, 2 + size, 2 + size / 2), kWhite);  // nothing past its size
    // With the check above this pins the width exactly: the last column is painted and the next
    // one is not.
    EXPECT_NE(GetPixel(d.dc, 2 + size - 1, 2 + size / 2), kWhite);
    // Samples one pixel in from either edge at mid height; for size 32 these are (3, 18) and (32,
    // 18). A left half that the mask or alpha keeps clear reads as the white background.
    return {GetPixel(d.dc, 3, 2 + size / 2), GetPixel(d.dc, 2 + size - 2, 2 + size / 2)};
  }

  std::vector<std::vector<BYTE>> images_;
  std::vector<BYTE> group_, bitmap_;
  static inline z::ResourceEntry entries_[5];
  HMODULE module_ = nullptr;
};

TEST_F(IconsTest, TheNearestImageOfTheGroupIsTaken) {
  HICON large = LoadIconW(module_, MAKEINTRESOURCEW(101));  // SM_CXICON = 32 on a 96-dpi screen
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(Draw(large, 32), std::make_pair(kWhite, RGB(0, 255, 0)));
  HICON small = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(101), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(Draw(small, 16), std::make_pair(kWhite, RGB(0, 0, 255)));  // 4 bits: entry 9 is the colour
  HICON big = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(101), IMAGE_ICON, 60, 60, 0));
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(Draw(big, 60), std::make_pair(kWhite, RGB(255, 0, 0)));  // the 64 image, scaled to 60
  // GetIconInfo hands out copies of the bitmaps, which the caller has to delete.
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(big, &info));
  BITMAP bm{};
  GetObjectW(info.hbmColor, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 60);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  for (HICON i : {large, small, big}) EXPECT_TRUE(DestroyIcon(i));
  // The handle was destroyed in the loop above, so a second destroy must report failure.
  EXPECT_FALSE(DestroyIcon(large));
  EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(102)), nullptr);
}

TEST_F(IconsTest, TheMaskIsAppliedWithTheImage) {
  HICON small = static_cast<HICON>(LoadImageW(module_, MAKEINTRESOURCEW(101), IMAGE_ICON, 16, 16, 0));
  DibShape shape;
  shape.width = 20;
  shape.height = 20;
  shape.bits = 8;
  Dib d(shape);  // grey ramp
  d.Fill(RGB(128, 128, 128));
  ASSERT_TRUE(DrawIconEx(d.dc, 0, 0, small, 16, 16, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(d.dc, 1, 1), RGB(128, 128, 128));  // mask 1, colour black: kept
  // Blue has to become some grey of the ramp, so the test asks for a change and not for an exact
  // value.
  EXPECT_NE(GetPixel(d.dc, 14, 1), RGB(128, 128, 128));
  DestroyIcon(small);
}

// What the desktop shows: every image of the group at its own size, shaped
// by the AND mask (4 and 24 bits) or the alpha channel (32 bits).
TEST_F(IconsTest, TheDesktopGetsEveryImageOfTheIconsGroup) {
  // Loaded at the default size, yet the pictures below must cover the whole group and not just the
  // image chosen for drawing.
  HICON large = LoadIconW(module_, MAKEINTRESOURCEW(101));
  const std::vector<z::display::IconImage> pictures = z::gdi::IconPictures(large);
  ASSERT_EQ(pictures.size(), 3u);
  const struct {
    int side;
    std::uint32_t right;
  } expected[] = {{16, 0xFF0000FF}, {32, 0xFF00FF00}, {64, 0xFFFF0000}};
  for (std::size_t i = 0; i < 3; ++i) {
    const z::display::IconImage& p = pictures[i];
    const int side = expected[i].side;
    ASSERT_EQ(p.width, side);
    ASSERT_EQ(p.height, side);
    ASSERT_EQ(p.argb.size(), static_cast<std::size_t>(side * side));
    // Top, middle and bottom rows, so that a picture filled only in part is noticed.
    for (int y : {0, side / 2, side - 1}) {
      EXPECT_EQ(p.argb[y * side + 1], 0u) << side << ": the left half is transparent";
      EXPECT_EQ(p.argb[y * side + side - 1], expected[i].right) << side;
    }
  }
  DestroyIcon(large);
  EXPECT_TRUE(z::gdi::IconPictures(nullptr).empty());
  // A valid handle of another kind of object must give an empty list, as null does.
  EXPECT_TRUE(z::gdi::IconPictures(reinterpret_cast<HICON>(GetStockObject(WHITE_BRUSH))).empty());
}

// An icon made from bitmaps is shown as it is; its alpha stays straight.
TEST_F(IconsTest, AnIconMadeFromBitmapsIsShownAsItIs) {
  DibShape shape;
  shape.width = 3;
  // A negative height makes the DIB top-down.
  shape.height = -1;
  shape.bits = 32;
  Dib color(shape);
  // The first pixel is half transparent. Multiplied by its alpha it would be 0x80102030, so
  // getting 0x80204060 back shows that the colours were left alone.
  const DWORD pixels[] = {0x80204060, 0xFF102030, 0x00000000};
  std::memcpy(color.bits, pixels, sizeof pixels);
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color.bitmap};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  const std::vector<z::display::IconImage> pictures = z::gdi::IconPictures(icon);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].width, 3);
  EXPECT_EQ(pictures[0].argb, (std::vector<std::uint32_t>{0x80204060, 0xFF102030, 0}));
  DestroyIcon(icon);
  // CreateIconIndirect copies the bitmaps, so the mask still belongs to the test after the icon is
  // gone.
  DeleteObject(mask);
}

TEST_F(IconsTest, BitmapResources) {
  HBITMAP b = LoadBitmapW(module_, MAKEINTRESOURCEW(300));
  ASSERT_NE(b, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmBitsPixel, 24);
  EXPECT_EQ(bm.bmBits, nullptr);  // not a DIB section
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 255));
  // The bitmap has to leave the DC before it is deleted, as GDI does not delete a selected one.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(b);
  HBITMAP section = static_cast<HBITMAP>(LoadImageW(module_, MAKEINTRESOURCEW(300), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  DIBSECTION ds{};
  // The full DIBSECTION size comes back just for a DIB section, so this proves that the flag took
  // effect.
  EXPECT_EQ(GetObjectW(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
  DeleteObject(section);
  EXPECT_EQ(LoadBitmapW(module_, MAKEINTRESOURCEW(301)), nullptr);
}

// Sizes scale from their values at 96 dpi and round to nearest. At 192 the menu height goes from
// 26 to 52. A border of 1 is 1.49 at 143 dpi and stays 1, while at 144 it is 1.5 and becomes 2.
TEST(Metrics, BorderWidthFollowsTheDisplayResolution) {
  z::display::ForceHeadless();
  z::display::SetVirtualDesktop(240, 320, 96);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 240);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 26);
  z::display::SetVirtualDesktop(480, 640, 192);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CYBORDER), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 64);
  EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYMENU), 52);
  z::display::SetVirtualDesktop(240, 320, 143);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 1);
  z::display::SetVirtualDesktop(240, 320, 144);
  EXPECT_EQ(GetSystemMetrics(SM_CXBORDER), 2);
  HDC screen = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 144);
  DeleteDC(screen);
  z::display::SetVirtualDesktop(240, 320);
  // An unknown index gives 0.
  EXPECT_EQ(GetSystemMetrics(999), 0);
}

}  // namespace
