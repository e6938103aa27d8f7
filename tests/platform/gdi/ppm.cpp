/*
 * Checks the P6 header, then reads three bytes per pixel into a COLORREF; a wrong header or a
 * short file gives an empty vector.
 */
#include "tests/platform/gdi/ppm.h"

#include <fstream>

namespace z::test {

std::vector<COLORREF> ReadPpm(const std::string& path, int* width, int* height) {
  std::ifstream f(path, std::ios::binary);
  std::string magic;
  int max = 0;
  f >> magic >> *width >> *height >> max;
  // Skips the single whitespace byte between the header and the pixels.
  f.get();
  if (magic != "P6" || max != 255 || !f) return {};
  std::vector<COLORREF> out;
  for (int i = 0; i < *width * *height; ++i) {
    const int r = f.get(), g = f.get(), b = f.get();
    if (!f) return {};
    out.push_back(RGB(r, g, b));
  }
  return out;
}

}  // namespace z::test
