// The default allocator: DIB headers, colour tables and masks as asked for,
// aligned blocks, and the slot order of its table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "imaging/core/base/mem_alloc.h"

namespace {

// Frees its DIB when the test ends, also when an ASSERT returns early. The record starts zeroed,
// and FreeDib accepts that, so a failed CreateDib needs no special care.
struct Dib {
  DibDesc d{};
  ~Dib() { GetMemAlloc()->FreeDib(&d); }
  // The DWORDs right behind the header, where a 16-bit DIB keeps its red, green and blue masks.
  const DWORD* Words() const { return reinterpret_cast<const DWORD*>(d.header + 1); }
  // Packs an entry as 0xRRGGBB, the form in which CreateDib takes colours, and leaves out the
  // reserved byte.
  DWORD Color(int i) const {
    const RGBQUAD& q = DibColors(d.header)[i];
    return (DWORD{q.rgbRed} << 16) | (DWORD{q.rgbGreen} << 8) | q.rgbBlue;
  }
};

TEST(MemAlloc, TrueColourHeader) {
  Dib dib;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&dib.d, 640, 480, 24, nullptr, 0), 1);
  const BITMAPINFOHEADER& h = *dib.d.header;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 640);
  EXPECT_EQ(h.biHeight, 480);
  EXPECT_EQ(h.biPlanes, 1);
  // 640 * 3 = 1920 bytes a row, already a multiple of 4, times 480 rows.
  EXPECT_EQ(h.biSizeImage, 921600u);
  EXPECT_EQ(h.biCompression, BI_RGB);
  EXPECT_EQ(h.biClrUsed, 0u);
  EXPECT_NE(dib.d.bitmap, nullptr);
  EXPECT_NE(dib.d.bits, nullptr);
  EXPECT_EQ(DibStride(640, 24), 1920);
}

TEST(MemAlloc, SixteenBitMasks) {
  Dib plain;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&plain.d, 8, 8, 16, nullptr, 0), 1);
  EXPECT_EQ(plain.d.header->biCompression, BI_BITFIELDS);
  EXPECT_EQ(plain.Words()[0], 0xF800u);
  EXPECT_EQ(plain.Words()[1], 0x07E0u);
  EXPECT_EQ(plain.Words()[2], 0x001Fu);

  // At 16 bits the entries argument carries channel masks instead of colours, here 5-5-5 in place
  // of the default 5-6-5.
  const DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  Dib given;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&given.d, 8, 8, 16, masks, 3), 1);
  EXPECT_EQ(given.Words()[0], 0x7C00u);
  EXPECT_EQ(given.Words()[1], 0x03E0u);

  Dib wide;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&wide.d, 8, 8, 32, nullptr, 0), 1);
  // Without given masks a 32-bit DIB stays plain BI_RGB, unlike a 16-bit one.
  EXPECT_EQ(wide.d.header->biCompression, BI_RGB);
}

TEST(MemAlloc, DefaultColourTables) {
  Dib mono;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&mono.d, 1, 1, 1, nullptr, 0), 1);
  EXPECT_EQ(mono.d.header->biClrUsed, 2u);
  EXPECT_EQ(mono.Color(0), 0x000000u);
  EXPECT_EQ(mono.Color(1), 0xFFFFFFu);
  // Rows are padded to 4 bytes, so even a single 1-bit pixel takes 4.
  EXPECT_EQ(DibStride(1, 1), 4);

  // The lighter grey 0xC0C0C0 is at index 7, before the darker 0x808080 at 8. Swapping them would
  // change the look of 4-bit images that rely on the default table.
  const DWORD vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                         0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  Dib four;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&four.d, 3, 3, 4, nullptr, 0), 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(four.Color(i), vga[i]) << i;

  Dib grey;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&grey.d, 3, 3, 8, nullptr, 0), 1);
  EXPECT_EQ(grey.d.header->biClrUsed, 256u);
  // The ramp repeats the index in all three channels: entry 128 is 0x808080.
  for (int i : {0, 1, 128, 255}) EXPECT_EQ(grey.Color(i), static_cast<DWORD>(i * 0x010101)) << i;
}

TEST(MemAlloc, GivenColoursAreCutToTheTable) {
  DWORD colors[300];
  for (int i = 0; i < 300; ++i) colors[i] = static_cast<DWORD>(i);
  Dib few;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&few.d, 3, 3, 8, colors, 5), 1);
  EXPECT_EQ(few.d.header->biClrUsed, 5u);
  EXPECT_EQ(few.Color(4), 4u);
  Dib many;
  // 4 bits can address 16 colours, so the other 284 are dropped, while a shorter list as above is
  // kept at its own length.
  ASSERT_EQ(GetMemAlloc()->CreateDib(&many.d, 3, 3, 4, colors, 300), 1);
  EXPECT_EQ(many.d.header->biClrUsed, 16u);
}

TEST(MemAlloc, TopDownRequestShowsAPositiveHeight) {
  Dib dib;
  ASSERT_EQ(GetMemAlloc()->CreateDib(&dib.d, 50, -100, 24, nullptr, 0), 1);
  EXPECT_EQ(dib.d.header->biHeight, 100);
  // 50 * 3 = 150 bytes are padded to 152, which gives 15200 for 100 rows.
  EXPECT_EQ(dib.d.header->biSizeImage, static_cast<DWORD>(DibStride(50, 24) * 100));
}

TEST(MemAlloc, ImpossibleRequestsLeaveNothing) {
  struct Case {
    LONG width, height;
    // The last two cases are about size. 46341 pixels at 8 bits need a stride of 46344, and 46344
    // * 46341 = 2147627304 is just above the largest signed 32-bit value.
    int bits;
  } cases[] = {{0, 10, 24}, {10, 0, 24}, {-4, 4, 24}, {3000000, 2000000, 24}, {46341, 46341, 8}};
  for (const Case& c : cases) {
    // The made-up pointers show that a refused request clears the record instead of leaving it
    // untouched. They are never followed.
    DibDesc d{reinterpret_cast<BITMAPINFOHEADER*>(1), reinterpret_cast<HBITMAP>(2), reinterpret_cast<void*>(3)};
    EXPECT_EQ(GetMemAlloc()->CreateDib(&d, c.width, c.height, c.bits, nullptr, 0), 0);
    EXPECT_EQ(d.header, nullptr);
    EXPECT_EQ(d.bitmap, nullptr);
    EXPECT_EQ(d.bits, nullptr);
  }
}

TEST(MemAlloc, FreeDibOfAnEmptyRecordDoesNothing) {
  DibDesc d{};
  EXPECT_EQ(GetMemAlloc()->FreeDib(&d), 0);
  EXPECT_EQ(d.header, nullptr);
  EXPECT_EQ(d.bitmap, nullptr);
}

TEST(MemAlloc, AlignedBlocksKeepTheirStartBeforeThem) {
  MemAlloc* a = GetMemAlloc();
  for (std::size_t alignment : {1u, 4u, 16u, 64u, 4096u}) {
    void* p = a->AllocAligned(100, alignment);
    ASSERT_NE(p, nullptr);
    auto address = reinterpret_cast<std::uintptr_t>(p);
    EXPECT_EQ(address % alignment, 0u) << alignment;
    void* start;
    // The start of the underlying block is stored in the pointer-sized slot just before p. It is
    // copied with memcpy because at an alignment of 1 the slot itself may be unaligned.
    std::memcpy(&start, static_cast<char*>(p) - sizeof(void*), sizeof start);
    EXPECT_LE(reinterpret_cast<std::uintptr_t>(start) + sizeof(void*), address);
    // At most the alignment plus one pointer is spent in front of the block: with 8-byte pointers
    // and an alignment of 16, no more than 24 bytes.
    EXPECT_LT(address - reinterpret_cast<std::uintptr_t>(start), alignment + sizeof(void*) + 1);
    // Writing all 100 bytes must not disturb the stored start that FreeAligned depends on.
    std::memset(p, 0xAB, 100);
    a->FreeAligned(p);
  }
  a->FreeAligned(nullptr);
}

TEST(MemAlloc, CurrentAllocatorCanBeReplaced) {
  EXPECT_EQ(GetMemAlloc(), GetDefaultMemAlloc());
  EXPECT_EQ(GetDefaultMemAlloc()->Release(), GetDefaultMemAlloc());
  class Other final : public DefaultMemAlloc {};
  // Static, so that the object outlives its time as the current allocator.
  static Other other;
  SetMemAlloc(&other);
  EXPECT_EQ(GetMemAlloc(), &other);
  // Null brings the default back. The current allocator is shared by the whole program, so later
  // tests depend on this step.
  SetMemAlloc(nullptr);
  EXPECT_EQ(GetMemAlloc(), GetDefaultMemAlloc());
}

// Itanium C++ ABI: a pointer to a virtual member holds 1 + the slot's byte offset.
template <typename M>
std::ptrdiff_t Slot(M member) {
  std::ptrdiff_t raw;
  // Only the first word of the member pointer is copied. With 8-byte pointers, slot 2 is held as
  // 17, and (17 - 1) / 8 gives 2.
  std::memcpy(&raw, &member, sizeof raw);
  return (raw - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

TEST(MemAlloc, TableSlotOrderIsFixed) {
  EXPECT_EQ(Slot(&MemAlloc::CreateDib), 0);
  EXPECT_EQ(Slot(&MemAlloc::FreeDib), 1);
  EXPECT_EQ(Slot(&MemAlloc::Alloc), 2);
  EXPECT_EQ(Slot(&MemAlloc::Realloc), 3);
  EXPECT_EQ(Slot(&MemAlloc::Free), 4);
  EXPECT_EQ(Slot(&MemAlloc::AllocAligned), 5);
  EXPECT_EQ(Slot(&MemAlloc::FreeAligned), 6);
  EXPECT_EQ(Slot(&MemAlloc::Release), 7);
  // The class holds nothing but its table pointer.
  EXPECT_EQ(sizeof(DefaultMemAlloc), sizeof(void*));
}

}  // namespace
