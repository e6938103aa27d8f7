/*
 * Lets libtiff read and write an ImgStream through callbacks whose handle is the TiffFile itself,
 * which is why the object cannot be copied. Open passes the callbacks and silent message handlers
 * to the library, and Close flushes and releases it. A callback can only report a short count or
 * an error value, so the reason stays behind in ended_ and writeFailed_, which nothing here clears
 * again.
 */
#include "companions/plugins/tiff/tiff_file.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// No block of the library's own (a strip, a tile, a table) may be larger.
constexpr tmsize_t kMostLibraryBlock = tmsize_t{256} << 20;
// Streams count in signed 32-bit bytes.
constexpr toff_t kMostOffset = std::numeric_limits<INT>::max();

int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }
int CloseNothing(thandle_t) { return 0; }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

}  // namespace

TiffFile::~TiffFile() {
  // Cleanup frees the library's state without flushing, so a file being written that never reached
  // Close loses what is still pending.
  if (tiff_) TIFFCleanup(tiff_);
}

tmsize_t TiffFile::ReadBytes(thandle_t self, void* out, tmsize_t count) {
  auto* file = static_cast<TiffFile*>(self);
  tmsize_t done = 0;
  while (done < count) {
    // The stream counts in INT, so a larger request goes in parts of at most 1 GiB.
    const tmsize_t part = std::min<tmsize_t>(count - done, tmsize_t{1} << 30);
    const INT got = file->stream_->Read(static_cast<BYTE*>(out) + done, static_cast<INT>(part));
    if (got <= 0) {
      file->ended_ = true;
      break;
    }
    done += got;
  }
  return done;
}

tmsize_t TiffFile::WriteBytes(thandle_t self, void* data, tmsize_t count) {
  auto* file = static_cast<TiffFile*>(self);
  if (count > tmsize_t{1} << 30 || file->stream_->Write(data, static_cast<INT>(count)) != count) {
    file->writeFailed_ = true;
    return -1;
  }
  return count;
}

toff_t TiffFile::SeekTo(thandle_t self, toff_t offset, int origin) {
  auto* file = static_cast<TiffFile*>(self);
  const INT from = origin == SEEK_CUR ? kSeekCurrent : origin == SEEK_END ? kSeekEnd : kSeekBegin;
  // Offsets are unsigned here; a relative move back arrives as a huge value.
  const auto signedOffset = static_cast<std::int64_t>(offset);
  // Checked before narrowing to INT, where 4294967304 would turn into 8. A move back by 8 becomes
  // -8 here and passes.
  if (signedOffset > static_cast<std::int64_t>(kMostOffset) || signedOffset < -static_cast<std::int64_t>(kMostOffset)) {
    return static_cast<toff_t>(-1);
  }
  const INT at = file->stream_->Seek(static_cast<INT>(signedOffset), from);
  return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

toff_t TiffFile::Size(thandle_t self) {
  const INT size = static_cast<TiffFile*>(self)->stream_->GetSize();
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

bool TiffFile::Open(ImgStream* stream, const char* mode) {
  stream_ = stream;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMostLibraryBlock);
  TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  tiff_ = TIFFClientOpenExt("stream", mode, this, ReadBytes, WriteBytes, SeekTo, CloseNothing, Size, MapNothing,
                            UnmapNothing, options);
  TIFFOpenOptionsFree(options);
  return tiff_ != nullptr;
}

bool TiffFile::Close() {
  if (!tiff_) return false;
  // The flush must come first, because cleanup drops unwritten data. A write refused at any
  // earlier time also makes the result false.
  const bool flushed = TIFFFlush(tiff_) == 1;
  TIFFCleanup(tiff_);
  tiff_ = nullptr;
  return flushed && !writeFailed_;
}
