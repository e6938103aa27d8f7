// How a codec module announces its formats: an array of declarations ended
// by one whose extension list is null or empty. Shared with plug-in modules.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

// Capability bits of a format.
constexpr DWORD IMGCAP_WRITE = 0x80000000;
constexpr DWORD IMGCAP_READ = 0x40000000;
constexpr DWORD IMGCAP_VIDEO = 0x10000000;

struct ImgFormatDesc {
  LPCWSTR description;  // e.g. "Window and OS2 Bitmap Format"
  LPCWSTR name;         // short name, e.g. "BMP"
  LPCWSTR extensions;   // without dots, each zero-terminated, the list ended by an empty one
  DWORD caps;           // IMGCAP_*; other bits are carried along
};
static_assert(offsetof(ImgFormatDesc, description) == 0);
static_assert(offsetof(ImgFormatDesc, name) == 8);
static_assert(offsetof(ImgFormatDesc, extensions) == 16);
static_assert(offsetof(ImgFormatDesc, caps) == 24);
static_assert(sizeof(ImgFormatDesc) == 32);
