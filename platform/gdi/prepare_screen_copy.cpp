/*
 * Readies a full-screen copy: checks the screen size and depth, lets the display driver prepare if
 * it offers that, then reserves pixel memory.
 */
#include <cstddef>

#include "platform/display/driver.h"
#include "platform/gdi/bitmap_object.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/pixel_reserve.h"
#include "platform/kernel/errors.h"

BOOL PrepareScreenCopy(int bitCount) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (width <= 0 || height <= 0 || (bitCount != 16 && bitCount != 24 && bitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const z::display::Driver& driver = z::display::CurrentDriver();
  if (driver.PrepareCopyScreen) driver.PrepareCopyScreen({0, 0, width, height});
  // Widened before multiplying by the height. The reserved block is handed out only for exactly
  // this byte count.
  const auto bytes = static_cast<std::size_t>(z::gdi::DibStride(width, bitCount)) * height;
  if (!z::gdi::ReservePixels(bytes)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  return TRUE;
}
