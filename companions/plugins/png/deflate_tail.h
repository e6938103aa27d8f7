// Where a raw deflate stream's last block begins and where it ends, found by
// walking its blocks (Huffman codes decoded, nothing inflated). libdeflate
// compresses whole buffers only, into streams whose last block is marked
// final; knowing these two bit positions lets a stream be continued.
#pragma once

#include <cstddef>

#include "platform/kernel/types.h"

struct DeflateTail {
  std::size_t finalHeaderBit;  // bit position of the last block's final flag
  std::size_t endBit;          // first bit after the last block
};

// False when the data is not one well-formed deflate stream.
bool FindDeflateTail(const BYTE* data, std::size_t size, DeflateTail* out);
