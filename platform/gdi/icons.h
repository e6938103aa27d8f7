// Icons and bitmap resources of modules; bitmap files.
#pragma once

#include "platform/kernel/types.h"

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;   // the AND mask, 1 bit per pixel
  HBITMAP hbmColor;  // the image
};

constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT IMAGE_CURSOR = 2;

constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADFROMFILE = 0x0010;
constexpr UINT LR_DEFAULTSIZE = 0x0040;
constexpr UINT LR_CREATEDIBSECTION = 0x2000;
constexpr UINT LR_SHARED = 0x8000;

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;
constexpr UINT DI_DEFAULTSIZE = 0x0008;

// The image of the icon group `name` of the module (null: the program) nearest
// to the large-icon size (SM_CXICON x SM_CYICON).
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// An icon (IMAGE_ICON: the group's image nearest to cx x cy, 0 meaning the
// large-icon size, scaled to it) or a bitmap (IMAGE_BITMAP; with
// LR_LOADFROMFILE `name` is the path of a .bmp file).
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
HICON CreateIconIndirect(const ICONINFO* info);
// Copies of the icon's mask and image, which the caller deletes.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
// Draws the icon at (x, y), at cx x cy (0: its own size): the AND mask, then
// the image XORed on (or blended by its alpha channel).
BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker, UINT flags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// A bitmap resource (a DIB without file header) of the module.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
// A .bmp file read into a DIB section; null when it is missing or unreadable.
HBITMAP SHLoadDIBitmap(LPCWSTR path);
