#include "io/temporary_file.h"

#include <atomic>
#include <cstdint>
#include <random>

#include "io/replace_file.h"
#include "platform/kernel/kernel.h"

namespace {

// Names taken by other files are skipped; this many in a row means the
// folder is not the cause but something else is wrong.
constexpr int kNameAttempts = 64;

// A name part no other writer is likely to pick, in this process or another.
std::u16string RandomPart() {
  static std::atomic<std::uint32_t> sequence{std::random_device{}()};
  std::uint32_t value = sequence.fetch_add(0x9E3779B9u) ^ static_cast<std::uint32_t>(GetCurrentProcessId());
  std::u16string hex(8, u'0');
  for (int i = 7; i >= 0; --i, value >>= 4) hex[static_cast<std::size_t>(i)] = u"0123456789abcdef"[value & 0xF];
  return hex;
}

}  // namespace

TemporaryFile::TemporaryFile(LPCWSTR target) : target_(target), file_(INVALID_HANDLE_VALUE) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name_ = target_ + u"." + RandomPart() + u".tmp";
    file_ = CreateFileW(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    created_ = file_ != INVALID_HANDLE_VALUE;
    if (created_ || GetLastError() != ERROR_FILE_EXISTS) return;
  }
}

TemporaryFile::~TemporaryFile() {
  if (!created_ || placed_) return;
  const DWORD reason = GetLastError();
  Close();
  DeleteFileW(name_.c_str());
  SetLastError(reason);
}

void TemporaryFile::Close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

bool TemporaryFile::Commit() {
  if (!IsOpen() || !FlushFileBuffers(file_)) return false;
  const bool closed = CloseHandle(file_) != 0;
  file_ = INVALID_HANDLE_VALUE;
  placed_ = closed && ReplaceFile(name_.c_str(), target_.c_str());
  return placed_;
}
