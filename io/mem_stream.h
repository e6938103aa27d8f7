// A stream over a caller's memory block of fixed size. The block is not
// owned and never grows: writes past its end are cut short.
#pragma once

#include "io/img_stream.h"

class MemStream final : public ImgStream {
 public:
  MemStream(void* block, INT size);

  BOOL IsOpen() override;
  INT Read(void* destination, INT count) override;
  INT ReadDirect(BYTE** data, INT* count, void* reserved) override;
  INT Write(const void* source, INT count) override;
  INT Seek(INT offset, INT origin) override;
  INT Tell() override;
  INT GetSize() override;
  BOOL IsEof() override;
  BOOL GetInfo(void* record, INT value) override;
  void Destroy() override;
  virtual ~MemStream() = default;

 private:
  INT Remaining() const;

  BYTE* base_;
  BYTE* current_;
  INT size_;
};

// A MemStream over block at position 0; -1 and null when block is null.
INT OpenMemStream(ImgStream** out, void* block, INT size);
