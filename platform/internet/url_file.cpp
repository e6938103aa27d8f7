// URL handles: InternetOpenUrlW, InternetReadFile, InternetSetFilePointer.
#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

#include "platform/internet/url_transfer.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"

namespace z::internet {

namespace {

// A forward move of at most this much is made by reading past the bytes, not
// by a new request.
constexpr LONGLONG kSkipLimit = 262144;
// Cannot be mistaken for a position, since Move refuses targets above 0x7FFFFFFF.
constexpr DWORD kMoveFailed = 0xFFFFFFFF;

// One open URL, read like a file. Move only records the wanted position; the next Read brings the
// transfer there, so several moves in a row cost at most one request. lock_ makes reads and moves
// on the same handle take turns.
class UrlFile : public InternetObject {
 public:
  UrlFile(std::shared_ptr<Session> session, std::string url, curl_slist* headers)
      : InternetObject(ObjectKind::Url), session_(std::move(session)), url_(std::move(url)), headers_(headers) {}
  ~UrlFile() override {
    // The transfer must go before the list: libcurl keeps a pointer to the headers without copying
    // them, and members are destroyed only after this body has run.
    transfer_.reset();
    curl_slist_free_all(headers_);
  }

  DWORD Open();
  bool Read(BYTE* buffer, DWORD count, DWORD* got);
  LONGLONG Move(LONG distance, DWORD method);

 private:
  bool Reposition();
  bool SkipTo(LONGLONG target);

  std::mutex lock_;
  std::shared_ptr<Session> session_;
  std::string url_;
  curl_slist* headers_;
  std::unique_ptr<UrlTransfer> transfer_;  // null once a move went to the very end
  LONGLONG size_ = -1;
  bool acceptsRanges_ = false;
  LONGLONG delivered_ = 0;  // where the transfer's next byte lies
  LONGLONG wanted_ = 0;     // the file pointer
};

// Takes no lock because InternetOpenUrlW calls it before the object has a handle. The size is
// taken from this first answer, which starts at byte 0; a ranged answer would report only the
// rest.
DWORD UrlFile::Open() {
  transfer_ = std::make_unique<UrlTransfer>(session_);
  const DWORD error = transfer_->Start(url_, headers_, 0);
  if (error != ERROR_SUCCESS) return error;
  size_ = transfer_->Length();
  acceptsRanges_ = transfer_->AcceptsRanges();
  // Later ranged requests go straight to where the redirects ended.
  if (!transfer_->FinalUrl().empty()) url_ = transfer_->FinalUrl();
  return ERROR_SUCCESS;
}

bool UrlFile::Read(BYTE* buffer, DWORD count, DWORD* got) {
  std::lock_guard hold(lock_);
  *got = 0;
  if (wanted_ != delivered_ && !Reposition()) return false;
  if (!transfer_) return true;
  if (!transfer_->Read(buffer, count, got)) return false;
  delivered_ += *got;
  wanted_ = delivered_;
  return true;
}

LONGLONG UrlFile::Move(LONG distance, DWORD method) {
  std::lock_guard hold(lock_);
  LONGLONG base = 0;
  switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = wanted_; break;
    case FILE_END: base = size_; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return -1;
  }
  const LONGLONG target = base + distance;
  // With a size of 1000, FILE_END and -100 give 900, while +1 is refused. When the size is unknown
  // (-1), FILE_END fails and the upper bound is just 0x7FFFFFFF.
  const bool outside = (method == FILE_END && size_ < 0) || target < 0 || target > 0x7FFFFFFF ||
                       (size_ >= 0 && target > size_);
  // Going back needs a new ranged request, so it is refused without range support; going forward
  // can still be done by reading.
  if (outside || (target < delivered_ && !acceptsRanges_)) {
    SetLastError(ERROR_INTERNET_INVALID_OPERATION);
    return -1;
  }
  wanted_ = target;  // the transfer follows at the next read
  return target;
}

// Short forward moves read on in the current transfer: from 1000 to 200000 skips 199000 bytes,
// under kSkipLimit. From 1000 to 500000 sends a new request if the server takes ranges, and skips
// otherwise.
bool UrlFile::Reposition() {
  if (wanted_ > delivered_ && (!acceptsRanges_ || wanted_ - delivered_ <= kSkipLimit)) return SkipTo(wanted_);
  // No byte lies at the very end, and servers answer a range starting there with an error, so the
  // transfer is dropped and Read reports 0 bytes.
  if (size_ >= 0 && wanted_ == size_) {
    transfer_.reset();
    delivered_ = wanted_;
    return true;
  }
  // The old transfer is replaced only after the new one has started, so a failed request leaves
  // the state as it was and the next read can try again.
  auto ranged = std::make_unique<UrlTransfer>(session_);
  const DWORD error = ranged->Start(url_, headers_, wanted_);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return false;
  }
  transfer_ = std::move(ranged);
  delivered_ = wanted_;
  return true;
}

// Reads past the bytes up to target; the end of the data may come first.
bool UrlFile::SkipTo(LONGLONG target) {
  BYTE scratch[16384];
  while (transfer_ && delivered_ < target) {
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(std::min<LONGLONG>(sizeof scratch, target - delivered_));
    if (!transfer_->Read(scratch, want, &got)) return false;
    if (got == 0) break;
    delivered_ += got;
  }
  // Set to target even if the data ended early; the finished transfer then yields 0 bytes.
  delivered_ = target;
  return true;
}

bool IsWebUrl(std::string_view url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// Extra request headers: lines separated by "\r\n".
curl_slist* HeaderList(LPCWSTR headers, DWORD length) {
  if (headers == nullptr) return nullptr;
  std::u16string_view text = length == 0xFFFFFFFF ? std::u16string_view(headers)
                                                  : std::u16string_view(headers, length);
  curl_slist* list = nullptr;
  while (!text.empty()) {
    const size_t end = text.find(u"\r\n");
    const std::u16string_view line = text.substr(0, end);
    // curl_slist_append copies the text, so the temporary string may go. Blank lines are dropped:
    // "A: 1\r\n\r\nB: 2" gives two headers.
    if (!line.empty()) list = curl_slist_append(list, z::Utf8FromWide(line).c_str());
    text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 2);
  }
  return list;
}

}  // namespace

}  // namespace z::internet

using namespace z::internet;

HINTERNET InternetOpenUrlW(HINTERNET session, LPCWSTR url, LPCWSTR headers, DWORD headersLength, DWORD,
                           DWORD_PTR) {
  auto owner = FindHandleOf<Session>(session, ObjectKind::Session);
  if (!owner) return nullptr;
  const std::string address = z::Utf8FromWide(url);
  if (!IsWebUrl(address)) {
    SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    return nullptr;
  }
  // The file owns the header list from here on and frees it even when Open fails.
  auto file = std::make_shared<UrlFile>(std::move(owner), address, HeaderList(headers, headersLength));
  const DWORD error = file->Open();
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return nullptr;
  }
  return AddHandle(std::move(file));
}

BOOL InternetReadFile(HINTERNET handle, LPVOID buffer, DWORD count, LPDWORD read) {
  if (read == nullptr || (buffer == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *read = 0;
  auto file = FindHandleOf<UrlFile>(handle, ObjectKind::Url);
  if (!file) return FALSE;
  return file->Read(static_cast<BYTE*>(buffer), count, read) ? TRUE : FALSE;
}

DWORD InternetSetFilePointer(HINTERNET handle, LONG distance, LPLONG distanceHigh, DWORD method, DWORD_PTR) {
  // Only 32-bit distances are taken, so a high half is refused even when it points to 0.
  if (distanceHigh != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kMoveFailed;
  }
  auto file = FindHandleOf<UrlFile>(handle, ObjectKind::Url);
  if (!file) return kMoveFailed;
  const LONGLONG position = file->Move(distance, method);
  return position < 0 ? kMoveFailed : static_cast<DWORD>(position);
}
