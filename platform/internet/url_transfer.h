// Internal to the internet layer: one HTTP(S) request, read as its bytes
// arrive. libcurl's multi interface drives it from the reading thread; at
// most kPendingLimit bytes wait in memory (the transfer pauses beyond that),
// so a download of any size costs a fixed amount of memory.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/internet/session.h"

namespace z::internet {

// Does text begin with lowerPrefix (given in lower case), ignoring case?
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix);

class UrlTransfer {
 public:
  explicit UrlTransfer(std::shared_ptr<Session> session);
  ~UrlTransfer();
  UrlTransfer(const UrlTransfer&) = delete;
  UrlTransfer& operator=(const UrlTransfer&) = delete;

  // Sends the request (from byte offset on when it is not 0, which needs a
  // 206 answer) and waits for the final answer's headers. ERROR_SUCCESS, or
  // the reason it failed (status >= 400 included).
  DWORD Start(const std::string& url, const curl_slist* headers, LONGLONG offset);

  // Up to count bytes; *got 0 at the end. False (error set) when the
  // transfer broke.
  bool Read(BYTE* buffer, DWORD count, DWORD* got);

  LONGLONG Length() const { return length_; }  // of this answer's body; -1 unknown
  bool AcceptsRanges() const { return acceptsRanges_; }
  const std::string& FinalUrl() const { return finalUrl_; }

 private:
  static size_t OnData(char* data, size_t size, size_t count, void* self);
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  void OnHeaderLine(std::string_view line);
  size_t Pending() const { return pending_.size() - pendingRead_; }
  void Step(int waitMs);
  DWORD Failure() const;

  std::shared_ptr<Session> session_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  std::vector<BYTE> pending_;
  size_t pendingRead_ = 0;
  bool paused_ = false;
  bool done_ = false;
  CURLcode result_ = CURLE_OK;
  bool headersDone_ = false;
  bool sawLocation_ = false;
  bool acceptsRanges_ = false;
  long status_ = 0;
  LONGLONG length_ = -1;
  std::string finalUrl_;
};

}  // namespace z::internet
