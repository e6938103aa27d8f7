// giflib over an ImgStream: the records of a file walked frame by frame,
// each frame's pixels either read row by row or skipped undecoded.
#pragma once

#include <gif_lib.h>

#include "io/img_stream.h"
#include "platform/kernel/types.h"

// One frame as its descriptor and graphic control extension give it.
struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  const ColorMapObject* colors = nullptr;  // the local table, else the global one; may be null
};

enum class GifStep { Frame, End, Failed };

class GifFile {
 public:
  GifFile() = default;
  GifFile(const GifFile&) = delete;
  GifFile& operator=(const GifFile&) = delete;
  ~GifFile();

  // Reads the signature and the logical screen.
  bool Open(ImgStream* stream);
  int ScreenWidth() const { return gif_->SWidth; }
  int ScreenHeight() const { return gif_->SHeight; }
  const ColorMapObject* GlobalColors() const { return gif_->SColorMap; }
  // The data ran out (rather than being malformed).
  bool Ended() const { return ended_; }

  // Walks to the next frame's descriptor; its pixels must then be read or
  // skipped before the next call.
  GifStep NextFrame(GifFrame* frame);
  // Rows come in the file's order (interlaced passes as stored).
  bool ReadRow(BYTE* indices, int width);
  bool SkipPixels();

 private:
  static int ReadBytes(GifFileType* gif, GifByteType* out, int count);
  bool ReadExtension(GifFrame* frame);

  GifFileType* gif_ = nullptr;
  ImgStream* stream_ = nullptr;
  bool ended_ = false;
};

// Source row of the i-th row the file stores (interlaced: passes of every
// 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1).
int StoredRowToImageRow(int stored, int height, bool interlaced);
