// The options record handed to codecs with every load and save. Shared with
// plug-in codecs: field order and widths are fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/kernel/types.h"

// Bits of ImgLoadOptions::flags.
constexpr DWORD IMGOPT_FIT = 0x3;            // fit the decoded size to width x height
constexpr DWORD IMGOPT_NO_REDUCE = 0x4;      // never decode smaller for lack of memory; fail
constexpr DWORD IMGOPT_KEEP_BILEVEL = 0x8;   // 1-bit images are exempt from size fitting
constexpr DWORD IMGOPT_TRUE_COLOR = 0x10;    // keep 24 bits; without it, >16-bit sources become 5-6-5
constexpr DWORD IMGOPT_LARGE_THUMB = 0x80;   // implies TRUE_COLOR; doubles a small requested size
constexpr DWORD IMGOPT_REDUCE_4096 = 0x100;  // the image reduces the result to 4096 colours

// A load refuses a picture of more pixels than this before it allocates
// them (IMGERR_TOO_LARGE), so a small file cannot claim gigabytes. Kept in a
// word that older callers and plug-ins leave 0.
constexpr DWORD kDefaultMaxPixels = 1u << 28;  // 16384 x 16384
constexpr DWORD kNoPixelLimit = 0xFFFFFFFF;

// kind 1: progress; info = {current row, number of rows, source width}.
using ImgProgressProc = int (*)(int kind, const int* info, int unused, void* userData);

struct ImgLoadOptions {
  DWORD size;              // sizeof(ImgLoadOptions)
  DWORD flags;             // IMGOPT_*
  LONG width;              // requested size; both negative: a small target of that size
  LONG height;
  DWORD reserved1;         // cleared by BeginDecode unless told to keep it
  DWORD maxPixels;         // pixel budget of a load: 0 the default, kNoPixelLimit none
  ImgProgressProc progress;
  DWORD reserved3;
  void* userData;          // handed back to progress
};

static_assert(offsetof(ImgLoadOptions, size) == 0);
static_assert(offsetof(ImgLoadOptions, flags) == 4);
static_assert(offsetof(ImgLoadOptions, width) == 8);
static_assert(offsetof(ImgLoadOptions, height) == 12);
static_assert(offsetof(ImgLoadOptions, reserved1) == 16);
static_assert(offsetof(ImgLoadOptions, maxPixels) == 20);
static_assert(offsetof(ImgLoadOptions, progress) == 24);
static_assert(offsetof(ImgLoadOptions, reserved3) == 32);
static_assert(offsetof(ImgLoadOptions, userData) == 40);
static_assert(sizeof(ImgLoadOptions) == 48);

// A record with its size set and everything else 0.
constexpr ImgLoadOptions DefaultLoadOptions() {
  ImgLoadOptions o{};
  o.size = sizeof(ImgLoadOptions);
  return o;
}
