// The X11 back end: the connection, the error handler and the driver table.
#include <atomic>

// The driver interface comes before Xlib, whose macros (Expose, FocusIn...)
// would rename its enumerators.
#include "platform/display/x11/x11_screen.h"
#include "platform/display/x11/x11_windows.h"
#include "platform/display/x11/x11_display.h"

namespace z::display::x11 {

namespace {

Display* connection = nullptr;
// Errors may be read by any thread that talks to the server, so the trap is global.
std::atomic<int> trapped_error{0};
std::atomic<int> trap_depth{0};

int CollectError(Display*, XErrorEvent* event) {
  int none = 0;
  if (trap_depth > 0) trapped_error.compare_exchange_strong(none, event->error_code);
  return 0;
}

bool Open() {
  static std::atomic<bool> threads_ready{false};
  if (!threads_ready.exchange(true)) XInitThreads();
  if (connection) return true;
  connection = XOpenDisplay(nullptr);
  if (!connection) return false;
  XSetErrorHandler(CollectError);
  return true;
}

void Close() {
  if (!connection) return;
  StopEvents();
  CloseScreen();
  XCloseDisplay(connection);
  connection = nullptr;
}

}  // namespace

Display* Connection() { return connection; }

Window Root() { return connection ? DefaultRootWindow(connection) : 0; }

ErrorTrap::ErrorTrap() : saved_(trapped_error) {
  trapped_error = 0;
  ++trap_depth;
}

ErrorTrap::~ErrorTrap() {
  --trap_depth;
  trapped_error = saved_;
}

int ErrorTrap::Errors() {
  if (connection) XSync(connection, False);
  return trapped_error;
}

const Driver kX11Driver = {
    .name = "x11",
    .Open = Open,
    .Close = Close,
    .GetScreenInfo = GetScreenInfo,
    .CopyScreen = CopyScreen,
    .PrepareCopyScreen = PrepareCopyScreen,
    .AccessScreen = [](PixelBuffer*) { return false; },
    // Window manager members follow here.
    .SetEventSink = SetEventSink,
    .CreateNativeWindow = CreateNativeWindow,
    .DestroyNativeWindow = DestroyNativeWindow,
    .ConfigureNativeWindow = ConfigureNativeWindow,
    .SetNativeWindowIcon = SetNativeWindowIcon,
    .PresentNativeWindow = PresentNativeWindow,
    .SetNativeCursor = SetNativeCursor,
    .ShowNativeWindow = ShowNativeWindow,
    .ActivateNativeWindow = ActivateNativeWindow,
    .GetActiveNativeWindow = GetActiveNativeWindow,
    .GetNativeWindowInfo = GetNativeWindowInfo,
    .EnumNativeWindows = EnumNativeWindows,
    .GetNativeWindowBounds = GetNativeWindowBounds,
    .GetMonitors = GetMonitors,
    .GetPointerPosition = GetPointerPosition,
    .OfferClipboard = OfferClipboard,
    .GetPointerImage = GetPointerImage,
};

}  // namespace z::display::x11

// The entry zplatform looks for when it loads this module (driver_modules.cpp).
extern "C" const z::display::Driver* ZGetDisplayDriver() { return &z::display::x11::kX11Driver; }
