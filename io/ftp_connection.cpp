/*
 * Logs in to an FTP server on a worker thread and keeps the resulting connection handle. Connect
 * opens the internet session once and reuses it for later logins, sets its time-outs, and gives
 * RunConnectJob a job holding copies of the texts. When the job ends in time its handle moves into
 * the FtpConnection; after a time-out the job closes a late handle itself. On destruction the
 * connection is closed before the session it was made from.
 */
#include "io/ftp_connection.h"

#include <memory>
#include <string>

#include "io/connect_worker.h"
#include "platform/kernel/errors.h"

namespace {

// A null text becomes an empty one here; hasUser_ and hasPassword_ remember the difference, so
// that OrNull can pass null on again.
std::u16string TextOf(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }
LPCWSTR OrNull(const std::u16string& text, bool given) { return given ? text.c_str() : nullptr; }

// Logging in, run on the worker; it works on its own copies only.
class FtpConnectJob final : public ConnectJob {
 public:
  FtpConnectJob(HINTERNET internet, LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password,
                DWORD flags)
      : internet_(internet), server_(TextOf(server)), port_(port), user_(TextOf(user)),
        password_(TextOf(password)), hasUser_(user != nullptr), hasPassword_(password != nullptr),
        flags_(flags) {}

  void Run() override {
    result = InternetConnectW(internet_, server_.c_str(), port_, OrNull(user_, hasUser_),
                              OrNull(password_, hasPassword_), INTERNET_SERVICE_FTP, flags_, 0);
    // The last error is kept per thread, so it must be saved on the worker for RunConnectJob to
    // set it again on the caller's thread.
    if (result == nullptr) error = GetLastError();
  }
  void Discard() override {
    if (result != nullptr) InternetCloseHandle(result);
  }

  HINTERNET result = nullptr;

 private:
  HINTERNET internet_;
  std::u16string server_;
  INTERNET_PORT port_;
  std::u16string user_;
  std::u16string password_;
  bool hasUser_;
  bool hasPassword_;
  DWORD flags_;
};

}  // namespace

FtpConnection::~FtpConnection() {
  CloseConnection();
  if (internet_ != nullptr) InternetCloseHandle(internet_);
}

// Closes an owned connection and forgets it, so nothing closes it twice.
void FtpConnection::CloseConnection() {
  // A connection handed to the constructor is only forgotten, since its creator closes it.
  if (ownsConnection_ && connection_ != nullptr) InternetCloseHandle(connection_);
  connection_ = nullptr;
}

bool FtpConnection::Connect(LPCWSTR server, INTERNET_PORT port, LPCWSTR user, LPCWSTR password, bool passive,
                            DWORD timeoutMs) {
  if (internet_ == nullptr) {
    internet_ = InternetOpenW(kInternetAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (internet_ == nullptr) return false;
  }
  // The login gives up with the caller, so a worker left behind ends soon after.
  InternetSetOptionW(internet_, INTERNET_OPTION_CONNECT_TIMEOUT, &timeoutMs, sizeof timeoutMs);
  InternetSetOptionW(internet_, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeoutMs, sizeof timeoutMs);
  auto job = std::make_shared<FtpConnectJob>(internet_, server, port, user, password,
                                             passive ? INTERNET_FLAG_PASSIVE : 0);
  CloseConnection();
  // Two kinds of failure meet here: a worker that did not start or finish in time, and a login
  // that ended in time without a handle.
  if (!RunConnectJob(job, timeoutMs) || job->result == nullptr) return false;
  connection_ = job->result;
  ownsConnection_ = 1;
  return true;
}
