// The byte stream every codec reads and writes through. The table of virtual
// operations is shared with codec plug-ins built separately, so its order is
// fixed: slots 0-10 below, then whatever a class appends (its destructor).
// Positions, sizes and counts are signed 32-bit byte counts.
#pragma once

#include "platform/kernel/types.h"

// Seek origins. A network stream reconnects on kSeekRestart; the memory
// stream seeks to 0 on it; file streams hand it to the platform, which refuses.
constexpr INT kSeekBegin = 0;
constexpr INT kSeekCurrent = 1;
constexpr INT kSeekEnd = 2;
constexpr INT kSeekRestart = 3;

class ImgStream {
 public:
  ImgStream() = default;
  ImgStream(const ImgStream&) = delete;
  ImgStream& operator=(const ImgStream&) = delete;

  virtual BOOL IsOpen() = 0;                                             // 0
  virtual INT Read(void* destination, INT count) = 0;                    // 1
  // Hands out bytes inside the stream's own buffer: *count in is the number
  // wanted (0 = as many as are at hand), out the number granted. Streams
  // without a buffer give 0 and leave both untouched.
  virtual INT ReadDirect(BYTE** data, INT* count, void* reserved) = 0;   // 2
  virtual INT Write(const void* source, INT count) = 0;                  // 3
  virtual INT Seek(INT offset, INT origin) = 0;                          // 4
  virtual INT Tell() = 0;                                                // 5
  virtual INT GetSize() = 0;                                             // 6
  virtual BOOL IsEof();                                                  // 7
  virtual BOOL GetInfo(void* record, INT value) = 0;                     // 8
  virtual DWORD LastError();                                             // 9
  // The only way an owner releases a stream.
  virtual void Destroy() = 0;                                            // 10

 protected:
  // Not virtual: a destructor slot here would shift the shared table.
  ~ImgStream() = default;
};
static_assert(sizeof(ImgStream) == sizeof(void*), "a stream interface carries only its table");

// The end of every stream factory: 0 when *out holds a usable stream;
// otherwise the stream (if any) is destroyed, *out becomes null, result -1.
INT CheckOpened(ImgStream** out);
