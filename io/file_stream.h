// A stream straight over a platform file handle: every operation is one
// platform file call, but for the long writes of a stream headed for the
// disk.
#pragma once

#include "io/img_stream.h"

class FileStream final : public ImgStream {
 public:
  // An invalid handle is kept as 0, so IsOpen tells a failed open. A stream
  // headed for the disk (its file is flushed once written) writes in pieces
  // and sends each on its way to the disk while the next is copied, so that
  // the flush has less left to wait for.
  FileStream(HANDLE handle, bool owns, bool headedForDisk = false);

  BOOL IsOpen() override;
  INT Read(void* destination, INT count) override;
  INT ReadDirect(BYTE** data, INT* count, void* reserved) override;
  INT Write(const void* source, INT count) override;
  INT Seek(INT offset, INT origin) override;
  INT Tell() override;
  INT GetSize() override;
  BOOL GetInfo(void* record, INT value) override;
  void Destroy() override;
  virtual ~FileStream();  // closes an owned handle

  // Ends the file at the current position, or at the end of the bytes
  // written through this stream when that lies further on.
  bool CutAtPosition();

 private:
  void SendWrittenPieces();

  HANDLE handle_;
  BOOL owns_;
  bool headedForDisk_;
  INT writtenEnd_ = 0;  // the furthest position a write reached
  INT sentEnd_ = 0;     // the bytes before it are on their way to the disk
};

// A file stream over path, or for a network address ("http://" or
// "https://", any case) an HTTP stream whatever read_only says, connected
// within HttpConnection::kDefaultTimeout. Read-only: an
// existing file, shared for reading. Read-and-write: opened as it is (not
// emptied: old bytes beyond what is written stay) or created; see
// CutStreamAtPosition.
INT OpenStream(ImgStream** out, LPCWSTR path, BYTE read_only);

// A file stream over a handle the caller keeps open; fails for 0.
INT OpenHandleStream(ImgStream** out, HANDLE handle);
// The same over a file the caller flushes once it is written (see FileStream).
INT OpenHandleStreamToDisk(ImgStream** out, HANDLE handle);

// Ends the file under a file stream after the new content: at the stream's
// position, or at the end of the bytes written through it when a codec moved
// back (to mend a header) before it finished. So a file rewritten through a
// read-and-write stream keeps no old bytes of a longer, older content.
// False for other streams or when the platform refuses.
bool CutStreamAtPosition(ImgStream* stream);

// Stores everything from source's position in the file at path: written
// beside it and renamed over it, so a failure leaves the old file as it was
// and no partial file. True on success.
bool SaveStreamToFile(ImgStream* source, LPCWSTR path);
