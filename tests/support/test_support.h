// Shared helpers of the test programs.
#pragma once

#include <string>
#include <vector>

namespace z::test {

// The temporary folder that test_main made HOME and every XDG folder point into.
const std::string& TempRoot();

// A fresh empty folder below TempRoot().
std::string MakeTempDir(const std::string& prefix = "t");

// How text is rendered: the desktop settings a test runs under.
struct FontSettings {
  bool antialias = true;  // as on every Linux desktop
  int hintStyle = 1;      // FC_HINT_SLIGHT
};
// Pins fontconfig's rendering settings for this process and the programs it
// starts (every test program starts with the defaults above); fonts realized
// after the call follow them.
void PinFontSettings(const FontSettings& settings = {});

// Starts one Xvfb for this test process (once; later calls return the same
// display) on a free display number and sets DISPLAY. Returns ":N", or an
// empty string when Xvfb cannot start (the test should then fail).
std::string StartXvfb(int width = 1280, int height = 1024, int depth = 24);

// The path of a fixture of the repository's test data (tests/data); when it
// is missing the running test fails with a message naming it.
std::string Fixture(const std::string& path);

// Starts openbox on that display (starting Xvfb first when needed, once per
// process) and waits until it manages windows: the root's
// _NET_SUPPORTING_WM_CHECK names a window that names itself, and a probe
// window it maps gets framed. False when it cannot run. It is stopped when
// the process ends.
bool StartOpenbox();
// True while a window manager announces itself on the display.
bool WindowManagerManages();

// Runs a command given as an argument vector, waits, returns its exit status
// (-1 when it could not be started). Output is not captured.
int RunCommand(const std::vector<std::string>& argv);

// Runs a command and returns what it printed on standard output; what it
// printed on standard error goes to *error_output when given.
std::string CaptureCommand(const std::vector<std::string>& argv, int* status = nullptr,
                           std::string* error_output = nullptr);

}  // namespace z::test
