/*
 * Turns platform file handles into image streams, either opened from a path or lent by the caller,
 * and cuts or replaces whole files through them. Writes headed for the disk are split so that
 * finished pieces can start their writeback early. A successful write also records the furthest
 * end reached, and the cut later relies on that mark rather than on the position alone.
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

// A disk takes a piece of this size while the next is copied (smaller ones
// cost more calls than they save); a multiple of every page size.
constexpr INT kDiskPiece = 1 << 20;

// CreateFileW reports failure as INVALID_HANDLE_VALUE, not null; mapping it here leaves one value
// to test for.
HANDLE ValidOrNull(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }

}  // namespace

FileStream::FileStream(HANDLE handle, bool owns, bool headedForDisk)
    : handle_(ValidOrNull(handle)), owns_(owns), headedForDisk_(headedForDisk) {}

FileStream::~FileStream() {
  if (owns_ && handle_ != nullptr) CloseHandle(handle_);
}

BOOL FileStream::IsOpen() { return handle_ != nullptr; }

INT FileStream::Read(void* destination, INT count) {
  if (count <= 0) return 0;
  DWORD done = 0;
  // A failed read gives 0 just as the end of the file does; CopyStream asks IsEof to tell them
  // apart.
  if (!ReadFile(handle_, destination, static_cast<DWORD>(count), &done, nullptr)) return 0;
  return static_cast<INT>(done);
}

INT FileStream::ReadDirect(BYTE**, INT*, void*) { return 0; }

INT FileStream::Write(const void* source, INT count) {
  if (count <= 0) return 0;
  const auto* bytes = static_cast<const BYTE*>(source);
  // Other streams take count as the piece, so the loop runs once.
  const INT piece = headedForDisk_ ? kDiskPiece : count;
  for (INT done = 0; done < count; done += piece) {
    DWORD written = 0;
    if (!WriteFile(handle_, bytes + done, static_cast<DWORD>(std::min(piece, count - done)), &written, nullptr)) {
      return 0;
    }
    if (headedForDisk_) SendWrittenPieces();
  }
  writtenEnd_ = std::max(writtenEnd_, Tell());
  return count;
}

// Whole pieces only: a page still being filled is left to the flush. A
// refusal here is no failure, as the flush reports what the disk says.
void FileStream::SendWrittenPieces() {
  // Rounds down to whole pieces: at position 2621440 end is 2097152, and with sentEnd_ at 1048576
  // the second piece alone is sent. After a move back end does not pass sentEnd_, so rewritten
  // bytes wait for the flush.
  const INT end = Tell() / kDiskPiece * kDiskPiece;
  if (end <= sentEnd_) return;
  z::StartWriteback(handle_, static_cast<ULONGLONG>(sentEnd_), static_cast<ULONGLONG>(end - sentEnd_));
  sentEnd_ = end;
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
  // SetEndOfFile cuts at the file pointer, so it must move first: with 5000 bytes written and the
  // position back at 54, the cut falls at 5000.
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
  // Without a stream object nothing else owns the handle.
  if (*out == nullptr && ValidOrNull(handle) != nullptr) CloseHandle(handle);
  return CheckOpened(out);
}

INT OpenHandleStream(ImgStream** out, HANDLE handle) {
  *out = new (std::nothrow) FileStream(handle, false);
  return CheckOpened(out);
}

INT OpenHandleStreamToDisk(ImgStream** out, HANDLE handle) {
  *out = new (std::nothrow) FileStream(handle, false, true);
  return CheckOpened(out);
}

bool CutStreamAtPosition(ImgStream* stream) {
  // Gives null for a null stream too.
  auto* file = dynamic_cast<FileStream*>(stream);
  return file != nullptr && file->CutAtPosition();
}

// The stream only borrows the temporary file's handle, and Commit is reached only after a complete
// copy.
bool SaveStreamToFile(ImgStream* source, LPCWSTR path) {
  TemporaryFile file(path);
  FileStream stream(file.Handle(), false, true);
  return file.IsOpen() && CopyStream(source, &stream) && file.Commit();
}
