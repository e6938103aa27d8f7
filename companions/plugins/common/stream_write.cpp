/*
 * Sends a buffer in parts of at most 1 GiB, so that each count fits the stream's signed INT, and
 * stops at the first part not written whole.
 */
#include "companions/plugins/common/stream_write.h"

#include <algorithm>

bool WriteAll(ImgStream* stream, const void* data, std::size_t size) {
  constexpr std::size_t kMostAtOnce = 1u << 30;
  const auto* p = static_cast<const BYTE*>(data);
  while (size > 0) {
    const INT part = static_cast<INT>(std::min(size, kMostAtOnce));
    if (stream->Write(p, part) != part) return false;
    p += part;
    size -= static_cast<std::size_t>(part);
  }
  return true;
}
