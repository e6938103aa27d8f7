/*
 * Keeps a window of the inner stream's bytes in one buffer and serves small reads from it. The
 * window begins at stream position windowStart_ and holds valid_ bytes, and the inner stream
 * stands right behind them, which is what lets Fill append. Read is a loop over ReadDirect, which
 * calls Fill when the window runs short and starts a new window when the buffer is used up. Seek
 * moves only position_ while the target lies inside the window. The open functions at the end
 * choose the inner stream and decide who owns it.
 */
#include "io/read_ahead_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "io/file_stream.h"
#include "io/http_stream.h"

namespace {

// For block 4096 and cache 10000 this gives 10000 + 1808 = 11808 bytes, so the last Fill of a
// window asks for 3616 bytes rather than a whole block.
UINT CapacityFor(UINT block, UINT cache) {
  UINT m = std::max(block, cache);
  return m + m % block;
}

// Wraps a freshly opened inner stream; the wrapper owns it from here on.
INT WrapOwned(ImgStream** out, ImgStream* inner, UINT block, UINT cache) {
  *out = new (std::nothrow) ReadAheadStream(inner, true, block, cache);
  // Without a wrapper nobody else would release the inner stream. If only the wrapper's buffer is
  // missing, CheckOpened destroys the wrapper, and that destroys the inner stream.
  if (*out == nullptr) inner->Destroy();
  return CheckOpened(out);
}

}  // namespace

ReadAheadStream::ReadAheadStream(ImgStream* inner, bool owns_inner, UINT block, UINT cache)
    : inner_(inner), ownsInner_(owns_inner), block_(block) {
  // With no buffer IsOpen stays false, so the factories reject a block of 0 in the same way as a
  // failed allocation.
  if (block == 0) return;
  capacity_ = CapacityFor(block, cache);
  // The runtime heap: this buffer holds file bytes, not pixels.
  buffer_ = static_cast<BYTE*>(std::malloc(capacity_));
  if (buffer_ == nullptr) capacity_ = 0;
}

ReadAheadStream::~ReadAheadStream() {
  std::free(buffer_);
  if (ownsInner_ && inner_ != nullptr) inner_->Destroy();
}

BOOL ReadAheadStream::IsOpen() { return inner_ != nullptr && buffer_ != nullptr && inner_->IsOpen(); }

INT ReadAheadStream::Fill() {
  INT want = static_cast<INT>(std::min(capacity_ - static_cast<UINT>(valid_), block_));
  INT got = want > 0 ? inner_->Read(buffer_ + valid_, want) : 0;
  if (got <= 0) {
    // Only a request that brought nothing marks the end; a full buffer, where want is 0, does not.
    if (want > 0) atEnd_ = 1;
    return 0;
  }
  valid_ += got;
  return got;
}

// May grant less than was asked, because one grant never crosses the buffer's end. With a capacity
// of 8192, a window at 0 and position 8100, a request for 200 gets 92; the window then restarts at
// 8192 and Read's next turn fetches the other 108.
INT ReadAheadStream::ReadDirect(BYTE** data, INT* count, void*) {
  // A seek can leave the position exactly at the end of a full buffer, where there would be no
  // room to fill.
  RestartWindowWhenFull();
  INT offset = position_ - windowStart_;
  INT avail = valid_ - offset;
  INT wanted = *count;
  if (wanted <= 0) wanted = avail > 0 ? avail : static_cast<INT>(capacity_);
  if (wanted > avail) {
    wanted = std::min(wanted, static_cast<INT>(capacity_) - offset);
    // Fill until the bytes are there; a short block means the inner stream
    // has nothing more for now.
    while (valid_ - offset < wanted && static_cast<UINT>(valid_) < capacity_) {
      if (static_cast<UINT>(Fill()) < block_) break;
    }
    wanted = std::min(wanted, valid_ - offset);
  }
  if (wanted < 0) wanted = 0;
  *data = buffer_ + offset;
  *count = wanted;
  position_ += wanted;
  // This changes only the bookkeeping: the bytes just handed out stay in the buffer until a later
  // Fill overwrites them.
  RestartWindowWhenFull();
  return wanted;
}

// The window slides on once the position has passed the buffer's end (the
// inner stream then stands exactly there).
void ReadAheadStream::RestartWindowWhenFull() {
  if (static_cast<UINT>(position_ - windowStart_) < capacity_) return;
  windowStart_ = position_;
  valid_ = 0;
}

INT ReadAheadStream::Read(void* destination, INT count) {
  auto* to = static_cast<BYTE*>(destination);
  INT delivered = 0;
  while (delivered < count) {
    BYTE* piece = nullptr;
    INT n = count - delivered;
    if (ReadDirect(&piece, &n, nullptr) <= 0) break;
    // A null destination skips the bytes but still advances the position.
    if (to != nullptr) std::memcpy(to + delivered, piece, static_cast<size_t>(n));
    delivered += n;
  }
  return delivered;
}

INT ReadAheadStream::Seek(INT offset, INT origin) {
  if (origin == kSeekRestart) {
    if (inner_->Seek(offset, kSeekRestart) < 0) return -1;
    position_ = windowStart_ = valid_ = 0;
    return 0;
  }
  atEnd_ = 0;
  LONGLONG target = 0;
  switch (origin) {
    case kSeekBegin: target = offset; break;
    case kSeekCurrent: target = static_cast<LONGLONG>(position_) + offset; break;
    case kSeekEnd: target = static_cast<LONGLONG>(inner_->GetSize()) + offset; break;
    default: return -1;
  }
  // The end of the valid bytes counts as inside, since the next Fill continues there. The inner
  // stream is not moved, so it still stands behind the window.
  if (target >= windowStart_ && target <= static_cast<LONGLONG>(windowStart_) + valid_) {
    position_ = static_cast<INT>(target);
    return position_;
  }
  if (target < 0 || target > 0x7FFFFFFF) return -1;
  if (inner_->Seek(static_cast<INT>(target), kSeekBegin) < 0) return -1;
  // The inner stream may have stopped short of the target, as a memory stream does at its end, so
  // its own position is taken.
  position_ = windowStart_ = inner_->Tell();
  valid_ = 0;
  return position_;
}

INT ReadAheadStream::Tell() { return position_; }
INT ReadAheadStream::GetSize() { return inner_->GetSize(); }
// Turns true only after a Fill came back empty, so it can still be 0 when the last byte has just
// been read.
BOOL ReadAheadStream::IsEof() { return atEnd_; }
INT ReadAheadStream::Write(const void*, INT) { return 0; }
void ReadAheadStream::Destroy() { delete this; }

BOOL ReadAheadStream::GetInfo(void* record, INT value) {
  return inner_ != nullptr && inner_->GetInfo(record, value) ? 1 : 0;
}

INT OpenReadStream(ImgStream** out, LPCWSTR path, UINT block, UINT cache) {
  ImgStream* file = nullptr;
  const INT opened = IsWebAddress(path) ? OpenHttpStream(&file, path, HttpConnection::kDefaultTimeout)
                                        : OpenStream(&file, path, 1);
  if (opened != 0) {
    *out = nullptr;
    return -1;
  }
  if (block == 0) {
    *out = file;
    return 0;
  }
  return WrapOwned(out, file, block, cache);
}

INT OpenHandleReadStream(ImgStream** out, HANDLE handle, UINT block, UINT cache) {
  ImgStream* file = nullptr;
  if (OpenHandleStream(&file, handle) != 0) {
    *out = nullptr;
    return -1;
  }
  if (block == 0) {
    *out = file;
    return 0;
  }
  return WrapOwned(out, file, block, cache);
}

// The caller must keep inner alive longer than the wrapper. Positions are counted from 0 here, so
// inner should stand at its beginning.
INT OpenReadAheadStream(ImgStream** out, ImgStream* inner, UINT block, UINT cache) {
  *out = inner != nullptr ? new (std::nothrow) ReadAheadStream(inner, false, block, cache) : nullptr;
  return CheckOpened(out);
}
