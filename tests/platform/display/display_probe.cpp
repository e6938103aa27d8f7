// Asks for the X11 back end and prints whether it opened, the last error and
// the back end in use: "1 0 x11", or e.g. "0 126 headless".
#include <cstdio>

#include "platform/display/driver.h"
#include "platform/kernel/errors.h"

int main() {
  SetLastError(0);
  const bool opened = z::display::UseDriver("x11");
  const DWORD error = opened ? 0 : GetLastError();
  std::printf("%d %u %s\n", opened ? 1 : 0, static_cast<unsigned>(error), z::display::CurrentDriver().name);
  return 0;
}
