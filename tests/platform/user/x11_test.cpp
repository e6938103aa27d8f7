// Windows, dialogs and message boxes on a real X server (Xvfb), driven by
// xdotool as a user would; a second process for FindWindowW and
// SetForegroundWindow; screenshots of the sample dialogs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/platform/user/sample_dialogs.h"
#include "tests/platform/user/user_fixture.h"
#include "tests/support/test_support.h"

// The tests make windows in this process through the Win32-style calls and then look at them from
// outside: xdotool finds window ids and sends input, xprop reads properties, import reads pixels.
// This process must handle the events those tools cause, so the waits pump messages while they
// poll a condition, with RunDialog for dialogs and PumpUntil for other windows. The fixture picks
// the display driver once, and after each test destroys what is listed in windows_. The Recorder
// is one shared object, so tests that install its hook clear it before they end.
extern char** environ;

namespace z::test {
namespace {

std::string Number(long v) { return std::to_string(v); }

// Works in screen coordinates, which is what xdotool expects: edges at 300 and 400 give 350.
POINT CenterOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// --sync makes xdotool wait for the pointer to arrive before it clicks. The click only reaches the
// X server here; the window reacts once the caller pumps messages.
void ClickAt(POINT p) {
  RunCommand({"xdotool", "mousemove", "--sync", Number(p.x), Number(p.y), "click", "1"});
}

// The keys go to whatever window has the X input focus, so a test waits for its dialog to be ready
// first. Modifiers are joined with a plus, as in shift+Tab.
void PressKeys(const std::string& keys) { RunCommand({"xdotool", "key", keys}); }

// The PNG of a screen area, saved for a person to look at.
void Screenshot(HWND hwnd, const std::string& name) {
  // The result of mkdir is ignored because the folder exists from the second screenshot on.
  const std::string folder = std::string(ZERKO_BINARY_DIR) + "/screenshots";
  mkdir(folder.c_str(), 0755);
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Leaves a margin of 8 pixels on each side: a 100 x 100 window at (300, 300) gives
  // "116x116+292+292".
  const std::string crop = Number(r.right - r.left + 16) + "x" + Number(r.bottom - r.top + 16) + "+" +
                           Number(r.left - 8) + "+" + Number(r.top - 8);
  RunCommand({"import", "-window", "root", "-crop", crop, folder + "/" + name + ".png"});
}

// The colour of one screen pixel, read with the X server's own tools.
std::string PixelAt(int x, int y) {
  // A depth of 8 keeps the colour in the #RRGGBB form that the callers compare with.
  const std::string out = CaptureCommand(
      {"import", "-window", "root", "-crop", "1x1+" + Number(x) + "+" + Number(y), "-depth", "8", "txt:-"});
  // The text output opens with a header line that has a '#' of its own, so the search starts at
  // the pixel's "0,0:". From "0,0: (255,0,0) #FF0000 red" the seven characters "#FF0000" are
  // taken; without a pixel line the result is "".
  const auto hash = out.find('#', out.find("0,0:"));
  return hash == std::string::npos ? "" : out.substr(hash, 7);
}

// Collects the ids of clicked buttons in order. The dialog keeps only a pointer to this object, so
// it has to stay alive while clicks can still arrive.
struct Commands {
  std::vector<WORD> ids;
  static INT_PTR Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
      // lParam is the last argument of CreateDialogIndirectParamW. It comes only with this
      // message, so it is stored in the window for the later WM_COMMAND.
      SetWindowLongW(hwnd, DWL_USER, lParam);
      // TRUE lets the dialog manager choose the first focus, which the keyboard test relies on.
      return TRUE;
    }
    // BN_CLICKED is 0, and Enter and Escape arrive with the same code, so key presses land in the
    // same list as mouse clicks.
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      reinterpret_cast<Commands*>(GetWindowLongW(hwnd, DWL_USER))->ids.push_back(LOWORD(wParam));
      return TRUE;
    }
    return FALSE;
  }
};

class X11Windows : public ::testing::Test {
 protected:
  // Runs once for all tests of the fixture. The server has to be up before the x11 driver is
  // chosen.
  static void SetUpTestSuite() {
    ASSERT_FALSE(StartXvfb(1024, 768).empty());
    ASSERT_TRUE(z::display::UseDriver("x11"));
    RegisterRecorderClass();
  }
  void SetUp() override { Recorder::Get().log.clear(); }
  // Windows a test has already destroyed, and null handles from a failed creation, are skipped by
  // IsWindow. The final Pump handles messages the destruction leaves behind, before the next test.
  void TearDown() override {
    for (HWND hwnd : windows_) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    Pump();
  }
  // The dialog is modeless: this returns at once, and nothing in it moves until the caller runs
  // RunDialog.
  HWND Dialog(const DialogTemplateBuilder& t, Commands* commands) {
    HWND hwnd = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, &Commands::Proc,
                                           reinterpret_cast<LPARAM>(commands));
    windows_.push_back(hwnd);
    return hwnd;
  }
  // Runs the dialog's loop until the condition holds.
  static bool RunDialog(HWND dialog, const std::function<bool()>& done, DWORD ms = 5000) {
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
      // Unsigned subtraction stays right when the tick counter wraps: a start of 0xFFFFFFF0 and a
      // current value of 0x10 give 32 ms.
      if (GetTickCount() - start > ms) return false;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Tab, Enter and Escape are turned into dialog actions here. A message taken this way must
        // not be dispatched a second time.
        if (!IsDialogMessageW(dialog, &msg)) {
          TranslateMessage(&msg);
          DispatchMessageW(&msg);
        }
      }
      // Gives up the processor briefly, so the loop does not spin while other processes work.
      Sleep(2);
    }
    return true;
  }
  // The X window id of the top-level window with this title, "" when none.
  static std::string XWindowNamed(const std::string& title) {
    // The name is a regular expression. The anchors keep "Owner" from also matching "Owner
    // window".
    const std::string ids = CaptureCommand({"xdotool", "search", "--name", "^" + title + "$"});
    // xdotool prints one id per line and the first is taken. With no newline the whole text is
    // returned, so no match stays "".
    return ids.substr(0, ids.find('\n'));
  }

  std::vector<HWND> windows_;
};

TEST_F(X11Windows, ATemplateDialogShowsCentredWithItsPropertiesAndAClickGivesItsCommand) {
  Commands commands;
  HWND dialog = Dialog(CaptureLikeDialog(), &commands);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(RunDialog(dialog, [] { return !XWindowNamed("Dediruz Er!").empty(); }));
  const std::string id = XWindowNamed("Dediruz Er!");
  const std::string props = CaptureCommand({"xprop", "-id", id});
  EXPECT_NE(props.find("_ZERKO_WINDOW_CLASS(UTF8_STRING) = \"#32770\""), std::string::npos) << props;
  EXPECT_NE(props.find("WM_CLASS(STRING) = "), std::string::npos);
  EXPECT_NE(props.find("_NET_WM_WINDOW_TYPE_UTILITY"), std::string::npos);
  EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Dediruz Er!\""), std::string::npos);
  RECT r{};
  GetWindowRect(dialog, &r);
  // The screen is 1024 x 768, so its centre is (512, 384); two pixels are allowed for rounding.
  EXPECT_NEAR((r.left + r.right) / 2, 512, 2);
  EXPECT_NEAR((r.top + r.bottom) / 2, 384, 2);
  // The condition never holds, so this simply runs the loop for 300 ms and the result is ignored.
  RunDialog(dialog, [] { return false; }, 300);  // let it paint
  Screenshot(dialog, "capture_dialog");
  ClickAt(CenterOf(GetDlgItem(dialog, 21305)));
  ASSERT_TRUE(RunDialog(dialog, [&] { return !commands.ids.empty(); }));
  EXPECT_EQ(commands.ids.front(), 21305);
}

TEST_F(X11Windows, TopmostAndOwnedWindowsTellTheHost) {
  HWND owner = CreateWindowExW(0, kRecorderClass, u"Owner window", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
  HWND owned = CreateWindowExW(WS_EX_TOPMOST, kRecorderClass, u"Owned window", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50,
                               owner, nullptr, nullptr, nullptr);
  // The owned window is listed before its owner because destroying an owner destroys its owned
  // windows too.
  windows_.push_back(owned);
  windows_.push_back(owner);
  ASSERT_TRUE(PumpUntil([] { return !XWindowNamed("Owned window").empty(); }));
  const std::string props = CaptureCommand({"xprop", "-id", XWindowNamed("Owned window")});
  EXPECT_NE(props.find("_NET_WM_STATE_ABOVE"), std::string::npos) << props;
  // Only the presence of an owner is checked, not which window id it names.
  EXPECT_NE(props.find("WM_TRANSIENT_FOR(WINDOW): window id #"), std::string::npos) << props;
  EXPECT_NE(props.find("_NET_WM_PID(CARDINAL) = " + Number(getpid())), std::string::npos) << props;
  // The zeros are ignored because of the two flags; only the topmost state changes.
  SetWindowPos(owned, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Nothing is pumped after SetWindowPos, so the change must have reached the X server by the time
  // that call returns.
  const std::string after = CaptureCommand({"xprop", "-id", XWindowNamed("Owned window")});
  EXPECT_EQ(after.find("_NET_WM_STATE_ABOVE"), std::string::npos) << after;
}

// An icon of 32-bit pixels (0xAARRGGBB), one row.
HICON RowIcon(std::vector<DWORD> pixels) {
  const int width = static_cast<int>(pixels.size());
  HBITMAP color = CreateBitmap(width, 1, 1, 32, pixels.data());
  HBITMAP mask = CreateBitmap(width, 1, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  // CreateIconIndirect makes its own copies of the bitmaps, so both can go at once. The icon
  // itself belongs to the caller.
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

// _NET_WM_ICON as hexadecimal items, "" when the window has none.
std::string NetWmIcon(const std::string& window) {
  // The format asks for 32-bit items in hexadecimal and "$0+" prints every item, separated by
  // commas.
  const std::string out =
      CaptureCommand({"xprop", "-notype", "-id", window, "-f", "_NET_WM_ICON", "32x", "=$0+", "_NET_WM_ICON"});
  // "_NET_WM_ICON=" is 13 characters long. For a missing property xprop prints a different text
  // without the '=', which gives "".
  return out.rfind("_NET_WM_ICON=", 0) == 0 ? out.substr(13, out.find('\n') - 13) : "";
}

// The host shows the class's icon from the start and the icons given with
// WM_SETICON (the big one first) once they are set; a program without an
// icon of its own gives windows without one none.
TEST_F(X11Windows, WindowIconsReachTheHost) {
  HICON classIcon = RowIcon({0xFF102030, 0x80405060});
  WNDCLASSW wc{};
  wc.lpfnWndProc = &DefWindowProcW;
  wc.hIcon = classIcon;
  wc.lpszClassName = u"with icon";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND withIcon = CreateWindowExW(0, u"with icon", u"Class icon", WS_POPUP | WS_VISIBLE, 10, 10, 60, 60, nullptr,
                                  nullptr, nullptr, nullptr);
  HWND without = CreateWindowExW(0, kRecorderClass, u"No icon", WS_POPUP | WS_VISIBLE, 80, 10, 60, 60, nullptr, nullptr,
                                 nullptr, nullptr);
  windows_ = {withIcon, without};
  ASSERT_TRUE(PumpUntil([] { return !XWindowNamed("Class icon").empty() && !XWindowNamed("No icon").empty(); }));
  // Each image is its width, its height and then its pixels, so this is 2 x 1 followed by two
  // colours with their alpha kept.
  EXPECT_EQ(NetWmIcon(XWindowNamed("Class icon")), "0x2, 0x1, 0xff102030, 0x80405060");
  EXPECT_EQ(NetWmIcon(XWindowNamed("No icon")), "");

  HICON big = RowIcon({0xFFAABBCC, 0xFF000001, 0x00000000});
  HICON small = RowIcon({0xFF00FF00});
  SendMessageW(without, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  EXPECT_EQ(NetWmIcon(XWindowNamed("No icon")), "0x1, 0x1, 0xff00ff00");
  SendMessageW(without, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  // The 3 x 1 big icon now comes first although it was set second, and the 1 x 1 small one follows
  // it.
  EXPECT_EQ(NetWmIcon(XWindowNamed("No icon")), "0x3, 0x1, 0xffaabbcc, 0xff000001, 0x0, 0x1, 0x1, 0xff00ff00");
  // The windows go first: a class cannot be unregistered while it has windows, and the icons are
  // in use until then.
  for (HWND hwnd : windows_) DestroyWindow(hwnd);
  UnregisterClassW(u"with icon", nullptr);
  for (HICON icon : {classIcon, big, small}) DestroyIcon(icon);
}

TEST_F(X11Windows, TabEnterAndEscapeBehaveAsInADialog) {
  Commands commands;
  HWND dialog = Dialog(CaptureLikeDialog(), &commands);
  ASSERT_TRUE(RunDialog(dialog, [&] { return GetFocus() == GetDlgItem(dialog, 1); }));
  ASSERT_TRUE(RunDialog(dialog, [] { return !XWindowNamed("Dediruz Er!").empty(); }));
  RunDialog(dialog, [] { return false; }, 200);
  PressKeys("Tab");
  ASSERT_TRUE(RunDialog(dialog, [&] { return GetFocus() == GetDlgItem(dialog, 21305); }));
  PressKeys("shift+Tab");
  ASSERT_TRUE(RunDialog(dialog, [&] { return GetFocus() == GetDlgItem(dialog, 1); }));
  // Two steps from control 1: first to 21305, then to 21370.
  PressKeys("Tab");
  PressKeys("Tab");
  ASSERT_TRUE(RunDialog(dialog, [&] { return GetFocus() == GetDlgItem(dialog, 21370); }));
  PressKeys("Return");  // the focus is on the check box: the default push button answers
  ASSERT_TRUE(RunDialog(dialog, [&] { return commands.ids.size() == 1; }));
  EXPECT_EQ(commands.ids[0], 1);
  // The dialog is still open because Commands::Proc only records the command and does not end the
  // dialog.
  PressKeys("Escape");
  ASSERT_TRUE(RunDialog(dialog, [&] { return commands.ids.size() == 2; }));
  EXPECT_EQ(commands.ids[1], IDCANCEL);
}

TEST_F(X11Windows, AMessageBoxAnswersTheButtonClicked) {
  HWND owner = CreateWindowExW(0, kRecorderClass, u"Owner", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  windows_.push_back(owner);
  // Static because a timer callback is a plain function pointer and its lambda cannot capture. It
  // is reset below for repeated runs in one process.
  static bool shot = false;
  shot = false;
  // MessageBoxW does not return until it is answered, so the answer comes from a timer that fires
  // inside its message loop. Ticks before the box is visible do nothing.
  SetTimer(owner, 1, 300, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowW(u"#32770", u"Question");
    if (!box || !IsWindowVisible(box)) return;
    // Stopped before the slower steps below, so that a later tick does not click again.
    KillTimer(hwnd, 1);
    EXPECT_FALSE(IsWindowEnabled(hwnd));  // the owner waits
    if (!shot) Screenshot(box, "message_box_question");
    shot = true;
    ClickAt(CenterOf(GetDlgItem(box, IDYES)));
  });
  EXPECT_EQ(MessageBoxW(owner, u"Captured screen was saved successfully.", u"Question", MB_YESNO | MB_ICONQUESTION),
            IDYES);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(FindWindowW(u"#32770", u"Question"), nullptr);

  SetTimer(owner, 2, 300, [](HWND hwnd, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowW(u"#32770", u"Failure");
    if (!box || !IsWindowVisible(box)) return;
    KillTimer(hwnd, 2);
    Screenshot(box, "message_box_error");
    PressKeys("Return");
  });
  EXPECT_EQ(MessageBoxW(owner, u"The picture could not be saved.", u"Failure", MB_OK | MB_ICONERROR), IDOK);
}

TEST_F(X11Windows, ASaveAsShapedDialogShowsItsControls) {
  Commands commands;
  HWND dialog = Dialog(SaveAsLikeDialog(), &commands);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(RunDialog(dialog, [] { return !XWindowNamed("Save Picture As").empty(); }));
  RunDialog(dialog, [] { return false; }, 300);
  Screenshot(dialog, "save_as_dialog");
}

// A visible 100 x 100 pop-up at (300, 300) painted all in one colour.
HWND ShowSolidSquare(const char16_t* title, COLORREF colour) {
  HWND hwnd = CreateWindowExW(0, kRecorderClass, title, WS_POPUP | WS_VISIBLE, 300, 300, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  // Installed after the window is created, yet in time for the WM_PAINT that a later pump
  // delivers. Messages other than WM_PAINT are answered with false and left alone.
  Recorder::Get().hook = [colour](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* result) {
    if (msg != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 100, 100};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // BeginPaint and EndPaint must both be called, since they mark the area as painted; otherwise
    // WM_PAINT would keep coming.
    EndPaint(h, &ps);
    *result = 0;
    return true;
  };
  return hwnd;
}

TEST_F(X11Windows, ADestroyedWindowIsOffTheScreenAtOnce) {
  HWND hwnd = ShowSolidSquare(u"Red", RGB(255, 0, 0));
  windows_.push_back(hwnd);
  ASSERT_TRUE(PumpUntil([] { return PixelAt(350, 350) == "#FF0000"; }));
  DestroyWindow(hwnd);
  Recorder::Get().hook = nullptr;
  // No messages are pumped after DestroyWindow, so the pixel must already have changed when it
  // returns.
  EXPECT_NE(PixelAt(350, 350), "#FF0000");
}

// Hiding lets go of what the window's pixels were shown through; shown
// again, it is painted and shown as before.
TEST_F(X11Windows, AHiddenWindowIsOffTheScreenAtOnceAndShowsAgain) {
  HWND hwnd = ShowSolidSquare(u"Green", RGB(0, 255, 0));
  windows_.push_back(hwnd);
  // The second round waits for green again, which proves that the window was repainted after being
  // hidden.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(PumpUntil([] { return PixelAt(350, 350) == "#00FF00"; })) << round;
    ShowWindow(hwnd, SW_HIDE);
    EXPECT_NE(PixelAt(350, 350), "#00FF00") << round;
    ShowWindow(hwnd, SW_SHOW);
  }
  Recorder::Get().hook = nullptr;
}

// A second process, started with its output on a pipe.
class Helper {
 public:
  explicit Helper(const std::string& cls) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, and the child drops the read
    // end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* argv[] = {ZERKO_WINDOW_HELPER, cls.c_str(), nullptr};
    // posix_spawn returns an error number instead of setting errno. A pid_ of -1 tells the
    // destructor there is no child to stop.
    if (posix_spawn(&pid_, ZERKO_WINDOW_HELPER, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a child that dies early gives end of file in Ready
    // instead of a long wait.
    close(fds[1]);
    out_ = fds[0];
  }
  ~Helper() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Collects the ended child, so it does not stay behind as a zombie.
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // Reads byte by byte up to the newline, waiting at most 10 seconds for each byte. A time-out,
  // end of file or any other first line gives false.
  bool Ready() {
    std::string line;
    pollfd p{out_, POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line == "ready";
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST_F(X11Windows, WindowsOfAnotherProcessAreFoundShownAndBroughtForward) {
  Helper helper("ZERKO_HELPER_CLASS");
  ASSERT_TRUE(helper.Ready());
  HWND other = FindWindowW(u"ZERKO_HELPER_CLASS", nullptr);
  ASSERT_TRUE(other);
  EXPECT_TRUE(IsWindow(other));
  EXPECT_TRUE(IsWindowVisible(other));
  DWORD pid = 0;
  GetWindowThreadProcessId(other, &pid);
  EXPECT_EQ(pid, static_cast<DWORD>(helper.pid()));
  WCHAR title[32];
  GetWindowTextW(other, title, 32);
  EXPECT_EQ(std::u16string(title), u"Helper");
  EXPECT_EQ(FindWindowW(nullptr, u"Helper"), other);

  // One of ours covers it and takes the focus; then the other comes forward.
  HWND ours = CreateWindowExW(0, kRecorderClass, u"Ours", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                              nullptr, nullptr);
  windows_.push_back(ours);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == ours; }));
  ASSERT_TRUE(PumpUntil([] { return PixelAt(100, 100) == "#FFFFFF"; }));  // ours, painted, on top
  EXPECT_TRUE(SetForegroundWindow(other));
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other; }));
  EXPECT_TRUE(PumpUntil([] { return PixelAt(100, 100) == "#0054E3"; }));  // the helper's blue, raised above
  ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() == nullptr; }));  // ours knows it lost the activation

  // ShowWindow returns whether the window was visible before: true for this hide, false for the
  // show below. The other process carries it out, hence the waits.
  EXPECT_TRUE(ShowWindow(other, SW_HIDE));
  ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(other); }));
  EXPECT_FALSE(ShowWindow(other, SW_SHOW));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(other) == TRUE; }));
}

TEST_F(X11Windows, ForeignApplicationsAreFoundByTheirWindowClass) {
  pid_t pid = -1;
  const char* argv[] = {"xclock", nullptr};
  ASSERT_EQ(posix_spawnp(&pid, "xclock", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  HWND clock = nullptr;
  // The result is not asserted here, so that xclock is still stopped and collected below when its
  // window never appears.
  PumpUntil([&] { return (clock = FindWindowW(u"XClock", nullptr)) != nullptr; }, 10000);
  EXPECT_TRUE(clock);
  EXPECT_TRUE(IsWindow(clock));
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  PumpUntil([&] { return !IsWindow(clock); });
  EXPECT_FALSE(IsWindow(clock));
}

TEST_F(X11Windows, TheWaitCursorCanBeShownAndTakenBack) {
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  ASSERT_TRUE(wait);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(GetCursor(), wait);
  SetCursor(before);
  // The cursor before the test was the arrow, and loading a system cursor again gives the same
  // shared handle.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace
}  // namespace z::test
