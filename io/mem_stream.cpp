/*
 * Serves reads and writes straight from a caller's memory block by moving one pointer, current_,
 * over it. Read and Write cut each request to what Remaining reports and return the number of
 * bytes copied, 0 at the end. Seek clamps its target, so current_ stays between base_ and base_ +
 * size_ and Remaining never goes negative. The block must outlive the stream.
 */
#include "io/mem_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

// A negative size counts as an empty block.
MemStream::MemStream(void* block, INT size)
    : base_(static_cast<BYTE*>(block)), current_(base_), size_(std::max(size, 0)) {}

BOOL MemStream::IsOpen() { return base_ != nullptr; }

INT MemStream::Remaining() const { return size_ - static_cast<INT>(current_ - base_); }

INT MemStream::Read(void* destination, INT count) {
  INT n = std::min(count, Remaining());
  if (n <= 0) return 0;
  std::memcpy(destination, current_, static_cast<size_t>(n));
  current_ += n;
  return n;
}

INT MemStream::ReadDirect(BYTE**, INT*, void*) { return 0; }

INT MemStream::Write(const void* source, INT count) {
  INT n = std::min(count, Remaining());
  if (n <= 0) return 0;
  std::memcpy(current_, source, static_cast<size_t>(n));
  current_ += n;
  return n;
}

INT MemStream::Seek(INT offset, INT origin) {
  // 64-bit sums: an offset near the int32 limits must clamp, not wrap.
  LONGLONG target = 0;
  switch (origin) {
    case kSeekBegin: target = offset; break;
    case kSeekCurrent: target = static_cast<LONGLONG>(Tell()) + offset; break;
    case kSeekEnd: target = static_cast<LONGLONG>(size_) + offset; break;
    default: target = 0; break;
  }
  // With size_ 100, an offset of 20 from the end gives 120 and lands on 100; -5 from the beginning
  // lands on 0.
  target = std::clamp<LONGLONG>(target, 0, size_);
  current_ = base_ + target;
  return static_cast<INT>(target);
}

INT MemStream::Tell() { return static_cast<INT>(current_ - base_); }

INT MemStream::GetSize() { return size_; }

BOOL MemStream::IsEof() { return Tell() >= size_; }

BOOL MemStream::GetInfo(void*, INT) { return 0; }

void MemStream::Destroy() { delete this; }

INT OpenMemStream(ImgStream** out, void* block, INT size) {
  *out = nullptr;
  if (block == nullptr) return -1;
  *out = new (std::nothrow) MemStream(block, size);
  return CheckOpened(out);
}
