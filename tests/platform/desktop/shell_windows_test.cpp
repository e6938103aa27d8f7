// The handheld shell's window helpers in the headless window manager.
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/desktop/desktop.h"
#include "platform/user/user.h"

namespace {

// Runs the shell's dialog, full-screen, input-panel and menu-bar calls on a live popup window and
// checks their results, the window geometry and the button messages. The fixture gives each test a
// new owner window, whose procedure appends the wParam of each WM_COMMAND to this list, so a tap
// on a bar button can be read back as a command. The tests share the list, so SetUp empties it
// before creating the window.
std::vector<WPARAM> commands;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commands.push_back(wParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ShellWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    // The class stays registered after a test's window is gone, and registering the name again
    // would fail, so a later SetUp in the same process skips this.
    if (!GetClassInfoW(nullptr, u"ShellTestOwner", &wc)) {
      wc.lpfnWndProc = &OwnerProc;
      wc.lpszClassName = u"ShellTestOwner";
      ASSERT_NE(RegisterClassW(&wc), 0);
    }
    commands.clear();
    owner_ = CreateWindowExW(0, u"ShellTestOwner", u"Owner", WS_POPUP | WS_VISIBLE, 30, 40, 240, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { DestroyWindow(owner_); }

  HWND owner_ = nullptr;
};

TEST_F(ShellWindows, InitDialogRecordsTheFlagsAndSizesFullScreenDialogs) {
  SHINITDLGINFO info{SHIDIM_FLAGS, owner_, SHIDIF_DONEBUTTON};
  ASSERT_TRUE(SHInitDialog(&info));
  EXPECT_EQ(z::ShellDialogFlags(owner_), SHIDIF_DONEBUTTON);
  RECT r;
  GetWindowRect(owner_, &r);
  EXPECT_EQ(r.left, 30);  // not moved

  info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
  ASSERT_TRUE(SHInitDialog(&info));
  SIPINFO sip{};
  sip.cbSize = sizeof sip;
  ASSERT_TRUE(SipGetInfo(&sip));
  GetWindowRect(owner_, &r);
  EXPECT_EQ(r.left, sip.rcVisibleDesktop.left);
  EXPECT_EQ(r.top, sip.rcVisibleDesktop.top);
  EXPECT_EQ(r.right, sip.rcVisibleDesktop.right);
  EXPECT_EQ(r.bottom, sip.rcVisibleDesktop.bottom);

  // The window is valid, but without SHIDIM_FLAGS in the mask the call is refused.
  SHINITDLGINFO bad{0, owner_, SHIDIF_SIZEDLG};
  EXPECT_FALSE(SHInitDialog(&bad));
  // A destroyed window leaves a handle that is not null but stale: the call must fail and record
  // no flags for it.
  HWND gone = CreateWindowExW(0, u"ShellTestOwner", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  SHINITDLGINFO dead{SHIDIM_FLAGS, gone, SHIDIF_SIZEDLG};
  EXPECT_FALSE(SHInitDialog(&dead));
  EXPECT_EQ(z::ShellDialogFlags(gone), 0u);
}

TEST_F(ShellWindows, FullScreenAndPanelRequestsNeedAWindow) {
  EXPECT_TRUE(SHFullScreen(owner_, SHFS_HIDESIPBUTTON));
  EXPECT_TRUE(SHFullScreen(owner_, SHFS_SHOWSIPBUTTON | SHFS_HIDETASKBAR));
  // Showing and hiding the same button contradict each other, unlike the pair above, which
  // concerns two different things.
  EXPECT_FALSE(SHFullScreen(owner_, SHFS_SHOWSIPBUTTON | SHFS_HIDESIPBUTTON));
  EXPECT_FALSE(SHFullScreen(nullptr, SHFS_HIDESIPBUTTON));
  EXPECT_TRUE(SHSipPreference(owner_, SIP_FORCEDOWN));
  EXPECT_TRUE(SHSipPreference(owner_, SIP_DOWN));
  EXPECT_FALSE(SHSipPreference(owner_, SIP_UP));
  EXPECT_FALSE(SHSipPreference(nullptr, SIP_FORCEDOWN));
}

TEST_F(ShellWindows, MenuBarShowsTheResourcesButtonsAlongTheBottom) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner_;
  info.nToolBarId = 701;
  info.hInstRes = GetModuleHandleW(nullptr);
  ASSERT_TRUE(SHCreateMenuBar(&info));
  HWND bar = info.hwndMB;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(GetParent(bar), owner_);
  RECT owner, r;
  GetClientRect(owner_, &owner);
  GetWindowRect(bar, &r);
  // The RECT is passed as two points, so both corners move from screen to client coordinates and
  // compare directly with the owner's client rectangle.
  MapWindowPoints(nullptr, owner_, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.bottom, owner.bottom);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, owner.right);
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
  UpdateWindow(bar);

  // The right half is the second button.
  const LPARAM right = MAKELPARAM(static_cast<WORD>(owner.right - 10), 5);
  // The borderless owner is 240 wide, so the tap lands at x = 230, well past the middle at 120.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, right);
  SendMessageW(bar, WM_LBUTTONUP, 0, right);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(LOWORD(commands[0]), 101);

  // The default bar loses its first button this way.
  EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 1);
  EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, 5, 0));
  // Command 101 again, now from x = 5, shows that the former second button survived and moved into
  // the left end.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(LOWORD(commands[1]), 101);
  DestroyWindow(bar);
}

TEST_F(ShellWindows, MenuBarNeedsItsResourceUnlessEmpty) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = owner_;
  info.nToolBarId = 9999;
  info.hInstRes = GetModuleHandleW(nullptr);
  EXPECT_FALSE(SHCreateMenuBar(&info));
  // The id 9999 is still missing; the flag alone turns the failure into a bar with no buttons.
  info.dwFlags = SHCMBF_EMPTYBAR;
  ASSERT_TRUE(SHCreateMenuBar(&info));
  EXPECT_EQ(SendMessageW(info.hwndMB, TB_BUTTONCOUNT, 0, 0), 0);
  // Only the size differs from the call that just succeeded, so even an empty bar needs the right
  // cbSize.
  info.cbSize = 36;
  EXPECT_FALSE(SHCreateMenuBar(&info));
}

}  // namespace
