/*
 * Presents one download as a stream by passing reads, seeks and size queries on to an
 * HttpConnection. The constructor connects at once and cannot report failure, so OpenHttpStream
 * ends in CheckOpened, which tests IsOpen and discards a stream that did not connect. The address
 * is kept because a restart has to connect again from scratch.
 */
#include "io/http_stream.h"

#include <new>

#include "platform/kernel/text.h"

HttpStream::HttpStream(LPCWSTR url, DWORD timeoutMs) : connection_(nullptr, nullptr), timeout_(timeoutMs) {
  // An address cut to fit would name another resource on a restart, so one of MAX_PATH or more
  // characters is not stored at all.
  if (lstrlenW(url) < static_cast<int>(MAX_PATH)) lstrcpynW(url_, url, MAX_PATH);
  connection_.Connect(url, timeout_);  // refuses an address too long to keep
}

HttpStream::~HttpStream() { connection_.CloseUrl(); }

BOOL HttpStream::IsOpen() { return connection_.UrlHandle() != nullptr; }
INT HttpStream::Read(void* destination, INT count) { return connection_.Read(destination, count); }
INT HttpStream::ReadDirect(BYTE**, INT*, void*) { return 0; }
INT HttpStream::Write(const void*, INT) { return 0; }

INT HttpStream::Seek(INT offset, INT origin) {
  if (origin == kSeekRestart) return connection_.Connect(url_, timeout_) ? 0 : -1;
  return connection_.Move(offset, static_cast<DWORD>(origin));
}

INT HttpStream::Tell() { return connection_.Move(0, kSeekCurrent); }
INT HttpStream::GetSize() { return connection_.Size(); }

BOOL HttpStream::IsEof() {
  if (connection_.Size() >= 0) return Tell() >= connection_.Size();
  return connection_.ReachedEnd();
}

BOOL HttpStream::GetInfo(void*, INT) { return 0; }
void HttpStream::Destroy() { delete this; }

INT OpenHttpStream(ImgStream** out, LPCWSTR url, DWORD timeoutMs) {
  *out = url != nullptr ? new (std::nothrow) HttpStream(url, timeoutMs) : nullptr;
  return CheckOpened(out);
}

bool IsWebAddress(LPCWSTR path) {
  return path != nullptr && (StrCmpNIW(path, u"http://", 7) == 0 || StrCmpNIW(path, u"https://", 8) == 0);
}
