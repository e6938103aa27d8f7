/*
 * Tops up a bit accumulator byte by byte, fetching a new chunk from the stream whenever the
 * current one is used up.
 */
#include "io/bit_reader.h"

namespace {

// A fresh chunk from the stream's buffer; false when it has none.
bool NextChunk(BitReader* reader) {
  BYTE* data = const_cast<BYTE*>(reader->next);
  INT count = 0;
  if (reader->stream->ReadDirect(&data, &count, &reader->reserved) <= 0 || count <= 0) return false;
  reader->next = data;
  reader->end = data + count;
  reader->limit = reader->end - 4;
  return true;
}

}  // namespace

BYTE BitReaderRefill(BitReader* reader) {
  BYTE last = 0;
  while (reader->count <= 24) {
    if (reader->next >= reader->end && !NextChunk(reader)) {
      last = 0;
    } else {
      last = *reader->next++;
    }
    // With count 8 the byte is shifted left by 16 and lands in bits 23..16, directly below the
    // valid ones.
    reader->accumulator |= static_cast<DWORD>(last) << (24 - reader->count);
    reader->count += 8;
  }
  return last;
}
