// A 24-bit copy of a bitmap at a fitted size, made with the platform's
// stretched block transfer: fast and without any image-processing code.
#pragma once

#include "imaging/core/base/img_bits.h"
#include "platform/kernel/types.h"

// size: the wanted size, or null for the source's own. A target smaller than
// the source in either direction is fitted with FitRect (the square crop
// only when allowed and the source has more than 4 bits per pixel); the copy
// is never larger than the source. The new DIB's header and pixel pointer go
// to *outHeader and *outBits and the result is its bitmap: together a
// DibDesc the caller frees with FreeDib. Null when anything failed, with
// nothing left allocated.
HBITMAP StretchCopy(const ImgBits* source, const SIZE* size, BITMAPINFOHEADER** outHeader, void** outBits,
                    BYTE allowSquareCrop);
