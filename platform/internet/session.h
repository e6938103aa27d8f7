// Internal to the internet layer: a session and the settings every transfer
// made from it takes over.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <string>

#include "platform/internet/internet_handles.h"

namespace z::internet {

class Session : public InternetObject {
 public:
  Session() : InternetObject(ObjectKind::Session) {}

  std::string agent;
  DWORD accessType = INTERNET_OPEN_TYPE_DIRECT;
  std::string proxy;   // INTERNET_OPEN_TYPE_PROXY only
  std::string bypass;  // hosts reached without the proxy
  std::atomic<DWORD> connectTimeout{30000};
  std::atomic<DWORD> receiveTimeout{30000};
};

// Prepares a fresh easy handle for a transfer of session: agent, proxy,
// time-outs, certificate checks. Receiving stalls for the receive time-out
// (no byte at all) ends the transfer.
void ApplySession(CURL* easy, const Session& session);

// The platform's error code for a failed transfer; httpStatus is the final
// answer's status (0 when none came).
DWORD ErrorFromCurl(CURLcode code, long httpStatus);

// Opens libcurl on first use (curl_library.cpp); false, with the last error
// set, when it is not there.
bool CurlLoaded();

// libcurl opened and its process-wide set-up done, once; false as CurlLoaded.
bool EnsureCurl();

}  // namespace z::internet
