// How hard and on how many threads the encoder works.
#pragma once

// libdeflate's level for the image data.
constexpr int kPngDeflateLevel = 6;

// Bands compressed at once; 0 (the default): one per processor.
int PngEncoderThreads();
// For measurements: a fixed number of threads, or 0 for the default.
void SetPngEncoderThreads(int threads);
