// FTP connections and folder searches: InternetConnectW, FtpFindFirstFileW,
// InternetFindNextFileW. A connection keeps one libcurl handle, so its
// control connection stays logged in between listings.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internet/ftp_listing.h"
#include "platform/internet/session.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/find.h"
#include "platform/kernel/text.h"

namespace z::internet {

namespace {

// A listing larger than this is refused rather than held in memory.
constexpr size_t kListingLimit = size_t{16} << 20;

// One logged-in FTP connection. LogIn and List each take the lock, call Prepare to set the handle
// up from nothing, add their own options and then call Perform; Collect gathers the answer in
// body_ while Perform runs. Prepare and Perform don't lock, so a new caller must hold lock_.
class FtpSite : public InternetObject {
 public:
  FtpSite(std::shared_ptr<Session> session, std::string root, bool passive)
      : InternetObject(ObjectKind::Connection), session_(std::move(session)), root_(std::move(root)),
        passive_(passive), easy_(curl_easy_init()) {}
  ~FtpSite() override {
    if (easy_) curl_easy_cleanup(easy_);
  }

  void SetLogin(std::string user, std::string password) {
    user_ = std::move(user);
    password_ = std::move(password);
  }
  DWORD LogIn();
  // The listing of folder (a path with '/'; empty: the login folder).
  DWORD List(const std::string& folder, std::vector<WIN32_FIND_DATAW>* entries);

 private:
  void Prepare(const std::string& url);
  DWORD Perform();
  static size_t Collect(char* data, size_t size, size_t count, void* self);

  // A libcurl easy handle may serve one thread at a time; the lock also guards body_, which both
  // attempts in List reuse.
  std::mutex lock_;
  // Keeps the session alive as long as the connection, since Prepare applies its settings for each
  // request.
  std::shared_ptr<Session> session_;
  std::string root_;  // "ftp://host:port/"
  bool passive_;
  std::string user_;
  std::string password_;
  CURL* easy_;
  std::string body_;
};

// Holds the matches of one finished listing, so stepping through them needs neither the network
// nor the connection they came from.
class FtpSearch : public InternetObject {
 public:
  explicit FtpSearch(std::vector<WIN32_FIND_DATAW> entries)
      : InternetObject(ObjectKind::Search), entries_(std::move(entries)) {}

  bool Next(WIN32_FIND_DATAW* data) {
    std::lock_guard hold(lock_);
    if (next_ >= entries_.size()) return false;
    *data = entries_[next_++];
    return true;
  }

 private:
  std::mutex lock_;
  std::vector<WIN32_FIND_DATAW> entries_;
  size_t next_ = 0;
};

void FtpSite::Prepare(const std::string& url) {
  // The reset also drops what the last request set, such as NOBODY or the MLSD command, and the
  // login, which is why the options are set again below.
  curl_easy_reset(easy_);  // keeps the control connection
  ApplySession(easy_, *session_);
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "ftp");
  if (!user_.empty()) {
    curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PASSWORD, password_.c_str());
  }
  // Passive data connections, or active ones to the address of the control connection.
  if (!passive_) curl_easy_setopt(easy_, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &FtpSite::Collect);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  body_.clear();
}

DWORD FtpSite::Perform() {
  const CURLcode code = curl_easy_perform(easy_);
  long reply = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &reply);
  return ErrorFromCurl(code, reply);
}

DWORD FtpSite::LogIn() {
  std::lock_guard hold(lock_);
  if (!easy_) return ERROR_NOT_ENOUGH_MEMORY;
  Prepare(root_);
  curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
  return Perform();
}

DWORD FtpSite::List(const std::string& folder, std::vector<WIN32_FIND_DATAW>* entries) {
  std::lock_guard hold(lock_);
  if (!easy_) return ERROR_NOT_ENOUGH_MEMORY;
  // The closing slash makes libcurl read the URL as a folder to list, not a file to fetch; root_
  // already ends in one, so an empty folder needs none.
  const std::string url = root_ + folder + (folder.empty() || folder.back() == '/' ? "" : "/");
  Prepare(url);
  curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "MLSD");
  DWORD error = Perform();
  if (error == ERROR_SUCCESS) {
    *entries = ParseMlsd(body_);
    return error;
  }
  long reply = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &reply);
  // Only replies 500 to 502 lead to the LIST attempt; a 550 for a missing folder, say, is returned
  // at once.
  if (reply < 500 || reply > 502) return error;  // not "command unknown"
  // Clears the MLSD command and any partial body, so libcurl sends its default LIST.
  Prepare(url);
  error = Perform();
  if (error == ERROR_SUCCESS) *entries = ParseUnixList(body_);
  return error;
}

size_t FtpSite::Collect(char* data, size_t size, size_t count, void* self) {
  auto* site = static_cast<FtpSite*>(self);
  const size_t n = size * count;
  // Returning less than it was given makes libcurl stop with a write error, which Perform then
  // reports.
  if (site->body_.size() + n > kListingLimit) return 0;  // ends the transfer
  site->body_.append(data, n);
  return n;
}

// "ftp://host:port/", with an IPv6 address in brackets.
std::string RootUrl(const std::string& server, INTERNET_PORT port) {
  const bool ipv6 = server.find(':') != std::string::npos && server.front() != '[';
  std::string url = "ftp://";
  if (ipv6) url += '[';
  url += server;
  if (ipv6) url += ']';
  url += ':';
  url += std::to_string(port == 0 ? INTERNET_DEFAULT_FTP_PORT : port);
  url += '/';
  return url;
}

// A folder path as the URL path after the root: each part escaped; a path
// from the server's root begins with an escaped slash.
std::string UrlPath(std::string_view folder) {
  // "/pub/new files/" becomes "%2Fpub/new%20files": a plain leading slash would be taken from the
  // login folder, and `first` keeps a second slash from following %2F. No closing slash is added;
  // List does that.
  std::string path = !folder.empty() && folder.front() == '/' ? "%2F" : "";
  bool first = true;
  while (!folder.empty()) {
    const size_t end = folder.find('/');
    const std::string_view part = folder.substr(0, end);
    folder = end == std::string_view::npos ? std::string_view() : folder.substr(end + 1);
    // Skips doubled and closing slashes; besides, curl_easy_escape takes length 0 to mean "up to
    // the terminator", which a view need not have.
    if (part.empty()) continue;
    char* escaped = curl_easy_escape(nullptr, part.data(), static_cast<int>(part.size()));
    if (!escaped) continue;
    if (!first) path += '/';
    path += escaped;
    curl_free(escaped);
    first = false;
  }
  return path;
}

}  // namespace

}  // namespace z::internet

using namespace z::internet;

HINTERNET InternetConnectW(HINTERNET session, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR) {
  auto owner = FindHandleOf<Session>(session, ObjectKind::Session);
  if (!owner) return nullptr;
  if (service != INTERNET_SERVICE_FTP || server == nullptr || *server == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto site = std::make_shared<FtpSite>(std::move(owner), RootUrl(z::Utf8FromWide(server), port),
                                        (flags & INTERNET_FLAG_PASSIVE) != 0);
  site->SetLogin(z::Utf8FromWide(user), z::Utf8FromWide(password));
  // Logs in before the handle is made, so a failure leaves nothing in the handle table and the
  // connection goes with site.
  const DWORD error = site->LogIn();
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  return AddHandle(std::move(site));
}

HINTERNET FtpFindFirstFileW(HINTERNET connection, LPCWSTR pattern, LPWIN32_FIND_DATAW data, DWORD, DWORD_PTR) {
  auto site = FindHandleOf<FtpSite>(connection, ObjectKind::Connection);
  if (!site) return nullptr;
  std::u16string path = pattern != nullptr ? std::u16string(pattern) : std::u16string();
  for (char16_t& c : path) c = c == u'\\' ? u'/' : c;
  const size_t slash = path.rfind(u'/');
  const std::u16string folder = slash == std::u16string::npos ? u"" : path.substr(0, slash + 1);
  const std::u16string last = slash == std::u16string::npos ? path : path.substr(slash + 1);
  LPCWSTR names = last.empty() ? u"*" : last.c_str();

  std::vector<WIN32_FIND_DATAW> listing;
  const DWORD error = site->List(UrlPath(z::Utf8FromWide(folder)), &listing);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  std::vector<WIN32_FIND_DATAW> matches;
  for (const WIN32_FIND_DATAW& entry : listing) {
    if (PathMatchSpecW(entry.cFileName, names)) matches.push_back(entry);
  }
  auto search = std::make_shared<FtpSearch>(std::move(matches));
  WIN32_FIND_DATAW first;
  // Taking the first match through Next moves the search on, so InternetFindNextFileW starts with
  // the second.
  if (!search->Next(&first)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return nullptr;
  }
  if (data != nullptr) *data = first;
  return AddHandle(std::move(search));
}

// data must have room for a WIN32_FIND_DATAW, as nothing here can check it; with null the entry is
// still used up.
BOOL InternetFindNextFileW(HINTERNET search, LPVOID data) {
  auto found = FindHandleOf<FtpSearch>(search, ObjectKind::Search);
  if (!found) return FALSE;
  WIN32_FIND_DATAW entry;
  if (!found->Next(&entry)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  if (data != nullptr) *static_cast<WIN32_FIND_DATAW*>(data) = entry;
  return TRUE;
}
