// What a whole GIF holds, found by walking every frame without decoding its
// pixels: the frame count and whether the composed pictures can be 8-bit.
#pragma once

#include "companions/plugins/gif/gif_file.h"
#include "imaging/core/base/img_errors.h"

// Canvases beyond this many bytes are refused before anything is allocated.
constexpr std::int64_t kMostGifCanvasBytes = std::int64_t{256} << 20;

struct GifPlan {
  int width = 0;   // of the logical screen
  int height = 0;
  int frameCount = 0;
  int storedBits = 8;       // bits per index of the first frame's table
  bool interlaced = false;  // the first frame is
  // One table serves every frame, so the composed pictures are its indices;
  // otherwise they are colours.
  bool indexed = false;
  BYTE clearIndex = 0;      // indexed: what uncovered screen holds (the transparent index)
  DWORD colors[256] = {};   // indexed: the table, the transparent entry white
  int colorCount = 0;
};

// Reads from the file's start to its end.
ImgError PlanGif(GifFile& file, GifPlan* plan);

// A frame's colour table as 0x00RRGGBB entries; no table gives a grey ramp.
int TableColors(const ColorMapObject* table, DWORD* out);
