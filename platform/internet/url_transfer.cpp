/*
 * Runs one HTTP request through libcurl's multi interface, on the thread that calls it. Start sets
 * the request up and steps it until the final answer's headers are in; Read then hands out
 * buffered bytes and steps further only when the buffer is empty. The callbacks run inside those
 * libcurl calls and leave their results in members that the loops test. No lock is taken here, so
 * callers must not use one object from two threads at once. Start comes first and is called once
 * per object.
 */
#include "platform/internet/url_transfer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "platform/kernel/errors.h"

namespace z::internet {

namespace {

constexpr size_t kPendingLimit = 65536;
constexpr long kBufferSize = 65536;
constexpr long kMaxRedirects = 10;
constexpr int kStepWaitMs = 200;

bool ContainsNoCase(std::string_view text, std::string_view word) {
  for (size_t i = 0; i + word.size() <= text.size(); ++i) {
    if (StartsWithNoCase(text.substr(i), word)) return true;
  }
  return false;
}

}  // namespace

// Only text is lowered, so a prefix with capitals would never match. The cast is needed because
// tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != lowerPrefix[i]) return false;
  }
  return true;
}

UrlTransfer::UrlTransfer(std::shared_ptr<Session> session) : session_(std::move(session)) {}

UrlTransfer::~UrlTransfer() {
  // libcurl wants the easy handle taken out of the multi handle before either is cleaned up. The
  // null tests cover a Start that failed early or never ran.
  if (multi_ && easy_) curl_multi_remove_handle(multi_, easy_);
  if (easy_) curl_easy_cleanup(easy_);
  if (multi_) curl_multi_cleanup(multi_);
}

DWORD UrlTransfer::Start(const std::string& url, const curl_slist* headers, LONGLONG offset) {
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) return ERROR_NOT_ENOUGH_MEMORY;
  ApplySession(easy_, *session_);
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy_, CURLOPT_FAILONERROR, 1L);
  // Without this, a proxy's 200 answer to CONNECT would reach OnHeaderLine and pass for the final
  // answer.
  curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kBufferSize);
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &UrlTransfer::OnData);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &UrlTransfer::OnHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  const std::string range = std::to_string(offset) + "-";
  if (offset > 0) curl_easy_setopt(easy_, CURLOPT_RANGE, range.c_str());
  if (curl_multi_add_handle(multi_, easy_) != CURLM_OK) return ERROR_NOT_ENOUGH_MEMORY;

  // libcurl's own time-outs end a silent transfer; this deadline only backs them up.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(session_->connectTimeout + session_->receiveTimeout);
  while (!headersDone_ && !done_ && std::chrono::steady_clock::now() < deadline) Step(kStepWaitMs);
  if (done_ && result_ != CURLE_OK) return Failure();
  // The headers can arrive before libcurl reports the transfer as finished, so an error status is
  // checked on its own as well.
  if (status_ >= 400) return ErrorFromCurl(CURLE_HTTP_RETURNED_ERROR, status_);
  if (!headersDone_ && !done_) return ERROR_INTERNET_TIMEOUT;
  // A 200 would carry the whole body from byte 0 and put the wrong bytes at the caller's position.
  if (offset > 0 && status_ != 206) return ERROR_INTERNET_INVALID_OPERATION;

  curl_off_t length = -1;
  if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) length_ = length;
  char* effective = nullptr;
  if (curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) finalUrl_ = effective;
  return ERROR_SUCCESS;
}

// Returns as soon as some bytes are there, without waiting to fill the buffer. Bytes that came
// before a failure are handed out first; the error shows once they are used up.
bool UrlTransfer::Read(BYTE* buffer, DWORD count, DWORD* got) {
  *got = 0;
  if (count == 0) return true;
  while (Pending() == 0) {
    if (done_) {
      if (result_ == CURLE_OK) return true;
      SetLastError(Failure());
      return false;
    }
    if (paused_) {
      // Everything held has been read: let libcurl hand on what it kept back.
      paused_ = false;
      // May call OnData at once, which can pause the transfer again; paused_ is therefore cleared
      // before this call, not after it.
      curl_easy_pause(easy_, CURLPAUSE_CONT);
      continue;
    }
    Step(kStepWaitMs);
  }
  const size_t n = std::min<size_t>(count, Pending());
  std::memcpy(buffer, pending_.data() + pendingRead_, n);
  pendingRead_ += n;
  *got = static_cast<DWORD>(n);
  return true;
}

// Lets libcurl move the transfer on, waiting up to waitMs for the socket
// when nothing came.
void UrlTransfer::Step(int waitMs) {
  const bool hadHeaders = headersDone_;
  int running = 0;
  if (curl_multi_perform(multi_, &running) != CURLM_OK) {
    done_ = true;
    result_ = CURLE_OUT_OF_MEMORY;
    return;
  }
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    done_ = true;
    result_ = message->data.result;
  }
  // Waits only when this step changed nothing the callers look for; polling with data already
  // buffered could hold it back for up to waitMs.
  if (done_ || Pending() > 0 || paused_ || headersDone_ != hadHeaders) return;
  curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
}

DWORD UrlTransfer::Failure() const {
  long status = status_;
  if (status == 0) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
  return ErrorFromCurl(result_, status);
}

size_t UrlTransfer::OnData(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<UrlTransfer*>(self);
  const size_t n = size * count;
  // Nothing of this block may be stored here: libcurl keeps a refused block and delivers it again
  // after the pause.
  if (transfer->Pending() >= kPendingLimit) {
    transfer->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (transfer->Pending() == 0) {
    transfer->pending_.clear();
    transfer->pendingRead_ = 0;
  }
  transfer->pending_.insert(transfer->pending_.end(), data, data + n);
  return n;
}

size_t UrlTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  static_cast<UrlTransfer*>(self)->OnHeaderLine(std::string_view(data, size * count));
  return size * count;
}

// Each answer's headers end with an empty line; the final answer is the
// first that is neither informational (1xx) nor a redirect being followed.
void UrlTransfer::OnHeaderLine(std::string_view line) {
  // A status line starts a new answer, so what a redirect's headers said must not count for the
  // next one.
  if (StartsWithNoCase(line, "http/")) {
    sawLocation_ = false;
    acceptsRanges_ = false;
  } else if (StartsWithNoCase(line, "location:")) {
    sawLocation_ = true;
  } else if (StartsWithNoCase(line, "accept-ranges:")) {
    acceptsRanges_ = ContainsNoCase(line.substr(14), "bytes");
  } else if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
    // A 302 with Location is being followed, so its headers are passed over; a 304 without one is
    // final. A 100 fails the test for 200 below.
    const bool followed = code >= 300 && code < 400 && sawLocation_;
    if (code >= 200 && !followed) {
      headersDone_ = true;
      status_ = code;
      if (code == 206) acceptsRanges_ = true;
    }
  }
}

}  // namespace z::internet
