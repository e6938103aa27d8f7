// Bitmaps: device-independent bitmap records, DIB sections and plain bitmaps.
// Rows are aligned to 4 bytes and stored bottom-up unless the height is
// negative; 16-bit pixels without masks are 5-5-5, colour tables hold blue,
// green, red, reserved.
#pragma once

#include "platform/kernel/types.h"

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

// The header followed by the colour table (or the three masks of BI_BITFIELDS).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
static_assert(sizeof(BITMAPINFO) == 44);

// The file header of a .bmp file; packed, as stored.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPCOREHEADER {
  DWORD bcSize;
  WORD bcWidth;
  WORD bcHeight;
  WORD bcPlanes;
  WORD bcBitCount;
};
static_assert(sizeof(BITMAPCOREHEADER) == 12);

// What GetObjectW reports of a bitmap.
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;  // the pixels of a DIB section; null for other bitmaps
};
static_assert(sizeof(BITMAP) == 32);

// What GetObjectW reports of a DIB section when asked for this size.
struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
};
static_assert(sizeof(DIBSECTION) == 104);

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;

constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// A DIB section over pixel memory owned by the bitmap (freed by DeleteObject).
// `section` must be null (no file mappings); the header is read, not kept.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap in the format of the device context's surface (monochrome for a
// memory context that still holds its default bitmap).
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A bitmap of 1, 16, 24 or 32 bits per pixel, filled from `bits` (rows
// aligned to 2 bytes, top-down) when given.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits);
