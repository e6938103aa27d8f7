// A read-only stream over another stream that reads it in blocks, so
// decoders fetching a few bytes at a time cause few calls beneath. Its
// buffer is handed out directly through ReadDirect.
#pragma once

#include "io/img_stream.h"

class ReadAheadStream final : public ImgStream {
 public:
  // block > 0. The buffer holds max(block, cache) + (that mod block) bytes.
  ReadAheadStream(ImgStream* inner, bool owns_inner, UINT block, UINT cache);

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
  // Asks the inner stream for up to one block behind the valid bytes.
  virtual INT Fill();
  virtual ~ReadAheadStream();

  UINT Capacity() const { return capacity_; }

 private:
  void RestartWindowWhenFull();

  ImgStream* inner_;
  BOOL ownsInner_;
  BYTE* buffer_ = nullptr;
  UINT capacity_ = 0;
  UINT block_;
  INT valid_ = 0;
  INT position_ = 0;
  INT windowStart_ = 0;
  BOOL atEnd_ = 0;
};

// A read-only file stream over a local path, or an HTTP stream over a
// network address ("http://" or "https://", any case; connected within
// HttpConnection::kDefaultTimeout), wrapped in a read-ahead stream that owns
// it unless block is 0.
INT OpenReadStream(ImgStream** out, LPCWSTR path, UINT block, UINT cache);

// The same over a file handle that stays the caller's.
INT OpenHandleReadStream(ImgStream** out, HANDLE handle, UINT block, UINT cache);

// A read-ahead stream over a stream the caller keeps.
INT OpenReadAheadStream(ImgStream** out, ImgStream* inner, UINT block, UINT cache);
