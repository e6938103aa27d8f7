/*
 * Asks SystemParametersInfoW for the work area and falls back to the whole screen from (0, 0) when
 * the call fails or the rectangle is empty.
 */
#include "platform/desktop/work_area.h"

#include "platform/gdi/metrics.h"
#include "platform/kernel/sysinfo.h"

namespace z::shell {
namespace {

constexpr UINT kGetWorkArea = 48;  // SPI_GETWORKAREA

}  // namespace

RECT WorkArea() {
  RECT area{};
  if (SystemParametersInfoW(kGetWorkArea, 0, &area, 0) && area.right > area.left && area.bottom > area.top) return area;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace z::shell
