// A stream over a MemStream that records what its users asked of it.
#pragma once

#include <vector>

#include "io/mem_stream.h"

class CountingStream final : public ImgStream {
 public:
  CountingStream(void* block, INT size) : inner_(block, size) {}

  BOOL IsOpen() override { return inner_.IsOpen(); }
  INT Read(void* to, INT count) override {
    reads.push_back(count);
    if (inner_.Tell() >= read_failure_at) return 0;
    return inner_.Read(to, count < read_limit ? count : read_limit);
  }
  INT ReadDirect(BYTE** data, INT* count, void* reserved) override { return inner_.ReadDirect(data, count, reserved); }
  INT Write(const void* from, INT count) override {
    INT n = inner_.Write(from, count < write_limit ? count : write_limit);
    writes.push_back(count);
    return n;
  }
  INT Seek(INT offset, INT origin) override {
    seeks.push_back(offset);
    return inner_.Seek(offset, origin);
  }
  INT Tell() override { return inner_.Tell(); }
  INT GetSize() override { return size_known ? inner_.GetSize() : -1; }
  BOOL GetInfo(void*, INT) override { return 0; }
  void Destroy() override { delete this; }

  std::vector<INT> reads;
  std::vector<INT> writes;
  std::vector<INT> seeks;
  INT write_limit = 0x7FFFFFFF;  // a destination that takes fewer bytes
  INT read_limit = 0x7FFFFFFF;   // a source that hands on less at a time, as a network does
  INT read_failure_at = 0x7FFFFFFF;  // a source whose reads fail from here on
  bool size_known = true;            // false: a source that cannot tell its size, as a download without a length

 private:
  MemStream inner_;
};
