// The display driver interface: one table of functions per back end (X11, or
// a headless virtual desktop), chosen once on first use. The drawing layer
// reads the screen through it; the window manager puts its windows on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/types.h"

namespace z::display {

// Pixel layouts the back ends deliver and accept. Rows start at the top;
// Bgrx32 words are 0x00RRGGBB, Bgr24 bytes blue, green, red.
enum class PixelLayout { Bgrx32, Bgr24, Rgb565, Rgb555 };

int BytesPerPixel(PixelLayout layout);

// A rectangle of pixel memory owned by someone else.
struct PixelBuffer {
  BYTE* bits = nullptr;       // first pixel of the top row
  std::ptrdiff_t stride = 0;  // bytes from one row to the row below it (negative: bottom-up memory)
  int width = 0;
  int height = 0;
  PixelLayout layout = PixelLayout::Bgrx32;
};

struct ScreenInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // of the display's pixels
  int dpi = 96;
};

// ---- Window manager types ----
// A window on the host's display: one per top-level window of ours; other
// processes' top-level windows are native windows too. 0 is none.
using NativeWindow = std::uint64_t;

// What a top-level window looks like to the host. Bounds are the client
// area in screen coordinates (the host's window manager adds its frame).
struct NativeWindowDesc {
  RECT bounds{};
  const char* title = "";      // UTF-8
  const char* className = "";  // UTF-8, the window class (for FindWindowW)
  NativeWindow owner = 0;      // transient-for
  bool topmost = false;
  bool toolWindow = false;
  bool dialog = false;
  // A drop-down list: placed by us, never framed or focused by the host's
  // window manager, and holding the pointer while shown so that a click
  // anywhere else reaches us and closes it.
  bool popup = false;
  // No frame from the host's window manager (a popup without caption or
  // border), so that the client area is where bounds say.
  bool undecorated = false;
  bool raise = false;  // ConfigureNativeWindow: bring it to the top of its layer now
};

// What the display knows of any native window, ours or another process's.
struct NativeWindowInfo {
  bool visible = false;
  DWORD processId = 0;  // 0 when the window does not say
  std::string title;      // UTF-8
  std::string className;  // ours: the window class; foreign: the WM_CLASS class
};

enum class PointerShape { Arrow, Wait, IBeam, Cross, Hand, AppStarting, No, SizeAll, UpArrow, Help };

enum class EventKind {
  Exposed,     // area needs presenting again (client coordinates)
  Configure,   // the host moved or resized the window: area = new bounds (screen)
  Close,       // the user asked the host to close the window
  Activated,   // the window became the active one
  Deactivated, // it lost that
  MouseMove,   // at (x, y), client coordinates
  ButtonDown,  // button 1 left, 2 middle, 3 right
  ButtonUp,
  Wheel,       // delta in wheel steps (positive: away from the user)
  KeyDown,     // vk, scanCode; text: the UTF-16 characters the key types
  KeyUp,
};

// Modifier bits in Event::modifiers.
constexpr UINT kModShift = 1, kModControl = 2, kModAlt = 4;

struct Event {
  EventKind kind = EventKind::Exposed;
  NativeWindow window = 0;
  int x = 0, y = 0;
  int button = 0;
  int delta = 0;
  UINT vk = 0;
  UINT scanCode = 0;
  bool repeat = false;
  UINT modifiers = 0;
  RECT area{};
  char16_t text[8] = {};
  int textLength = 0;
};

// Called for each event, on whatever thread the back end reads them.
using EventSink = void (*)(const Event& event);

using NativeWindowVisitor = void (*)(NativeWindow window, void* context);

// One picture of a window's icon, for the host's task bar and title bars.
struct IconImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, not premultiplied, rows from the top
};
// ---- end of window manager types ----

// The pointer's picture as it is on the screen now.
struct PointerImage {
  int left = 0, top = 0;  // where its top-left pixel is on the screen
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;  // premultiplied 0xAARRGGBB, rows from the top
};

// One form of the data offered on the clipboard.
struct ClipboardItem {
  const char* mimeType;  // e.g. "image/png"
  const BYTE* data;
  std::size_t size;
};

struct Driver {
  const char* name;

  // ---- The screen (drawing layer) ----
  bool (*Open)();  // true when the back end can run; called once before any other member
  void (*Close)();
  ScreenInfo (*GetScreenInfo)();
  // Copies `area` of the screen (screen coordinates, inside the screen) into
  // `out`, which has the area's size. What the display shows at that instant.
  bool (*CopyScreen)(const RECT& area, const PixelBuffer& out);
  // Readies the back end for a copy of `area` soon, whose first read would
  // be slow (memory shared with the server made and paged in); changes
  // nothing a later copy shows. Null when nothing needs readying.
  void (*PrepareCopyScreen)(const RECT& area);
  // The screen's own pixels when the back end keeps them in memory (headless);
  // false when the screen can only be read (X11).
  bool (*AccessScreen)(PixelBuffer* out);

  // ---- Native windows, presentation and events (window manager) ----
  // Where the events of every native window go; set once before the first window.
  void (*SetEventSink)(EventSink sink);
  NativeWindow (*CreateNativeWindow)(const NativeWindowDesc& desc);  // 0 on failure
  // Gone from the screen when this returns.
  void (*DestroyNativeWindow)(NativeWindow window);
  // Applies title, bounds, owner and stacking of desc again.
  void (*ConfigureNativeWindow)(NativeWindow window, const NativeWindowDesc& desc);
  // The pictures the host shows as the window's icon, one per size (none:
  // the host's own default).
  void (*SetNativeWindowIcon)(NativeWindow window, const IconImage* images, int count);
  // Shows the client area `dirty` (client coordinates) of the window's
  // backing store; `store` is the whole client area.
  void (*PresentNativeWindow)(NativeWindow window, const PixelBuffer& store, const RECT& dirty);
  void (*SetNativeCursor)(PointerShape shape);
  // The calls below also work on other processes' windows.
  void (*ShowNativeWindow)(NativeWindow window, bool visible);
  // Raises the window and gives it the input focus.
  bool (*ActivateNativeWindow)(NativeWindow window);
  NativeWindow (*GetActiveNativeWindow)();  // 0: none, or not known
  bool (*GetNativeWindowInfo)(NativeWindow window, NativeWindowInfo* out);  // false: no such window
  // Every top-level window on the display, topmost first (ours included).
  void (*EnumNativeWindows)(NativeWindowVisitor visit, void* context);
  // Where the window is on the screen: its client area, or with its frame
  // (its own border and what the host's window manager draws around it).
  // False: no such window.
  bool (*GetNativeWindowBounds)(NativeWindow window, bool withFrame, RECT* out);
  // The monitors of the desktop in screen coordinates, the primary first;
  // the whole screen when the host knows of none. How many were written.
  int (*GetMonitors)(RECT* out, int capacity);
  // Where the pointer is on the screen now; false when the host cannot say.
  bool (*GetPointerPosition)(POINT* out);
  // Puts the data on the desktop's clipboard in each form given, served by a
  // process of its own until another program takes the clipboard (so the
  // caller may exit). False when the offer could not be made.
  bool (*OfferClipboard)(const ClipboardItem* items, int count);
  // False when the host cannot give the pointer's picture.
  bool (*GetPointerImage)(PointerImage* out);

  // ---- end of window manager members ----
};

// A back end that can be chosen: the first one in the table whose Open
// succeeds is used. One built into zplatform names its driver; one built as
// a module of its own (heavy host libraries: X11) names the module's file,
// which lies beside libzplatform.so and is loaded when the back end is first
// tried. Such a module exports ZGetDisplayDriver.
struct Bootstrap {
  const char* name;
  const Driver* driver;          // built in; null for a module
  const char* module = nullptr;  // the module's file name
};
extern const Bootstrap kX11Bootstrap;       // platform/display/x11, a module (driver_modules.cpp)
extern const Bootstrap kHeadlessBootstrap;  // platform/display/headless

// The driver of a back end: its own, or its module's, loaded on the first
// call. Null when the module or its entry is missing (last error
// ERROR_MOD_NOT_FOUND: the module or a library it needs is not there;
// ERROR_PROC_NOT_FOUND: no entry), the same answer on every call.
const Driver* DriverOf(const Bootstrap& bootstrap);

// The driver to serve once `windows` is open: on a Wayland session the X11
// back end's screen reads come from the compositor (platform/display/wayland);
// any other back end is served as it is.
const Driver& WithCompositorScreen(const Driver& windows);

// The back end in use, chosen and opened on the first call: X11 when a display
// can be opened, else headless. Never fails.
const Driver& CurrentDriver();

// Switches to the named back end ("x11", "headless") now, closing the one in
// use. False, and nothing changed, when it cannot be opened (the last error
// says so when its module could not be loaded). For tests and
// for programs that must never touch a real display.
bool UseDriver(const char* name);
inline bool ForceHeadless() { return UseDriver("headless"); }

// The headless back end's virtual desktop: size and resolution (default
// 240 x 320 at 96 dpi). Takes effect at once and clears the desktop.
void SetVirtualDesktop(int width, int height, int dpi = 96);

}  // namespace z::display
