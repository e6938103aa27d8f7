// Finding top-level windows by title and by process: our own and another
// program's (an xterm started by the test on Xvfb).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/window_search.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

LRESULT PlainProc(HWND window, UINT message, WPARAM first, LPARAM second) {
  return DefWindowProcW(window, message, first, second);
}

class WindowSearch : public ::testing::Test {
 protected:
  // Runs once for all the tests below: the display has to be up before windows are made, and the
  // class needs registering only once.
  static void SetUpTestSuite() {
    ASSERT_FALSE(z::test::StartXvfb(640, 480).empty());
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = u"WindowSearchTest";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
  }
  void TearDown() override {
    for (HWND window : windows_) DestroyWindow(window);
    // The check matters: kill with -1 would signal every process this user may signal.
    if (terminal_ > 0) {
      kill(terminal_, SIGTERM);
      // Collects the exit status, so that no zombie stays behind.
      waitpid(terminal_, nullptr, 0);
    }
  }

  // Every window made here is remembered, so TearDown destroys it even when an assertion ends the
  // test early.
  HWND Make(LPCWSTR title, DWORD style, HWND parent = nullptr, DWORD exStyle = 0) {
    HWND window = CreateWindowExW(exStyle, u"WindowSearchTest", title, style, 10, 10, 80, 60, parent, nullptr,
                                  nullptr, nullptr);
    windows_.push_back(window);
    return window;
  }

  pid_t StartTerminal(const char* title) {
    // The sleep keeps the terminal open long enough for the search and closes it after a minute if
    // nobody stops it.
    const char* argv[] = {"xterm", "-T", title, "-geometry", "20x5", "-e", "sleep", "60", nullptr};
    const std::string xterm = "/usr/bin/xterm";
    if (posix_spawn(&terminal_, xterm.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      // The pid is not specified after a failed start, so it goes back to the value TearDown
      // ignores.
      terminal_ = -1;
    }
    return terminal_;
  }

  std::vector<HWND> windows_;
  pid_t terminal_ = -1;
};

TEST_F(WindowSearch, OwnWindowsByTitleWithoutRegardToCase) {
  HWND shown = Make(u"Picture Viewer", WS_POPUP | WS_VISIBLE);
  // Each of the next three windows lacks one thing the search asks for: being visible, having a
  // title, being top-level.
  Make(u"Hidden Viewer", WS_POPUP);
  Make(u"", WS_POPUP | WS_VISIBLE);
  Make(u"Child Viewer", WS_CHILD | WS_VISIBLE, shown);
  EXPECT_EQ(FindTopWindowByTitle(u"picture VIEWER"), shown);
  EXPECT_EQ(FindTopWindowByTitle(u"Hidden Viewer"), nullptr);
  EXPECT_EQ(FindTopWindowByTitle(u"Child Viewer"), nullptr);
  EXPECT_EQ(FindTopWindowByTitle(u""), nullptr);
  EXPECT_EQ(FindTopWindowByTitle(nullptr), nullptr);
}

TEST_F(WindowSearch, ProcessWindowIsVisibleEnabledAndActivatable) {
  Make(u"No activate", WS_POPUP | WS_VISIBLE, nullptr, 0x8000000);
  HWND disabled = Make(u"Disabled", WS_POPUP | WS_VISIBLE | WS_DISABLED);
  ASSERT_TRUE(disabled);
  // Two windows exist by now and neither qualifies. Process id 0 stands for the calling process,
  // as the two checks at the end give the same window.
  EXPECT_EQ(FindProcessWindow(0), nullptr);
  HWND usable = Make(u"Usable", WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(FindProcessWindow(0), usable);
  EXPECT_EQ(FindProcessWindow(GetCurrentProcessId()), usable);
}

TEST_F(WindowSearch, AnotherProgramsWindowByTitleAndProcess) {
  ASSERT_GT(StartTerminal("Zerko Search Term"), 0);
  HWND found = nullptr;
  // The terminal needs time to show its window, so the search is repeated for up to 1000 * 10 ms,
  // about 10 s.
  for (int i = 0; i < 1000 && !found; ++i) {
    found = FindTopWindowByTitle(u"zerko search term");
    if (!found) Sleep(10);
  }
  ASSERT_NE(found, nullptr);
  DWORD owner = 0;
  GetWindowThreadProcessId(found, &owner);
  // For a window of another program the owner is the pid that posix_spawn returned.
  EXPECT_EQ(owner, static_cast<DWORD>(terminal_));
  EXPECT_EQ(FindProcessWindow(static_cast<DWORD>(terminal_)), found);
}

TEST_F(WindowSearch, SipButtonFollowsTheShell) {
  HWND window = Make(u"Full screen", WS_POPUP | WS_VISIBLE);
  EXPECT_TRUE(ShowSipButton(window, TRUE));
  EXPECT_TRUE(ShowSipButton(window, FALSE));
  EXPECT_FALSE(ShowSipButton(nullptr, TRUE));
}

}  // namespace
