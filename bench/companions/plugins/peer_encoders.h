// The libraries alone, as a program would call them with their defaults:
// libpng writing an RGB PNG, libjpeg-turbo writing a JPEG, into memory.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/companions/plugins/bench_images.h"

std::vector<std::uint8_t> LibpngDefaultSave(const BenchImage& image);
// The same settings our codec uses at that quality (4:4:4 from 90 up).
std::vector<std::uint8_t> LibjpegSave(const BenchImage& image, int quality);
