// screen_to_ppm OUT: the whole screen read with one BitBlt from the screen
// DC into a 24-bit DIB section, as the capture tool reads it, and written
// as a binary PPM. Exit status 1 when the screen cannot be read; without
// OUT, 2 at once (the cost of starting a process of the platform).
#include <cstdio>
#include <vector>

#include "bench/platform/gdi/dib.h"
#include "platform/user/user.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  z::bench::Dib24 dib(width, height);
  const bool read = BitBlt(dib.dc, 0, 0, width, height, screen, 0, 0, SRCCOPY) != 0;
  ReleaseDC(nullptr, screen);
  if (!read) return 1;
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  std::fprintf(out, "P6\n%d %d\n255\n", width, height);
  // Bottom-up rows of blue, green, red: PPM wants top-down red, green, blue.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    const auto* bgr = static_cast<const unsigned char*>(dib.bits) + y * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = bgr[x * 3 + 2];
      row[x * 3 + 1] = bgr[x * 3 + 1];
      row[x * 3 + 2] = bgr[x * 3];
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
