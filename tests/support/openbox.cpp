// Openbox on the test process's Xvfb display, so that dialogs get frames,
// focus and stacking from a real window manager as on a user's desktop.
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/test_support.h"

extern char** environ;

namespace z::test {

namespace {
pid_t openbox_pid = -1;

void StopOpenbox() {
  if (openbox_pid <= 0) return;
  kill(openbox_pid, SIGTERM);
  waitpid(openbox_pid, nullptr, 0);
  openbox_pid = -1;
}

// The window id xprop prints after "# " for a WINDOW property; "" for none.
std::string WindowProperty(const std::vector<std::string>& where) {
  std::vector<std::string> argv{"xprop"};
  argv.insert(argv.end(), where.begin(), where.end());
  argv.push_back("_NET_SUPPORTING_WM_CHECK");
  int status = 0;
  const std::string out = CaptureCommand(argv, &status);
  const auto hash = out.find("# 0x");
  if (status != 0 || hash == std::string::npos) return "";
  return out.substr(hash + 2, out.find_first_of(" \n,", hash + 2) - hash - 2);
}
// Maps a small window until openbox has taken it in (WM_STATE set). Openbox
// announces itself before it handles map requests, and a window mapped in
// between stays unmapped, so tests start only once this worked.
bool ManagesAProbeWindow() {
  Display* x = XOpenDisplay(nullptr);
  if (!x) return false;
  const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
  const Atom wm_state = XInternAtom(x, "WM_STATE", False);
  bool managed = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (int round = 0; !managed && std::chrono::steady_clock::now() < end; ++round) {
    if (round % 25 == 0) {  // ask again now and then: a request may have been missed
      XUnmapWindow(x, probe);
      XMapWindow(x, probe);
      XSync(x, False);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, probe, wm_state, 0, 2, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    managed = type != None;
  }
  XDestroyWindow(x, probe);
  XCloseDisplay(x);
  return managed;
}
}  // namespace

bool WindowManagerManages() {
  const std::string check = WindowProperty({"-root"});
  return !check.empty() && WindowProperty({"-id", check}) == check;
}

bool StartOpenbox() {
  if (openbox_pid > 0) return true;
  if (StartXvfb().empty()) return false;
  const char* argv[] = {"openbox", "--sm-disable", nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, "openbox", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  openbox_pid = pid;
  std::atexit(StopOpenbox);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < end) {
    if (WindowManagerManages()) return ManagesAProbeWindow();
    if (waitpid(pid, nullptr, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace z::test
