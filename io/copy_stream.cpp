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
  INT n = 0;
  do {
    n = source->Read(block, kTransferBlock);
    if (n == 0) break;
    INT written = destination->Write(block, n);
    if (written < 1 || written != n) ok = false;
  } while (n == kTransferBlock && ok);
  std::free(block);
  return ok;
}
