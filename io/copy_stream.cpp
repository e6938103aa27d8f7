#include "io/copy_stream.h"

#include <cstdlib>

namespace {
constexpr INT kTransferBlock = 65536;
}

bool CopyStream(ImgStream* source, ImgStream* destination) {
  // The runtime heap, as the default pixel allocator uses it: a replaced
  // allocator is for pixel memory, not for this scratch block.
  void* block = std::malloc(kTransferBlock);
  if (block == nullptr) return false;
  bool ok = true;
  for (;;) {
    const INT n = source->Read(block, kTransferBlock);
    // Nothing read: the end, or a source that failed short of it.
    if (n <= 0) {
      ok = source->IsEof() != 0;
      break;
    }
    const INT written = destination->Write(block, n);
    if (written < 1 || written != n) {
      ok = false;
      break;
    }
    // A short read is the end only when the source says so: a network
    // source hands on what has arrived so far.
    if (n < kTransferBlock && source->IsEof()) break;
  }
  std::free(block);
  return ok;
}
