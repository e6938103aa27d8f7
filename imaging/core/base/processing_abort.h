// The library-wide abort flag of the image-processing objects: the registry's
// abort request raises it (possibly from another thread) and the colour
// reducers poll it row by row.
#pragma once

#include <atomic>
#include <cstdint>

inline std::atomic<std::int32_t> processingAbortFlag{0};
