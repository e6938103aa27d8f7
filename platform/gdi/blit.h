// Block transfers with raster operations, stretching, single pixels.
#pragma once

#include "platform/kernel/types.h"

// Ternary raster operations (pattern P = the selected brush, source S, destination D).
constexpr DWORD SRCCOPY = 0x00CC0020;      // S
constexpr DWORD SRCPAINT = 0x00EE0086;     // S | D
constexpr DWORD SRCAND = 0x008800C6;       // S & D
constexpr DWORD SRCINVERT = 0x00660046;    // S ^ D
constexpr DWORD SRCERASE = 0x00440328;     // S & ~D
constexpr DWORD NOTSRCCOPY = 0x00330008;   // ~S
constexpr DWORD NOTSRCERASE = 0x001100A6;  // ~(S | D)
constexpr DWORD MERGECOPY = 0x00C000CA;    // P & S
constexpr DWORD MERGEPAINT = 0x00BB0226;   // ~S | D
constexpr DWORD PATCOPY = 0x00F00021;      // P
constexpr DWORD PATPAINT = 0x00FB0A09;     // P | ~S | D
constexpr DWORD PATINVERT = 0x005A0049;    // P ^ D
constexpr DWORD DSTINVERT = 0x00550009;    // ~D
constexpr DWORD BLACKNESS = 0x00000042;    // 0
constexpr DWORD WHITENESS = 0x00FF0062;    // 1

// Stretch modes; every mode samples the nearest pixel.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Any raster operation; the source is converted to the destination's format
// first (through colour tables and masks). Clipped to both surfaces.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Readies the next copy of the whole screen into a new DIB section of
// 16, 24 or 32 bits, whose first run is slow: the display's screen read is
// set up and paged in, and paged-in pixel memory of that DIB's size is kept
// for the next CreateDIBSection to take. Reads nothing a later copy shows.
BOOL PrepareScreenCopy(int bitCount);
// Nearest-pixel stretch; negative sizes mirror.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// A raster operation without a source.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);

COLORREF GetPixel(HDC hdc, int x, int y);
// Returns the colour actually set (the nearest one the surface can hold).
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
