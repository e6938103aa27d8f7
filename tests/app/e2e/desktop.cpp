/*
 * Paints and drives a private X display for the tests and runs programs as child processes.
 * Desktop::Start has to succeed first, because later Xlib calls connect to the display name it
 * stores. Windows travel as decimal id strings in the form xdotool prints, with "" for none found.
 * Lookups poll until a time-out, and input goes through xdotool, while properties and close
 * requests use a short Xlib connection of their own. A Tool owns its child until Wait has
 * collected it or the destructor kills it.
 */
#include "tests/app/e2e/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/test_support.h"

extern char** environ;

namespace z::test {

namespace {
using namespace std::chrono_literals;

// Only the end is trimmed: single ids then compare equal as strings, while the line breaks between
// several ids stay for the callers to split at.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string Xdo(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Trim(CaptureCommand(argv));
}
}  // namespace

std::string BinDir() { return ZERKO_BIN_DIR; }

namespace {
// The sample desktop: the root window's background becomes a pattern of
// colour bands, stripes and noise, kept after we disconnect (as xsetroot
// keeps its pixmap), so any shift or colour error of a copy shows.
bool PaintRootPattern(const std::string& display_name) {
  Display* x = XOpenDisplay(display_name.c_str());
  if (!x) return false;
  const int screen = DefaultScreen(x);
  const Window root = RootWindow(x, screen);
  const int width = DisplayWidth(x, screen);
  const int height = DisplayHeight(x, screen);
  XImage* image = XCreateImage(x, DefaultVisual(x, screen), DefaultDepth(x, screen), ZPixmap, 0, nullptr,
                               width, height, 32, 0);
  // The buffer must come from malloc, because XDestroyImage frees it together with the image. The
  // row length is the one Xlib worked out, as XCreateImage was given 0 for it.
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * height));
  // The fixed start value gives the same noise in every run; the unsigned arithmetic wraps at 32
  // bits by definition.
  unsigned noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int px = 0; px < width; ++px) {
      noise = noise * 1103515245u + 12345u;
      // Red rises from left to right, with one bit flipped in every other band of 16 rows. At px
      // 640 of 1280 it is 127, or 63 in a flipped band.
      const unsigned r = (px * 255 / width) ^ ((y / 16 % 2) ? 0x40 : 0);
      // The mask keeps green within its byte. On row 1023 of 1024 the slope gives 254; with noise
      // of 31 the sum is 285, which wraps to 29 and does not spill into red.
      const unsigned g = (y * 255 / height + (noise >> 24) % 32) & 0xFF;
      const unsigned b = (px / 8 % 2) ? 0xC0 : (noise >> 16) & 0xFF;
      XPutPixel(image, px, y, (r << 16) | (g << 8) | b);
    }
  }
  const Pixmap pixmap = XCreatePixmap(x, root, width, height, DefaultDepth(x, screen));
  XPutImage(x, pixmap, DefaultGC(x, screen), image, 0, 0, 0, 0, width, height);
  XDestroyImage(image);
  XSetWindowBackgroundPixmap(x, root, pixmap);
  XClearWindow(x, root);
  // In the default close-down mode the server may reset when its last client leaves, and the root
  // would lose this background.
  XSetCloseDownMode(x, RetainPermanent);
  XCloseDisplay(x);
  return true;
}
}  // namespace

bool Desktop::Start() {
  if (painted_) return true;
  display_ = StartXvfb(1280, 1024, 24);
  if (display_.empty()) return false;
  // This is set only after a successful paint, so a later call tries again from the start when the
  // display or the painting failed.
  painted_ = PaintRootPattern(display_);
  return painted_;
}

std::string Desktop::ImportRoot(const std::string& png) {
  RunCommand({"import", "-window", "root", png});
  return png;
}

std::string Desktop::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
  return WaitForOtherWindow(title, "", timeout);
}

std::string Desktop::WaitForOtherWindow(const std::string& title, const std::string& other,
                                        std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    // xdotool reads the title as a regular expression. The anchors keep longer titles out, and
    // characters such as a dot or a bracket in a title act as pattern signs.
    std::istringstream found(Xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}));
    for (std::string window; std::getline(found, window);) {
      if (!window.empty() && window != other) return window;
    }
    // The time is checked after the search, so a time-out of 0 still gives one look.
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < end);
  return "";
}

bool Desktop::WaitUntilGone(const std::string& window, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    const std::string state = CaptureCommand({"xwininfo", "-id", window});
    // An unmapped window and a destroyed one both count as gone: for the second xwininfo reports
    // an error and no map state.
    if (state.find("IsViewable") == std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

std::string Desktop::WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout, const std::string& other) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  do {
    std::istringstream found(Xdo({"search", "--onlyvisible", "--pid", std::to_string(pid)}));
    for (std::string window; std::getline(found, window);) {
      if (!window.empty() && window != other) return window;
    }
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < end);
  return "";
}

// From xwininfo: xdotool's geometry counts a window manager's frame offset
// twice, which puts clicks below the window under openbox.
Geometry Desktop::GeometryOf(const std::string& window) {
  std::istringstream lines(CaptureCommand({"xwininfo", "-id", window}));
  Geometry g;
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    // For "Width: 200" atoi skips the blank and gives 200. When xwininfo fails, no line matches
    // and the geometry stays all zeros.
    const int value = std::atoi(line.c_str() + colon + 1);
    if (key.find("Absolute upper-left X") != std::string::npos) g.x = value;
    if (key.find("Absolute upper-left Y") != std::string::npos) g.y = value;
    if (key == "  Width") g.width = value;
    if (key == "  Height") g.height = value;
  }
  return g;
}

void Desktop::ClickAt(const std::string& window, double fx, double fy) {
  const Geometry g = GeometryOf(window);
  // The fraction is cut to whole pixels: 0.5 of a width of 161 is 80, so a window at x 40 is
  // clicked at 120.
  const int x = g.x + static_cast<int>(g.width * fx);
  const int y = g.y + static_cast<int>(g.height * fy);
  Xdo({"mousemove", std::to_string(x), std::to_string(y)});
  std::this_thread::sleep_for(50ms);
  Xdo({"click", "1"});
}

void Desktop::Key(const std::string& window, const std::string& keys) {
  // The key command below names no window, so its keys go to whichever has the focus; --sync waits
  // until the focus has moved.
  Xdo({"windowfocus", "--sync", window});
  std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "30"};
  std::istringstream each(keys);
  for (std::string key; each >> key;) args.push_back(key);
  Xdo(args);
}

void Desktop::Type(const std::string& window, const std::string& text) {
  Xdo({"windowfocus", "--sync", window});
  Xdo({"type", "--delay", "20", text});
}

std::string Desktop::FocusedWindow() { return Xdo({"getwindowfocus"}); }

void Desktop::RequestClose(const std::string& window) {
  Display* x = XOpenDisplay(display_.c_str());
  if (!x) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window.
  // XCloseDisplay then flushes it out.
  XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
  XCloseDisplay(x);
}

std::vector<unsigned long> Desktop::Cardinals(const std::string& window, const std::string& property) {
  std::vector<unsigned long> values;
  Display* x = XOpenDisplay(display_.c_str());
  if (!x) return values;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(x, std::stoul(window), XInternAtom(x, property.c_str(), False), 0, 1 << 20, False, XA_CARDINAL,
                     &type, &format, &count, &after, &data);
  // A missing property comes back with format 0 and one of another type with no items, so both
  // give an empty list.
  if (data && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);  // Xlib hands 32-bit items as longs
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  XCloseDisplay(x);
  return values;
}

std::vector<std::string> Desktop::AtomNames(const std::string& window, const std::string& property) {
  std::vector<std::string> names;
  Display* x = XOpenDisplay(display_.c_str());
  if (!x) return names;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(x, std::stoul(window), XInternAtom(x, property.c_str(), False), 0, 1 << 16, False, XA_ATOM, &type,
                     &format, &count, &after, &data);
  if (data && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      if (char* name = XGetAtomName(x, atoms[i])) {
        names.emplace_back(name);
        XFree(name);
      }
    }
  }
  if (data) XFree(data);
  XCloseDisplay(x);
  return names;
}

PlainWindow::PlainWindow(const Desktop& desktop) : display_(XOpenDisplay(desktop.display().c_str())) {
  if (!display_) return;
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 40, 40, 200, 120, 0, 0, 0);
  XStoreName(display_, window_, "Plain window");
  XMapWindow(display_, window_);
  // The server has handled the map request when this returns. The connection then stays open,
  // since closing it would destroy the window.
  XSync(display_, False);
}

PlainWindow::~PlainWindow() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

std::string PlainWindow::Id() const { return std::to_string(window_); }

Tool::Tool() : program_(BinDir() + "/zcapture") {}

// Children built with the leak checker get the test programs' suppressions
// (fontconfig keeps its caches for the life of a process).
std::string LeakSuppressions() {
  static const std::string file = [] {
    const std::string path = TempRoot() + "/lsan.supp";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed out.
    std::ofstream(path) << "leak:libfontconfig.so\n";
    return path;
  }();
  return file;
}

bool Tool::Start(const std::vector<std::string>& args, const std::string& extra_path) {
  std::vector<std::string> argv{program_};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> ptrs;
  // The pointers are taken only once argv is full, as growing the vector could move the strings.
  // The environment below is built in the same order.
  for (auto& a : argv) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // The match is tied to the start, so LD_LIBRARY_PATH stays as it is. With /tmp/x in front,
    // PATH=/usr/bin becomes PATH=/tmp/x:/usr/bin.
    if (!extra_path.empty() && entry.rfind("PATH=", 0) == 0) entry = "PATH=" + extra_path + ":" + entry.substr(5);
    env_strings.push_back(entry);
  }
  env_strings.push_back("LSAN_OPTIONS=suppressions=" + LeakSuppressions());
  std::vector<char*> env;
  for (auto& e : env_strings) env.push_back(e.data());
  env.push_back(nullptr);
  return posix_spawnp(&pid_, ptrs[0], nullptr, nullptr, ptrs.data(), env.data()) == 0;
}

int Tool::Wait(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  const auto end = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A collected pid may be reused by the system, so it is forgotten here and the destructor
      // cannot kill a stranger. After a time-out it is kept, and the destructor ends the child.
      pid_ = -1;
      // An exit with 3 gives 3; a child ended by SIGKILL, signal 9, gives 137.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(20ms);
  }
  return -1;
}

Tool::~Tool() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

long DistinctColours(const std::string& png) {
  return std::atol(CaptureCommand({"identify", "-format", "%k", png}).c_str());
}

long DifferingPixels(const std::string& a, const std::string& b) {
  std::string error_output;
  int status = 0;
  CaptureCommand({"compare", "-metric", "AE", a, b, "null:"}, &status, &error_output);
  // compare prints the count on the error stream and exits with 0 for equal pictures, 1 for
  // different ones and 2 for an error. The -1 keeps a failed comparison from passing as 0
  // differing pixels.
  if (status > 1 || error_output.empty()) return -1;
  return std::atol(error_output.c_str());
}

}  // namespace z::test
