/*
 * Collects writes in a heap buffer and passes them to a platform file handle in blocks of the
 * buffer's capacity. fill_ and room_ move together: capacity_ - room_ bytes are waiting, and a
 * successful flush puts room_ back to capacity_. Write sends the buffer as soon as it is full,
 * while Seek and the destructor flush a partly filled one. The reading operations deliver nothing,
 * and the length is tracked in size_ instead of being asked of the file.
 */
#include "io/buffered_file_stream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"

BufferedFileStream::BufferedFileStream(HANDLE handle, UINT capacity, INT reserve, BYTE* reserved) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  handle_ = handle;
  // The handle is stored before this check, so the destructor closes it even when there is no
  // buffer; IsOpen then gives false.
  if (capacity == 0) return;
  buffer_ = static_cast<BYTE*>(std::malloc(capacity));
  if (buffer_ == nullptr) return;
  fill_ = buffer_;
  capacity_ = capacity;
  room_ = capacity;
  if (reserve > 0) {
    bool ok = SetFilePointer(handle_, reserve, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
    ok = SetEndOfFile(handle_) && ok;
    // Extending the file left its pointer at reserve, and writing has to start at 0.
    ok = SetFilePointer(handle_, 0, nullptr, FILE_BEGIN) == 0 && ok;
    if (reserved != nullptr) *reserved = ok ? 1 : 0;
  }
}

BufferedFileStream::~BufferedFileStream() {
  if (handle_ == nullptr) return;
  if (buffer_ != nullptr) {
    Flush();
    // The file may still have its reserved length: with reserve 1000 and 300 bytes written it is
    // cut to 300 here. The flush comes first because it writes at the current file pointer.
    SetFilePointer(handle_, static_cast<LONG>(size_), nullptr, FILE_BEGIN);
    SetEndOfFile(handle_);
  }
  CloseHandle(handle_);
  std::free(buffer_);
}

BOOL BufferedFileStream::IsOpen() { return handle_ != nullptr && buffer_ != nullptr; }

bool BufferedFileStream::WriteToFile(const BYTE* data, UINT count) {
  DWORD done = 0;
  return WriteFile(handle_, data, count, &done, nullptr) && done == count;
}

bool BufferedFileStream::Flush() {
  if (room_ == capacity_) return true;
  // On failure fill_ and room_ stay unchanged, so the waiting bytes are still held.
  if (!WriteToFile(buffer_, capacity_ - room_)) return false;
  fill_ = buffer_;
  room_ = capacity_;
  return true;
}

INT BufferedFileStream::Write(const void* source, INT count) {
  if (source == nullptr || count <= 0) return 0;
  auto* from = static_cast<const BYTE*>(source);
  UINT n = static_cast<UINT>(count);
  position_ += count;
  if (static_cast<UINT>(position_) > size_) size_ = static_cast<UINT>(position_);
  // With capacity 8, room_ 3 and a count of 20, 3 bytes fill the buffer, two blocks of 8 go
  // straight from the caller, and the last byte waits in the emptied buffer.
  UINT taken = n <= room_ ? n : room_;
  std::memcpy(fill_, from, taken);
  fill_ += taken;
  room_ -= taken;
  from += taken;
  UINT left = n - taken;
  if (room_ != 0) return count;
  // The buffer is full: send it, then whole capacities straight from the caller.
  if (!WriteToFile(buffer_, capacity_)) return 0;
  fill_ = buffer_;
  room_ = capacity_;
  while (left >= capacity_) {
    if (!WriteToFile(from, capacity_)) return 0;
    from += capacity_;
    left -= capacity_;
  }
  std::memcpy(fill_, from, left);
  fill_ += left;
  room_ -= left;
  return count;
}

INT BufferedFileStream::Seek(INT offset, INT origin) {
  // Bytes that cannot reach the file must not be passed over silently.
  if (!Flush()) return -1;
  INT moved = static_cast<INT>(SetFilePointer(handle_, offset, nullptr, static_cast<DWORD>(origin)));
  if (moved >= 0) position_ = moved;
  return moved;
}

INT BufferedFileStream::Tell() { return position_; }
INT BufferedFileStream::GetSize() { return static_cast<INT>(size_); }
INT BufferedFileStream::Read(void*, INT) { return 0; }
INT BufferedFileStream::ReadDirect(BYTE**, INT*, void*) { return 0; }
BOOL BufferedFileStream::IsEof() { return 0; }
BOOL BufferedFileStream::GetInfo(void*, INT) { return 0; }
void BufferedFileStream::Destroy() { delete this; }

INT OpenBufferedHandleStream(ImgStream** out, HANDLE handle, UINT capacity, INT reserve, BYTE* reserved) {
  *out = new (std::nothrow) BufferedFileStream(handle, capacity, reserve, reserved);
  // Without an object no destructor will close the handle that the caller gave away, so it is
  // closed here.
  if (*out == nullptr && handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return CheckOpened(out);
}

INT OpenBufferedFileStream(ImgStream** out, LPCWSTR path, UINT capacity, INT reserve, BYTE* reserved) {
  HANDLE handle = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return OpenBufferedHandleStream(out, handle, capacity, reserve, reserved);
}
