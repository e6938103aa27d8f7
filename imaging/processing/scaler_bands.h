// Spreading a scaling over several cores in bands of destination rows.
#pragma once

#include <thread>

namespace z::scaling {

constexpr int kMostBands = 8;

// band(b) for b in 0..bands-1 (at most kMostBands), band 0 on this thread;
// without another thread a band is done here.
template <typename Band>
void RunBands(int bands, const Band& band) {
  std::thread workers[kMostBands];
  for (int b = 1; b < bands; ++b) {
    try {
      workers[b] = std::thread(band, b);
    } catch (...) {
      band(b);
    }
  }
  band(0);
  for (int b = 1; b < bands; ++b) {
    if (workers[b].joinable()) workers[b].join();
  }
}

}  // namespace z::scaling
