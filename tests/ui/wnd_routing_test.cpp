// How FrameworkWndProc and Wnd route messages: binding on creation, the
// default procedure before binding, subclassing, and the order of the
// destroy, final-message and command paths.
#include <gtest/gtest.h>

#include "platform/kernel/kernel.h"
#include "platform/desktop/menu_bar.h"
#include "platform/desktop/input_panel.h"
#include "platform/user/user.h"
#include "tests/ui/recorder.h"
#include "ui/help.h"
#include "ui/wnd.h"

namespace {
using z::test::Log;
using RecordingWnd = z::test::Recording<Wnd>;

// Windows of this class have FrameworkWndProc from their first message; those of the plain class
// get it only when an object is attached.
constexpr WCHAR kFrameworkClass[] = u"TestFrameworkClass";
constexpr WCHAR kPlainClass[] = u"TestPlainClass";

// A window procedure has no parameter for the fixture, so the current test's log is reached
// through this pointer. It is null between tests.
Log* plain_log = nullptr;

// The procedure of a window the framework does not own: it writes down what
// reaches it, standing for the platform's own processing.
LRESULT PlainProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Keeps to three messages, so the many others a window receives do not upset comparisons of the
  // whole log.
  if (plain_log && (message == WM_DESTROY || message == WM_COMMAND || message == WM_NOTIFY)) {
    plain_log->push_back("previous:" + std::to_string(message));
  }
  // A value that shows in a test that the answer came from here and not from the object.
  if (message == WM_NOTIFY) return 7;
  return DefWindowProcW(window, message, wparam, lparam);
}

// Registers both window classes once, then gives each test an empty log that the recording objects
// and PlainProc share, so the order between the two can be checked.
class WndRouting : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSW framework{};
    framework.lpfnWndProc = &FrameworkWndProc;
    framework.lpszClassName = kFrameworkClass;
    ASSERT_NE(RegisterClassW(&framework), 0);
    WNDCLASSW plain{};
    plain.lpfnWndProc = &PlainProc;
    plain.lpszClassName = kPlainClass;
    ASSERT_NE(RegisterClassW(&plain), 0);
  }
  void SetUp() override { plain_log = &log; }
  // Cleared before the fixture and its log are destroyed, so a late message cannot write to a dead
  // log.
  void TearDown() override { plain_log = nullptr; }

  // Makes a window with no framework object bound to it. The calling test has to destroy it.
  HWND Plain() { return CreateWindowExW(0, kPlainClass, u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr); }

  Log log;
};

TEST_F(WndRouting, CreationBindsObjectThenCallsOnCreateAndOnCreated) {
  RecordingWnd wnd(&log);
  RECT rect{10, 20, 110, 70};
  // The rectangle holds edges, not a size: 110 - 10 = 100 wide and 70 - 20 = 50 high, as checked
  // below.
  ASSERT_TRUE(wnd.Create(kFrameworkClass, WS_POPUP, &rect, nullptr, nullptr, 0));
  EXPECT_EQ(log, (Log{"OnCreate", "OnCreated"}));
  // The object's address in the window's user data is the binding through which later messages
  // find it.
  EXPECT_EQ(GetWindowLongW(wnd.Window(), GWL_USERDATA), reinterpret_cast<LONG_PTR>(&wnd));
  RECT bounds{};
  GetWindowRect(wnd.Window(), &bounds);
  EXPECT_EQ(bounds.right - bounds.left, 100);
  EXPECT_EQ(bounds.bottom - bounds.top, 50);
  DestroyWindow(wnd.Window());
}

TEST_F(WndRouting, RefusedCreationGivesNoWindowAndNoOnCreated) {
  RecordingWnd wnd(&log);
  // Makes OnCreate return -1, which refuses the window.
  wnd.create_result = -1;
  EXPECT_FALSE(wnd.Create(kFrameworkClass, WS_POPUP, nullptr, nullptr, nullptr, 0));
  // The refused window is destroyed as any other.
  EXPECT_EQ(log, (Log{"OnCreate", "OnDestroy", "OnFinalMessage"}));
}

TEST_F(WndRouting, MessagesWithoutObjectGoToThePlatformDefault) {
  // The window's own procedure is PlainProc, so a sent message would not reach FrameworkWndProc;
  // the test calls it directly and compares with the platform's default answer.
  HWND window = Plain();
  ASSERT_NE(window, nullptr);
  // No creation record, no dialog object: nothing is bound.
  EXPECT_EQ(FrameworkWndProc(window, WM_CREATE, 0, 0), DefWindowProcW(window, WM_CREATE, 0, 0));
  EXPECT_EQ(FrameworkWndProc(window, WM_INITDIALOG, 0, 0), DefWindowProcW(window, WM_INITDIALOG, 0, 0));
  EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), 0);
  EXPECT_EQ(FrameworkWndProc(window, WM_USER + 5, 1, 2), DefWindowProcW(window, WM_USER + 5, 1, 2));
  DestroyWindow(window);
}

TEST_F(WndRouting, DestroyRunsOnDestroyThenPlatformThenFinalMessage) {
  HWND window = Plain();
  RecordingWnd wnd(&log);
  ASSERT_TRUE(wnd.Attach(window));
  EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&FrameworkWndProc));
  // Removes the entry that attaching made, leaving the destroy sequence alone.
  log.clear();
  DestroyWindow(window);
  // 2 is WM_DESTROY as seen by PlainProc. The object hears of it first, the previous procedure
  // next, and the final message comes when both are done, so an object may delete itself there.
  EXPECT_EQ(log, (Log{"OnDestroy", "previous:2", "OnFinalMessage"}));
  EXPECT_EQ(wnd.Window(), window);  // the handle stays stored
}

TEST_F(WndRouting, DetachPutsThePreviousProcedureBack) {
  HWND window = Plain();
  // Read before Attach replaces it, to compare with what Detach restores.
  const LONG_PTR own_proc = GetWindowLongW(window, GWL_WNDPROC);
  RecordingWnd wnd(&log);
  ASSERT_TRUE(wnd.Attach(window));
  EXPECT_EQ(log, (Log{"OnCreate(attached)"}));
  ASSERT_TRUE(wnd.Detach());
  EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), own_proc);
  EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), 0);
  log.clear();
  SendMessageW(window, WM_COMMAND, 5, 0);
  // 273 is WM_COMMAND. The absence of an OnCommand entry shows that the object is out of the path.
  EXPECT_EQ(log, (Log{"previous:273"}));
  DestroyWindow(window);
  // The object was already detached, so there is nothing left to undo.
  EXPECT_FALSE(wnd.Detach());
}

TEST_F(WndRouting, AttachRefusesMissingWindowsAndDestroysOnRefusal) {
  RecordingWnd wnd(&log);
  EXPECT_FALSE(wnd.Attach(nullptr));
  EXPECT_FALSE(wnd.SubclassDlgItem(1, nullptr));
  HWND window = Plain();
  // Refusing an attached window destroys it, although the object did not create it, and the object
  // ends up without a handle. After an ordinary destroy the handle stays stored.
  wnd.create_result = -1;
  EXPECT_FALSE(wnd.Attach(window));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(wnd.Window(), nullptr);
}

TEST_F(WndRouting, CommandsNotificationsAndHelp) {
  HWND window = Plain();
  RecordingWnd wnd(&log);
  ASSERT_TRUE(wnd.Attach(window));
  log.clear();

  // A command the object does not take reaches the previous procedure.
  SendMessageW(window, WM_COMMAND, 5, 0);
  EXPECT_EQ(log, (Log{"OnCommand:5", "previous:273"}));
  log.clear();
  // A non-zero answer ends the routing: it becomes the message's result and PlainProc sees
  // nothing.
  wnd.command_result = 1;
  EXPECT_EQ(SendMessageW(window, WM_COMMAND, 6, 0), 1);
  EXPECT_EQ(log, (Log{"OnCommand:6"}));
  log.clear();

  // Help becomes the help command.
  EXPECT_EQ(SendMessageW(window, WM_HELP, 0, 0), 1);
  EXPECT_EQ(log, (Log{"OnCommand:" + std::to_string(IDM_HELP_COMMAND)}));
  log.clear();

  // The object declines at first, so the notification goes on to PlainProc, whose 7 comes back; 78
  // is WM_NOTIFY.
  NMHDR header{window, 1, 0};
  EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), 7);
  EXPECT_EQ(log, (Log{"OnNotify", "previous:78"}));
  log.clear();
  // Now the object takes it: 42 travels back through the result pointer and the previous procedure
  // is skipped.
  wnd.notify_handled = 1;
  wnd.notify_value = 42;
  EXPECT_EQ(SendMessageW(window, WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header)), 42);
  EXPECT_EQ(log, (Log{"OnNotify"}));
  DestroyWindow(window);
}

TEST_F(WndRouting, ModifyStyleReportsWhetherAnythingChanged) {
  RecordingWnd wnd(&log);
  ASSERT_TRUE(wnd.Create(kFrameworkClass, WS_POPUP, nullptr, nullptr, nullptr, 0));
  // WS_POPUP is already set, so adding it changes nothing and the answer is false, even though a
  // frame update was asked for.
  EXPECT_FALSE(wnd.ModifyStyle(GWL_STYLE, 0, WS_POPUP, SWP_FRAMECHANGED));
  EXPECT_TRUE(wnd.ModifyStyle(GWL_STYLE, 0, WS_TABSTOP, 0));
  EXPECT_TRUE(GetWindowLongW(wnd.Window(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(wnd.ModifyStyle(GWL_STYLE, WS_TABSTOP, 0, SWP_FRAMECHANGED));
  EXPECT_FALSE(GetWindowLongW(wnd.Window(), GWL_STYLE) & WS_TABSTOP);
  DestroyWindow(wnd.Window());
}

TEST_F(WndRouting, SettingChangeOfTheInputPanelReachesOnSipChange) {
  RecordingWnd wnd(&log);
  ASSERT_TRUE(wnd.Create(kFrameworkClass, WS_POPUP, nullptr, nullptr, nullptr, 0));
  log.clear();
  // 1 is not the input panel's setting, so the change is logged but OnSipChange is not called.
  EXPECT_EQ(SendMessageW(wnd.Window(), WM_SETTINGCHANGE, 1, 0), 1);
  EXPECT_EQ(log, (Log{"OnSettingChange:1"}));
  log.clear();
  EXPECT_EQ(SendMessageW(wnd.Window(), WM_SETTINGCHANGE, SPI_SETSIPINFO, 0), 1);
  EXPECT_EQ(log, (Log{"OnSettingChange:224", "OnSipChange"}));
  DestroyWindow(wnd.Window());
}

}  // namespace

namespace {

// Tool-bar resource 701: menu id, two buttons of seven WORDs each.
const WORD kToolBar[] = {701, 2, 0, 40001, 4, 0, 0, 0, 0xFFFF, 0, 40002, 4, 0, 0, 0, 0xFFFF};
const z::ResourceEntry kToolBarResources[] = {
    {nullptr, 10, nullptr, 701, reinterpret_cast<const BYTE*>(kToolBar), sizeof kToolBar},
};

TEST_F(WndRouting, MenuBarFromTheDefaultResourceLosesItsFirstButtonAndGoesWithTheWindow) {
  z::RegisterModuleResources(reinterpret_cast<const void*>(&PlainProc), kToolBarResources, 1);
  RecordingWnd wnd(&log);
  ASSERT_TRUE(wnd.Create(kFrameworkClass, WS_POPUP, nullptr, GetModuleHandleW(nullptr), nullptr, 0));
  // No tool-bar resource 999 is registered, and the failure must not prevent the second attempt
  // from succeeding.
  EXPECT_FALSE(wnd.CreateMenuBar(999, false));
  // Id 0 selects the default resource. It describes two buttons and true drops the first, so one
  // is left to count.
  ASSERT_TRUE(wnd.CreateMenuBar(0, true));
  // Kept in a local, because the object forgets its bar once the window is destroyed and the
  // handle is still needed to show that the bar went too.
  HWND bar = wnd.MenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 1);
  DestroyWindow(wnd.Window());
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(wnd.MenuBar(), nullptr);
}

}  // namespace

namespace {

TEST(Help, WithoutAnyHelpFileNothingStarts) {
  // A missing file name and an empty one are treated alike, with or without a topic.
  EXPECT_FALSE(LaunchHelp(nullptr, nullptr, u"CaptureScreen"));
  EXPECT_FALSE(LaunchHelp(nullptr, u"", nullptr));
  EXPECT_EQ(CurrentAppHelpFile(), nullptr);  // the capture tool has no application object
}

}  // namespace
