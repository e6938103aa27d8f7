/*
 * Opens a URL on a worker thread and then reads it like a file with a position. Connect closes the
 * old URL, stores the address in url_ and runs an OpenUrlJob, which uses the session it is given
 * or makes its own. The size is learnt by moving to the end, and a negative one means unknown.
 * Read and Move then work on the URL handle, with reachedEnd_ set by reads that find nothing more
 * and cleared by a successful move or a close.
 */
#include "io/http_connection.h"

#include <algorithm>
#include <memory>
#include <string>

#include "io/connect_worker.h"
#include "platform/kernel/datetime.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"

namespace {

// A session of our own whose transfers give up after the connect's time-out,
// so a worker left behind by its caller ends soon after.
HINTERNET OpenSession(DWORD accessType, DWORD timeoutMs) {
  HINTERNET session = InternetOpenW(kInternetAgent, accessType, nullptr, nullptr, 0);
  if (session == nullptr) return nullptr;
  InternetSetOptionW(session, INTERNET_OPTION_CONNECT_TIMEOUT, &timeoutMs, sizeof timeoutMs);
  InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeoutMs, sizeof timeoutMs);
  return session;
}

// Opening the URL, run on the worker; it works on its own copies only.
class OpenUrlJob final : public ConnectJob {
 public:
  OpenUrlJob(HINTERNET internet, LPCWSTR url, DWORD timeoutMs)
      : internet(internet), url(url), timeout_(timeoutMs) {}

  void Run() override {
    size = -1;
    if (internet != nullptr) {
      urlHandle = InternetOpenUrlW(internet, url.c_str(), nullptr, 0, 0, 0);
    } else {
      OpenWithOwnSession();
    }
    if (urlHandle == nullptr) {
      error = GetLastError();
      return;
    }
    // Moving to the end returns the length as a position, and the second call goes back so that
    // reading begins at byte 0. A failed move returns INVALID_SET_FILE_POINTER, which is -1 as an
    // INT, so Read does not limit its counts.
    size = static_cast<INT>(InternetSetFilePointer(urlHandle, 0, nullptr, FILE_END, 0));
    InternetSetFilePointer(urlHandle, 0, nullptr, FILE_BEGIN, 0);
  }

  void Discard() override {
    if (urlHandle != nullptr) InternetCloseHandle(urlHandle);
    // A session passed in stays open; one made by this job is closed, after the URL handle opened
    // from it.
    if (madeInternet && internet != nullptr) InternetCloseHandle(internet);
  }

  HINTERNET internet;
  bool madeInternet = false;
  HINTERNET urlHandle = nullptr;
  INT size = -1;

 private:
  // Directly first, then through the configured connection settings.
  void OpenWithOwnSession() {
    internet = OpenSession(INTERNET_OPEN_TYPE_DIRECT, timeout_);
    if (internet == nullptr) return;
    madeInternet = true;
    urlHandle = InternetOpenUrlW(internet, url.c_str(), nullptr, 0, 0, 0);
    if (urlHandle != nullptr) return;
    // The direct session is closed before internet is overwritten, or its handle would be lost.
    InternetCloseHandle(internet);
    internet = OpenSession(INTERNET_OPEN_TYPE_PRECONFIG, timeout_);
    madeInternet = internet != nullptr;
    if (internet != nullptr) urlHandle = InternetOpenUrlW(internet, url.c_str(), nullptr, 0, 0, 0);
  }

  std::u16string url;
  DWORD timeout_;
};

}  // namespace

HttpConnection::HttpConnection(HINTERNET internet, LPCWSTR url)
    : internet_(internet), ownsInternet_(internet == nullptr) {
  if (url != nullptr) lstrcpynW(url_, url, MAX_PATH);
}

HttpConnection::~HttpConnection() {
  CloseUrl();
  if (ownsInternet_ && internet_ != nullptr) InternetCloseHandle(internet_);
}

bool HttpConnection::Connect(LPCWSTR url, DWORD timeoutMs) {
  CloseUrl();
  timeout_ = timeoutMs;
  // Cut short, an address would name another resource.
  if (url != nullptr && lstrlenW(url) >= static_cast<int>(MAX_PATH)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return false;
  }
  // A null url keeps the address already in url_, so the stored one is opened again.
  if (url != nullptr) lstrcpynW(url_, url, MAX_PATH);
  auto job = std::make_shared<OpenUrlJob>(internet_, url_, timeoutMs);
  // After a time-out the job belongs to the worker, so nothing may be taken from it.
  if (!RunConnectJob(job, timeoutMs)) return false;
  // A session made by the job is kept even when the URL did not open: the next Connect reuses it
  // and the destructor closes it.
  if (job->madeInternet) internet_ = job->internet;
  urlHandle_ = job->urlHandle;
  size_ = job->size;
  return urlHandle_ != nullptr;
}

INT HttpConnection::Read(void* destination, INT count) {
  if (urlHandle_ == nullptr || count <= 0) return 0;
  if (size_ >= 0) {
    // With size_ 1000 and position 900, a request for 4096 bytes is cut to 100; at position 1000
    // nothing remains and the end is marked without a read call.
    const INT remaining = size_ - static_cast<INT>(InternetSetFilePointer(urlHandle_, 0, nullptr, FILE_CURRENT, 0));
    count = std::min(count, remaining);
    if (count <= 0) {
      reachedEnd_ = true;
      return 0;
    }
  }
  DWORD read = 0;
  if (!InternetReadFile(urlHandle_, destination, static_cast<DWORD>(count), &read)) return 0;
  // When the size is unknown, a successful read of 0 bytes marks the end; a failed read has
  // already returned 0 without marking it.
  if (read == 0) reachedEnd_ = true;
  return static_cast<INT>(read);
}

INT HttpConnection::Move(INT offset, DWORD origin) {
  if (urlHandle_ == nullptr) return -1;
  const INT position = static_cast<INT>(InternetSetFilePointer(urlHandle_, offset, nullptr, origin, 0));
  if (position >= 0) reachedEnd_ = false;
  return position;
}

void HttpConnection::CloseUrl() {
  if (urlHandle_ != nullptr) InternetCloseHandle(urlHandle_);
  urlHandle_ = nullptr;
  reachedEnd_ = false;
}

bool HttpConnection::GetFindData(WIN32_FIND_DATAW* data) const {
  if (urlHandle_ == nullptr) return false;
  data->nFileSizeLow = static_cast<DWORD>(size_);
  // The write time reported is the current UTC time, not one obtained from the server.
  SYSTEMTIME now;
  GetSystemTime(&now);
  SystemTimeToFileTime(&now, &data->ftLastWriteTime);
  return true;
}
