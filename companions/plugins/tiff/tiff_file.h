// libtiff over an ImgStream, with nothing reported on the console and every
// single allocation of the library bounded.
#pragma once

#include <tiffio.h>

#include "io/img_stream.h"

class TiffFile {
 public:
  TiffFile() = default;
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  ~TiffFile();

  // mode "r" reads the first directory; "w" starts an empty file.
  bool Open(ImgStream* stream, const char* mode);
  TIFF* Get() const { return tiff_; }
  // The data ran out (rather than being malformed).
  bool Ended() const { return ended_; }
  // The stream refused bytes.
  bool WriteFailed() const { return writeFailed_; }
  // Ends the file: writes what is pending; false when that failed.
  bool Close();

 private:
  static tmsize_t ReadBytes(thandle_t self, void* out, tmsize_t count);
  static tmsize_t WriteBytes(thandle_t self, void* data, tmsize_t count);
  static toff_t SeekTo(thandle_t self, toff_t offset, int origin);
  static toff_t Size(thandle_t self);

  TIFF* tiff_ = nullptr;
  ImgStream* stream_ = nullptr;
  bool ended_ = false;
  bool writeFailed_ = false;
};
