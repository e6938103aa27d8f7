// Pixel memory made ahead: taken once, only by a request of its size, always
// zeroed, and taken by the next DIB section of the screen's size after
// PrepareScreenCopy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/pixel_reserve.h"

namespace {

bool AllZero(const BYTE* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size, [](BYTE b) { return b == 0; });
}

TEST(PixelReserve, TakenOnceAndOnlyAtItsSize) {
  constexpr std::size_t kBytes = 3 * 4096 + 100;
  ASSERT_TRUE(z::gdi::ReservePixels(kBytes));
  // A request one byte short must fail and also leave the reservation in place, as the next call
  // still gets it.
  EXPECT_EQ(z::gdi::TakeReservedPixels(kBytes - 1), nullptr);
  BYTE* block = z::gdi::TakeReservedPixels(kBytes);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(AllZero(block, kBytes));
  EXPECT_EQ(z::gdi::TakeReservedPixels(kBytes), nullptr);
  // A taken block belongs to the caller, who releases it with std::free.
  std::free(block);
}

TEST(PixelReserve, ANewReservationReplacesTheOld) {
  ASSERT_TRUE(z::gdi::ReservePixels(8192));
  ASSERT_TRUE(z::gdi::ReservePixels(4096));
  // There is room for one reservation: the second call dropped the 8192 bytes, so asking for them
  // finds nothing.
  EXPECT_EQ(z::gdi::TakeReservedPixels(8192), nullptr);
  BYTE* block = z::gdi::TakeReservedPixels(4096);
  EXPECT_NE(block, nullptr);
  std::free(block);
}

TEST(PixelReserve, PrepareScreenCopyReservesTheNextScreenSizedDib) {
  ASSERT_TRUE(z::display::ForceHeadless());
  z::display::SetVirtualDesktop(50, 30);
  // A depth of 8 is refused.
  EXPECT_FALSE(PrepareScreenCopy(8));
  ASSERT_TRUE(PrepareScreenCopy(24));
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 50, 30, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // A row of 150 bytes is padded to 152, and 30 rows make 4560. The DIB above must have the same
  // size and depth as the prepared screen copy, or it would not match the reservation.
  const std::size_t bytes = ((50 * 3 + 3) / 4 * 4) * 30;
  EXPECT_TRUE(AllZero(static_cast<const BYTE*>(bits), bytes));
  EXPECT_EQ(z::gdi::TakeReservedPixels(bytes), nullptr);  // the DIB took it
  DeleteObject(dib);
}

}  // namespace
