// libcurl (and the TLS, SSH, LDAP and Kerberos libraries behind it), opened
// when the first internet session opens: a program that never goes online
// maps none of them. The functions the client calls are defined here under
// their own names and call through the table.
#include <curl/curl.h>

#include <cstdarg>

#include "platform/internet/session.h"
#include "platform/kernel/host_library.h"

namespace {

struct CurlTable {
#define Z_CURL Z_HOST_SLOT
#include "platform/internet/curl_symbols.def"
#undef Z_CURL
  CURLcode (*curl_easy_setopt)(CURL* easy, CURLoption option, ...) = nullptr;
  CURLcode (*curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) = nullptr;
};

CurlTable curl;

constinit z::HostLibrary curlLibrary("libcurl.so.4", [](z::HostLibrary& library) {
  CurlTable& table = curl;
#define Z_CURL Z_HOST_BIND
#include "platform/internet/curl_symbols.def"
#undef Z_CURL
  library.Bind(table.curl_easy_setopt, "curl_easy_setopt");
  library.Bind(table.curl_easy_getinfo, "curl_easy_getinfo");
});

}  // namespace

bool z::internet::CurlLoaded() { return curlLibrary.Ready(); }

#define Z_CURL(...) Z_HOST_FORWARD(curlLibrary, curl, __VA_ARGS__)
#include "platform/internet/curl_symbols.def"
#undef Z_CURL

// libcurl's header fixes these signatures: an enum before the "...". clang
// warns that va_start after an enum may see it promoted; libcurl's own
// definitions do the same, and the enums are int-sized.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The option's number tells the type of its value, as libcurl reads it.
extern "C" CURLcode(curl_easy_setopt)(CURL* easy, CURLoption option, ...) {
  if (!curlLibrary.Ready()) return CURLE_FAILED_INIT;
  std::va_list values;
  va_start(values, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = curl.curl_easy_setopt(easy, option, va_arg(values, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    result = curl.curl_easy_setopt(easy, option, va_arg(values, curl_off_t));
  } else if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T) {
    result = curl.curl_easy_setopt(easy, option, va_arg(values, void (*)()));
  } else {
    result = curl.curl_easy_setopt(easy, option, va_arg(values, void*));
  }
  va_end(values);
  return result;
}

// Every kind of information is written through a pointer.
extern "C" CURLcode(curl_easy_getinfo)(CURL* easy, CURLINFO info, ...) {
  if (!curlLibrary.Ready()) return CURLE_FAILED_INIT;
  std::va_list values;
  va_start(values, info);
  CURLcode result = curl.curl_easy_getinfo(easy, info, va_arg(values, void*));
  va_end(values);
  return result;
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif
