// A private X display for the end-to-end tests: Xvfb with a sample desktop,
// the capture tool started as a child process, and xdotool to drive it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace z::test {

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class Desktop {
 public:
  // Starts (once per process) Xvfb and paints the root window with a fixed
  // pattern; false when the display cannot be had.
  bool Start();
  const std::string& display() const { return display_; }

  // A root-window copy taken the way `import -window root` takes it.
  std::string ImportRoot(const std::string& png);

  // The first visible top-level window with exactly this title, waiting up
  // to the time-out; "" when none appears.
  std::string WaitForWindow(const std::string& title, std::chrono::milliseconds timeout);
  // The first visible top-level window with this title other than `other`.
  std::string WaitForOtherWindow(const std::string& title, const std::string& other,
                                 std::chrono::milliseconds timeout);
  // Waits until the window is no longer visible; false when it stays.
  bool WaitUntilGone(const std::string& window, std::chrono::milliseconds timeout);
  // The first visible window of a process (other than `other`).
  std::string WaitForWindowOf(pid_t pid, std::chrono::milliseconds timeout, const std::string& other = "");
  Geometry GeometryOf(const std::string& window);
  // Clicks at a point given as fractions of the window's size.
  void ClickAt(const std::string& window, double fx, double fy);
  void Key(const std::string& window, const std::string& keys);
  void Type(const std::string& window, const std::string& text);
  std::string FocusedWindow();
  // A property of 32-bit CARDINAL items; empty when the window has none.
  std::vector<unsigned long> Cardinals(const std::string& window, const std::string& property);
  // The names in a property of ATOM items; empty when the window has none.
  std::vector<std::string> AtomNames(const std::string& window, const std::string& property);
  // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
  void RequestClose(const std::string& window);

 private:
  std::string display_;
  bool painted_ = false;
};

// A child process: the capture tool unless another program is named.
class Tool {
 public:
  Tool();
  explicit Tool(std::string program) : program_(std::move(program)) {}
  // PATH gets extra_path in front (for a recording xdg-open).
  bool Start(const std::vector<std::string>& args = {}, const std::string& extra_path = "");
  // The exit status, or -1 when it did not end in time (it is then killed).
  int Wait(std::chrono::milliseconds timeout);
  pid_t Pid() const { return pid_; }
  ~Tool();

 private:
  std::string program_;
  pid_t pid_ = -1;
};

// A plain top-level window of a client of its own, with no size hints: the
// kind a window manager lets the user resize and maximise.
class PlainWindow {
 public:
  explicit PlainWindow(const Desktop& desktop);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  std::string Id() const;

 private:
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

// Pixels that differ between two pictures (ImageMagick's compare -metric AE).
long DifferingPixels(const std::string& a, const std::string& b);

// How many different colours a picture has.
long DistinctColours(const std::string& png);

// The program's folder (build/bin).
std::string BinDir();

}  // namespace z::test
