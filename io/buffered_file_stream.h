// A write-only file stream that gathers small writes in a buffer of a size
// chosen by the caller, can reserve the file's length in advance, and cuts
// the file to the length actually written when it is destroyed.
#pragma once

#include "io/img_stream.h"

class BufferedFileStream final : public ImgStream {
 public:
  // Takes the handle over (closed on destruction). With reserve > 0 the file
  // is first extended to reserve bytes; *reserved (when given) tells whether
  // that worked. A capacity of 0 or a buffer that cannot be had leaves the
  // stream unusable.
  BufferedFileStream(HANDLE handle, UINT capacity, INT reserve, BYTE* reserved);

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
  virtual ~BufferedFileStream();  // flush, cut to size, close

 private:
  bool WriteToFile(const BYTE* data, UINT count);
  bool Flush();

  HANDLE handle_ = nullptr;
  BYTE* buffer_ = nullptr;
  BYTE* fill_ = nullptr;
  UINT capacity_ = 0;
  UINT room_ = 0;
  UINT size_ = 0;
  INT position_ = 0;
};

// Creates (or empties) the file at path and writes it through a buffer.
INT OpenBufferedFileStream(ImgStream** out, LPCWSTR path, UINT capacity, INT reserve, BYTE* reserved);

// Over a handle that the caller gives away, standing at the file's start.
INT OpenBufferedHandleStream(ImgStream** out, HANDLE handle, UINT capacity, INT reserve, BYTE* reserved);
