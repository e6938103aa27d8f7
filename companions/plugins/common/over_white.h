// A colour channel with its alpha composited over white, as pictures with
// transparency are shown.
#pragma once

#include "platform/kernel/types.h"

inline BYTE OverWhite(int value, int alpha) {
  return static_cast<BYTE>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}
