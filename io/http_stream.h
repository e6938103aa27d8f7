// A read-only stream over a URL. Origin kSeekRestart reconnects and starts
// the download again at position 0; other seeks move the internet client's
// file pointer (which takes a ranged request when moving backwards).
#pragma once

#include "io/http_connection.h"
#include "io/img_stream.h"

class HttpStream final : public ImgStream {
 public:
  // Connects at once, waiting at most timeoutMs.
  HttpStream(LPCWSTR url, DWORD timeoutMs);

  BOOL IsOpen() override;
  INT Read(void* destination, INT count) override;
  INT ReadDirect(BYTE** data, INT* count, void* reserved) override;
  INT Write(const void* source, INT count) override;
  INT Seek(INT offset, INT origin) override;
  INT Tell() override;
  INT GetSize() override;  // -1 when the server gave no length
  // With a known size: the position has reached it. With an unknown size:
  // a read has given 0 bytes without failing.
  BOOL IsEof() override;
  BOOL GetInfo(void* record, INT value) override;
  void Destroy() override;
  virtual ~HttpStream();  // slot 11

 private:
  HttpConnection connection_;
  WCHAR url_[MAX_PATH] = {};
  DWORD timeout_;
};

// An HTTP stream connected to url ("http://" or "https://") within timeoutMs.
INT OpenHttpStream(ImgStream** out, LPCWSTR url, DWORD timeoutMs);

// Does path name a network address ("http://" or "https://", any case)?
bool IsWebAddress(LPCWSTR path);
