// A connection to one URL through the platform's internet client. Connects
// run on a worker thread bounded by a time-out (io/connect_worker.h).
#pragma once

#include "platform/internet/internet.h"
#include "platform/kernel/types.h"

class HttpConnection {
 public:
  static constexpr DWORD kDefaultTimeout = 30000;

  // internet: a session to use (not owned), or null to make one on connect.
  HttpConnection(HINTERNET internet, LPCWSTR url);
  virtual ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Closes any open URL, then opens url (null: the stored one; at most
  // MAX_PATH - 1 characters) within timeoutMs. True when connected.
  bool Connect(LPCWSTR url, DWORD timeoutMs);
  // Up to count bytes, never beyond a known size; 0 at the end or on failure.
  INT Read(void* destination, INT count);
  // Moves the read position; the new position or -1.
  INT Move(INT offset, DWORD origin);
  void CloseUrl();
  // Size (low part) and now (last-write time) into data; false when not connected.
  bool GetFindData(WIN32_FIND_DATAW* data) const;

  HINTERNET UrlHandle() const { return urlHandle_; }
  INT Size() const { return size_; }
  // A read gave 0 bytes without failing: the data has ended.
  bool ReachedEnd() const { return reachedEnd_; }

 private:
  HINTERNET internet_;
  HINTERNET urlHandle_ = nullptr;
  WCHAR url_[MAX_PATH] = {};
  DWORD timeout_ = kDefaultTimeout;
  INT size_ = -1;
  BOOL ownsInternet_;
  bool reachedEnd_ = false;
};
