// The record that describes the pixels of one image: its DIB section and the
// facts about the image as stored in its source. Embedded in the image object
// and filled by codecs of any module, so its layout is a binary contract.
#pragma once

#include <cstddef>
#include <iterator>

#include "imaging/core/base/mem_alloc.h"
#include "platform/kernel/types.h"

// Values of ImgBits::flags.
constexpr DWORD IMGBITS_DECODED_SMALLER = 1;       // the full size could not be allocated
constexpr DWORD IMGBITS_REDUCED_TO_4096 = 0x100;   // colours were reduced after loading

struct ImgBits {
  DWORD size;             // sizeof(ImgBits), written on every reset
  DWORD flags;            // IMGBITS_*
  WCHAR encoding[32];     // stored encoding, e.g. "Uncompressed"; at most 31 characters
  LONG origWidth;         // size and depth as stored in the source; 0: not yet known
  LONG origHeight;
  LONG origBitCount;
  LONG frameCount;        // frames or pages in the source
  DWORD reserved1;        // 0 after reset
  DWORD reserved2;        // left alone by reset
  // The DIB, also reachable as one DibDesc for the allocator's calls.
  union {
    struct {
      BITMAPINFOHEADER* header;
      HBITMAP bitmap;
      void* bits;
    };
    DibDesc dib;
  };

  void Reset();
  // Gives the DIB back to the current allocator, then resets.
  void ReleasePixels();
  void SetEncoding(const char16_t* text);
};

static_assert(offsetof(ImgBits, size) == 0);
static_assert(offsetof(ImgBits, flags) == 4);
static_assert(offsetof(ImgBits, encoding) == 8);
static_assert(offsetof(ImgBits, origWidth) == 72);
static_assert(offsetof(ImgBits, origHeight) == 76);
static_assert(offsetof(ImgBits, origBitCount) == 80);
static_assert(offsetof(ImgBits, frameCount) == 84);
static_assert(offsetof(ImgBits, reserved1) == 88);
static_assert(offsetof(ImgBits, reserved2) == 92);
static_assert(offsetof(ImgBits, header) == 96);
static_assert(offsetof(ImgBits, bitmap) == 104);
static_assert(offsetof(ImgBits, bits) == 112);
static_assert(offsetof(ImgBits, dib) == 96);
static_assert(sizeof(ImgBits) == 120);
