// How hard and on how many threads the encoder works.
#pragma once

// libdeflate's levels for the image data: bands of smooth photographs,
// whose filtered bytes are zeros in a share within kPngSmoothZeroShare,
// get the smooth level, no larger there than level 6 and far quicker (4K
// plasma: 0.3 % smaller than level 4, in 11 % less time on one core);
// screens level 6, which keeps them within 2 % of libpng's default size.
// Bands of fewer zeros (noisy photographs) are coded as literals alone,
// unless a quick probe finds matches that beat them; then they take
// level 6.
constexpr int kPngDeflateLevel = 6;
constexpr int kPngSmoothDeflateLevel = 3;
struct PngZeroShare {
  double least, most;
};
constexpr PngZeroShare kPngSmoothZeroShare{0.2, 0.45};

// Bands compressed at once; 0 (the default): one per processor.
int PngEncoderThreads();
// For measurements: a fixed number of threads, or 0 for the default.
void SetPngEncoderThreads(int threads);
