// How hard and on how many threads the encoder works.
#pragma once

// libdeflate's levels for the image data: bands whose filtered bytes are at
// least kPngFlatZeroShare zeros (screens) get the flat level, which keeps
// them within 2 % of libpng's default size; the others (photographs), the
// photo level, as small there as 6 within 2 % and up to 2.4 times as fast.
constexpr int kPngFlatDeflateLevel = 6;
constexpr int kPngPhotoDeflateLevel = 4;
constexpr double kPngFlatZeroShare = 0.45;

// Bands compressed at once; 0 (the default): one per processor.
int PngEncoderThreads();
// For measurements: a fixed number of threads, or 0 for the default.
void SetPngEncoderThreads(int threads);
