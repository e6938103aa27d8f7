// Image error codes: every operation of the image library returns 0 for
// success or one of these. Codecs in plug-in modules return them too.
#pragma once

#include <cstdint>

using ImgError = std::int32_t;

constexpr ImgError IMGERR_OK = 0;
constexpr ImgError IMGERR_NO_MEMORY = 0x20000001;
constexpr ImgError IMGERR_INTERNAL = 0x20000002;
constexpr ImgError IMGERR_OPEN_FAILED = 0x20000004;
constexpr ImgError IMGERR_CREATE_FAILED = 0x20000005;
constexpr ImgError IMGERR_READ_FAILED = 0x20000006;
constexpr ImgError IMGERR_WRITE_FAILED = 0x20000007;
constexpr ImgError IMGERR_CORRUPT = 0x20000008;
constexpr ImgError IMGERR_NEWER_VERSION = 0x20000009;
constexpr ImgError IMGERR_FORMAT_VERSION = 0x2000000A;
constexpr ImgError IMGERR_COMPRESSION = 0x2000000B;
constexpr ImgError IMGERR_LZW = 0x2000000C;
constexpr ImgError IMGERR_CMYK_LAB = 0x2000000D;
constexpr ImgError IMGERR_32BIT = 0x2000000E;
constexpr ImgError IMGERR_ABORTED = 0x2000000F;
constexpr ImgError IMGERR_NO_IMAGE = 0x20000010;
constexpr ImgError IMGERR_BAD_FRAME = 0x20000011;
constexpr ImgError IMGERR_SAVE_UNSUPPORTED = 0x20000012;
constexpr ImgError IMGERR_COLOR_MODE = 0x20000013;
constexpr ImgError IMGERR_SAVE_NO_MEMORY = 0x20000014;
constexpr ImgError IMGERR_SAVE_FAILED = 0x20000016;
// Beyond the handheld's codes: the picture declares more pixels than a load allows.
constexpr ImgError IMGERR_TOO_LARGE = 0x20000017;
