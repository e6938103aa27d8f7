/*
 * Maps stream operations onto platform file calls and picks the stream for a path: web addresses
 * get an HTTP stream, other paths a file opened for reading or for both. The position lives in the
 * handle, not in the object; only the furthest written end is kept, so that the file can later be
 * cut behind its new content. Saving copies into a temporary file first and commits it only after
 * a complete copy.
 */
#include "io/file_stream.h"

#include <algorithm>
#include <new>

#include "io/copy_stream.h"
#include "io/temporary_file.h"
#include "io/http_stream.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

namespace {

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; folding both into null leaves a
// single value to test.
HANDLE ValidOrNull(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

}  // namespace

FileStream::FileStream(HANDLE handle, bool owns) : handle_(ValidOrNull(handle)), owns_(owns) {}

FileStream::~FileStream() {
  if (owns_ && handle_ != nullptr) CloseHandle(handle_);
}

BOOL FileStream::IsOpen() { return handle_ != nullptr; }

INT FileStream::Read(void* destination, INT count) {
  if (count <= 0) return 0;
  DWORD done = 0;
  if (!ReadFile(handle_, destination, static_cast<DWORD>(count), &done, nullptr)) return 0;
  return static_cast<INT>(done);
}

INT FileStream::ReadDirect(BYTE**, INT*, void*) { return 0; }

INT FileStream::Write(const void* source, INT count) {
  if (count <= 0) return 0;
  DWORD done = 0;
  if (!WriteFile(handle_, source, static_cast<DWORD>(count), &done, nullptr)) return 0;
  // Asked after the write, Tell gives the end of the bytes just written; a later move back does
  // not lower the maximum.
  writtenEnd_ = std::max(writtenEnd_, Tell());
  return static_cast<INT>(done);
}

INT FileStream::Seek(INT offset, INT origin) {
  return static_cast<INT>(SetFilePointer(handle_, offset, nullptr, static_cast<DWORD>(origin)));
}

INT FileStream::Tell() { return static_cast<INT>(SetFilePointer(handle_, 0, nullptr, FILE_CURRENT)); }

INT FileStream::GetSize() { return static_cast<INT>(GetFileSize(handle_, nullptr)); }

BOOL FileStream::GetInfo(void*, INT) { return 0; }

void FileStream::Destroy() { delete this; }

bool FileStream::CutAtPosition() {
  if (handle_ == nullptr) return false;
  const INT position = Tell();
  if (position < 0) return false;
  // A codec that moved back to mend a header leaves the position short of its data.
  const INT end = std::max(position, writtenEnd_);
  // After 5000 bytes written from the start, a move back to 0 and 54 bytes rewritten, position is
  // 54 and end 5000, so the pointer has to move before the file is ended there.
  if (end != position && SetFilePointer(handle_, end, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  return SetEndOfFile(handle_);
}

INT OpenStream(ImgStream** out, LPCWSTR path, BYTE read_only) {
  *out = nullptr;
  if (IsWebAddress(path)) return OpenHttpStream(out, path, HttpConnection::kDefaultTimeout);
  HANDLE handle = read_only
      ? CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
      : CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  *out = new (std::nothrow) FileStream(handle, true);
  if (*out == nullptr && ValidOrNull(handle) != nullptr) CloseHandle(handle);
  return CheckOpened(out);
}

INT OpenHandleStream(ImgStream** out, HANDLE handle) {
  *out = new (std::nothrow) FileStream(handle, false);
  return CheckOpened(out);
}

bool CutStreamAtPosition(ImgStream* stream) {
  // The cast gives null for a null pointer as well as for another stream type, so both end in
  // false.
  auto* file = dynamic_cast<FileStream*>(stream);
  return file != nullptr && file->CutAtPosition();
}

bool SaveStreamToFile(ImgStream* source, LPCWSTR path) {
  TemporaryFile file(path);
  // Not owning, so the handle stays open for Commit, which runs while this stream still exists.
  FileStream stream(file.Handle(), false);
  return file.IsOpen() && CopyStream(source, &stream) && file.Commit();
}
