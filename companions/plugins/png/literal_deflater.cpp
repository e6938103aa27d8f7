#include "companions/plugins/png/literal_deflater.h"

#include <limits>

namespace {

// Raw deflate (no zlib header: the first band carries the stream's). The
// default memory level gives blocks of 16 Ki literals; level 9's 32 Ki
// cost less in code tables (camera2160 0.18 % smaller) but a thread 84 KiB
// more (4K camera photo on 15 threads: about 1 MB).
constexpr int kRawWindowBits = -15;
constexpr int kMemoryLevel = 8;
// The probe's level: the quickest that matches.
constexpr int kProbeLevel = 1;

}  // namespace

LiteralDeflater::LiteralDeflater() {
  ready_ =
      deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_HUFFMAN_ONLY) == Z_OK;
}

LiteralDeflater::~LiteralDeflater() {
  if (ready_) deflateEnd(&stream_);
}

std::size_t LiteralDeflater::Bound(std::size_t size) {
  // zlib's bound for a window no larger than the hash: a block may be coded
  // with fixed 9-bit literals, as it is no longer whole in the window to be
  // stored; and the sync flush's empty stored block.
  return size + (size >> 3) + (size >> 8) + (size >> 9) + 4 + 6;
}

bool LiteralDeflater::Start(const BYTE* in, std::size_t size, BYTE* out, std::size_t room, int level, int strategy) {
  constexpr std::size_t kMost = std::numeric_limits<uInt>::max();
  if (!ready_ || size > kMost || room > kMost) return false;
  // Right after a reset the parameters change without flushing anything.
  if (deflateReset(&stream_) != Z_OK || deflateParams(&stream_, level, strategy) != Z_OK) return false;
  stream_.next_in = const_cast<BYTE*>(in);
  stream_.avail_in = static_cast<uInt>(size);
  stream_.next_out = out;
  stream_.avail_out = static_cast<uInt>(room);
  return true;
}

bool LiteralDeflater::MatchesFit(const BYTE* in, std::size_t size, BYTE* scratch, std::size_t room) {
  return Start(in, size, scratch, room, kProbeLevel, Z_DEFAULT_STRATEGY) && deflate(&stream_, Z_FINISH) == Z_STREAM_END;
}

std::size_t LiteralDeflater::Compress(const BYTE* in, std::size_t size, BYTE* out, std::size_t room, bool last) {
  if (!Start(in, size, out, room, Z_DEFAULT_COMPRESSION, Z_HUFFMAN_ONLY)) return 0;
  const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
  // A sync flush that filled the output may not have finished.
  const bool done = last ? result == Z_STREAM_END : result == Z_OK && stream_.avail_out > 0;
  if (!done || stream_.avail_in != 0) return 0;
  return room - stream_.avail_out;
}
