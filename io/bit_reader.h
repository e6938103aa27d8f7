// Bits taken most significant first from the bytes of a stream's own buffer
// (ReadDirect), topped up four bytes at a time.
#pragma once

#include <cstddef>

#include "io/img_stream.h"

struct BitReader {
  DWORD accumulator;  // valid bits at the top; the next one is bit 31
  INT count;          // valid bits held
  const BYTE* next;   // next unread byte of the current chunk
  const BYTE* end;    // one past the chunk
  const BYTE* limit;  // end - 4: last place four bytes can be taken unchecked
  UINT_PTR reserved;  // handed to ReadDirect as its reserved argument
  ImgStream* stream;
};
static_assert(offsetof(BitReader, accumulator) == 0 && offsetof(BitReader, count) == 4);
static_assert(offsetof(BitReader, next) == 8 && offsetof(BitReader, end) == 16);
static_assert(offsetof(BitReader, limit) == 24 && offsetof(BitReader, reserved) == 32);
static_assert(offsetof(BitReader, stream) == 40 && sizeof(BitReader) == 48);

// Tops the accumulator up to 25..32 valid bits (call only while count <= 24)
// and gives the last byte taken. When the stream has no more bytes, zero
// bytes are shifted in, so a reader past the end sees zeros, never memory
// beyond the chunk.
BYTE BitReaderRefill(BitReader* reader);
