// Raw deflate of literals only (zlib's Huffman-only strategy), for filtered
// rows that matches make larger: noise, as cameras leave it, is coded
// tighter by each block's literal frequencies alone than with the few short
// matches a match finder takes. A band that others follow ends with a sync
// flush, so the bands join like libdeflate's continued ones. The same
// stream's memory serves a quick matching probe beforehand.
#pragma once

#include <zlib.h>

#include <cstddef>

#include "platform/kernel/types.h"

class LiteralDeflater {
 public:
  LiteralDeflater();
  ~LiteralDeflater();
  LiteralDeflater(const LiteralDeflater&) = delete;
  LiteralDeflater& operator=(const LiteralDeflater&) = delete;

  bool Ready() const { return ready_; }
  // True when zlib's quickest matching codes the data in at most room bytes
  // (written to scratch): matches then beat what literals alone would take.
  bool MatchesFit(const BYTE* in, std::size_t size, BYTE* scratch, std::size_t room);
  // The bytes written to out (at most room), ending the stream when last;
  // 0 when they did not fit.
  std::size_t Compress(const BYTE* in, std::size_t size, BYTE* out, std::size_t room, bool last);
  // The most Compress may write for size bytes.
  static std::size_t Bound(std::size_t size);

 private:
  bool Start(const BYTE* in, std::size_t size, BYTE* out, std::size_t room, int level, int strategy);

  z_stream stream_{};
  bool ready_ = false;
};
