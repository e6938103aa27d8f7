/*
 * Opens internet sessions, changes their time-outs, and turns a session's settings into libcurl
 * options. InternetOpenW checks its arguments, makes sure libcurl is ready and hands back a handle
 * to a new Session. ApplySession later puts that session's settings on a curl handle, so a changed
 * time-out reaches transfers set up afterwards, not those already running. ErrorFromCurl goes the
 * other way and turns libcurl results into platform error codes. The authority file is shared by
 * the whole process and has its own lock.
 */
#include "platform/internet/session.h"

#include <algorithm>
#include <mutex>

#include "platform/internet/trust.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"

namespace z::internet {

namespace {

std::mutex trustLock;
std::string trustedFile;  // under trustLock

// Returns a copy, so the lock is not held during libcurl calls and a path change on another thread
// cannot disturb the caller's string.
std::string TrustedFile() {
  std::lock_guard hold(trustLock);
  return trustedFile;
}

// Rounds up to whole seconds, at least 1, because a low-speed time of 0 would switch libcurl's
// stall check off: 1500 gives 2, and 0 gives 1.
long Seconds(DWORD milliseconds) { return static_cast<long>(std::max<DWORD>(1, (milliseconds + 999) / 1000)); }

}  // namespace

void SetCertificateAuthorityFile(const std::string& pemPath) {
  std::lock_guard hold(trustLock);
  trustedFile = pemPath;
}

bool EnsureCurl() {
  if (!CurlLoaded()) return false;
  static std::once_flag once;
  // Two threads opening their first sessions together must not both run the global set-up. It
  // comes after the CurlLoaded check, so a failed load does not use up the flag.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  return true;
}

void ApplySession(CURL* easy, const Session& session) {
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
  curl_easy_setopt(easy, CURLOPT_USERAGENT, session.agent.c_str());
  // An empty string turns proxies off, even those named in environment variables. With
  // INTERNET_OPEN_TYPE_PRECONFIG nothing is set, so libcurl's use of those variables stays in
  // force.
  if (session.accessType == INTERNET_OPEN_TYPE_DIRECT) curl_easy_setopt(easy, CURLOPT_PROXY, "");
  if (session.accessType == INTERNET_OPEN_TYPE_PROXY) {
    curl_easy_setopt(easy, CURLOPT_PROXY, session.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_NOPROXY, session.bypass.c_str());
  }
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(session.connectTimeout.load()));
  // A transfer that brings nothing for the receive time-out ends: so no
  // transfer, even one whose owner has stopped waiting, runs without bound.
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, Seconds(session.receiveTimeout.load()));
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, Seconds(session.receiveTimeout.load()));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string trusted = TrustedFile();
  if (!trusted.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, trusted.c_str());
}

// httpStatus matters only for CURLE_HTTP_RETURNED_ERROR, where 404 becomes ERROR_FILE_NOT_FOUND
// and 500 ends as ERROR_HTTP_INVALID_SERVER_RESPONSE.
DWORD ErrorFromCurl(CURLcode code, long httpStatus) {
  switch (code) {
    case CURLE_OK: return ERROR_SUCCESS;
    case CURLE_HTTP_RETURNED_ERROR:
      if (httpStatus == 404 || httpStatus == 410) return ERROR_FILE_NOT_FOUND;
      if (httpStatus == 401 || httpStatus == 403 || httpStatus == 407) return ERROR_ACCESS_DENIED;
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_SSL_CONNECT_ERROR: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_LOGIN_DENIED: return ERROR_INTERNET_LOGIN_FAILURE;
    case CURLE_REMOTE_ACCESS_DENIED: return ERROR_ACCESS_DENIED;
    case CURLE_REMOTE_FILE_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_WEIRD_SERVER_REPLY: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    case CURLE_OUT_OF_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

}  // namespace z::internet

using namespace z::internet;

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR proxyBypass, DWORD) {
  if (accessType != INTERNET_OPEN_TYPE_PRECONFIG && accessType != INTERNET_OPEN_TYPE_DIRECT &&
      accessType != INTERNET_OPEN_TYPE_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (accessType == INTERNET_OPEN_TYPE_PROXY && (proxy == nullptr || *proxy == 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!EnsureCurl()) return nullptr;
  auto session = std::make_shared<Session>();
  session->agent = z::Utf8FromWide(agent);
  session->accessType = accessType;
  if (accessType == INTERNET_OPEN_TYPE_PROXY) {
    session->proxy = z::Utf8FromWide(proxy);
    session->bypass = z::Utf8FromWide(proxyBypass);
  }
  return AddHandle(std::move(session));
}

// The value must be exactly one DWORD of milliseconds, and the handle must be a session's: for a
// URL handle FindHandleOf returns null with the error already set.
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) {
  if (option != INTERNET_OPTION_CONNECT_TIMEOUT && option != INTERNET_OPTION_RECEIVE_TIMEOUT) {
    SetLastError(ERROR_INTERNET_INVALID_OPTION);
    return FALSE;
  }
  if (buffer == nullptr || length != sizeof(DWORD)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto session = FindHandleOf<Session>(handle, ObjectKind::Session);
  if (!session) return FALSE;
  const DWORD value = *static_cast<const DWORD*>(buffer);
  (option == INTERNET_OPTION_CONNECT_TIMEOUT ? session->connectTimeout : session->receiveTimeout) = value;
  return TRUE;
}

// Only the handle goes at once. A UrlFile holds a shared pointer to its session, so open URLs keep
// working after the session's handle is closed.
BOOL InternetCloseHandle(HINTERNET handle) { return RemoveHandle(handle) ? TRUE : FALSE; }
