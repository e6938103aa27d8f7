// The controls on a real X server (Xvfb), worked with xdotool the way a user
// works them; also leaves a picture of the dialog in screenshots/.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"
#include "tests/platform/user/controls/sample_dialog.h"
#include "tests/platform/user/controls/screen_picture.h"
#include "tests/support/test_support.h"

namespace {

// Input comes from xdotool, a separate process, by way of the X server, so its effect shows only
// after messages have been handled. The tests therefore follow each action with PumpUntil and
// check the state inside its condition. SetUp starts the server before creating the dialog, then
// brings the dialog to the front so that keystrokes reach it.
class OnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(z::test::StartXvfb(1024, 768).empty());
    dialog_ = z::test::CreateSampleDialog();
    ASSERT_NE(dialog_, nullptr);
    SetForegroundWindow(dialog_);
    Settle();
  }
  void TearDown() override {
    // The dialog is null when SetUp stopped early. The Pump afterwards handles messages the
    // destruction left behind, so the next test does not meet them.
    if (dialog_) DestroyWindow(dialog_);
    Pump();
  }

  static void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The dialog gets the first look at each message for its keyboard navigation. What it has
      // handled must not be dispatched again, or the control would see the key twice.
      if (!IsDialogMessageW(GetAncestorDialog(msg.hwnd), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
  }
  // Climbs from a control through its parents to the first window without WS_CHILD. A message for
  // no window gives null.
  static HWND GetAncestorDialog(HWND hwnd) {
    while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
    return hwnd;
  }
  // Handles messages until the condition holds (true) or 5 s pass (false).
  static bool PumpUntil(const std::function<bool()>& done) {
    // The steady clock keeps the time limit right even if the system time is changed. The
    // condition is tested after each Pump and at least 10 ms apart, so it should be cheap and may
    // be called many times.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Lets the window be mapped and painted.
  static void Settle() {
    // There is no condition to wait for here, so the full 400 ms pass with messages handled
    // throughout.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < until) {
      Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  // Screen coordinates of a point of a window's client area.
  static POINT OnScreenAt(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  // The rectangle must be in client coordinates of the same window; the result is in screen
  // coordinates, as xdotool needs.
  static POINT CenterOf(HWND hwnd, const RECT& r) {
    return OnScreenAt(hwnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Runs xdotool with the arguments and waits for it; its exit status.
  static int Xdo(const std::vector<std::string>& args) {
    std::vector<std::string> words{"xdotool"};
    words.insert(words.end(), args.begin(), args.end());
    return z::test::RunCommand(words);
  }
  // A failed assertion here leaves only this helper, so the calling test carries on and fails at
  // its next wait.
  static void ClickAt(POINT p) {
    ASSERT_EQ(Xdo({"mousemove", std::to_string(p.x), std::to_string(p.y), "click", "1"}), 0);
  }
  static std::u16string Text(HWND hwnd) {
    WCHAR buffer[256];
    const int n = GetWindowTextW(hwnd, buffer, 256);
    return std::u16string(buffer, static_cast<size_t>(n > 0 ? n : 0));
  }
  // Searches the whole record since the dialog was created, in no particular order. Messages sent
  // while the dialog was being filled count as well.
  static bool Received(UINT message, int id, int code) {
    for (const auto& e : z::test::SampleDialogEvents()) {
      if (e.message == message && e.id == id && e.code == code) return true;
    }
    return false;
  }

  HWND dialog_ = nullptr;
};

TEST_F(OnScreen, TypingFillsTheNameBox) {
  HWND name = Item(221);
  SetFocus(name);
  // Selects the whole of "Screen001", so the first typed character replaces it and the rest
  // follow.
  SendMessageW(name, EM_SETSEL, 0, -1);
  ASSERT_EQ(Xdo({"type", "--delay", "20", "Capture 7"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return Text(name) == u"Capture 7"; })) << z::Utf8FromWide(Text(name));
  EXPECT_TRUE(Received(WM_COMMAND, 221, EN_CHANGE));
  // One Backspace takes only the 7, so the expected text ends in a space.
  ASSERT_EQ(Xdo({"key", "BackSpace"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return Text(name) == u"Capture "; }));
}

// The first click opens the list and the second picks row 1. Filling the dialog selected row 0, so
// a selection of 1 can only come from the click. Choosing a row must also close the list, which is
// waited for separately.
TEST_F(OnScreen, ClickingTheTypeListChangesTheSelection) {
  HWND types = Item(223);
  RECT field;
  GetClientRect(types, &field);
  ClickAt(CenterOf(types, field));
  ASSERT_TRUE(PumpUntil([&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
  RECT open{};
  SendMessageW(types, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open));
  HWND list = WindowFromPoint(POINT{(open.left + open.right) / 2, (open.top + open.bottom) / 2});
  ASSERT_NE(list, nullptr);
  RECT item{};
  // The row's rectangle is in the list's client coordinates, unlike the dropped rectangle above.
  // CenterOf therefore converts it with the list's window, not the combo box's.
  ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 1);
  ClickAt(CenterOf(list, item));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageW(types, CB_GETCURSEL, 0, 0) == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return SendMessageW(types, CB_GETDROPPEDSTATE, 0, 0) == 0; }));
  EXPECT_TRUE(Received(WM_COMMAND, 223, CBN_SELCHANGE));
  EXPECT_EQ(Text(types), u"BMP Image Format");
}

TEST_F(OnScreen, TheSliderFollowsTheMouseAndTheBoxFollowsTheSlider) {
  HWND slider = Item(21365);
  RECT thumb{}, channel{};
  SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // The drag starts in the middle of the thumb and ends at the channel's left edge, where the
  // position is the minimum, 1. Both points share one height, so the movement is purely
  // horizontal.
  const POINT from = CenterOf(slider, thumb);
  const POINT to = OnScreenAt(slider, channel.left, (thumb.top + thumb.bottom) / 2);
  ASSERT_EQ(Xdo({"mousemove", std::to_string(from.x), std::to_string(from.y)}), 0);
  // Press, move and release are separate commands, so the button stays down during the move and
  // the slider sees a drag, not a click.
  ASSERT_EQ(Xdo({"mousedown", "1"}), 0);
  ASSERT_EQ(Xdo({"mousemove", std::to_string(to.x), std::to_string(to.y)}), 0);
  ASSERT_EQ(Xdo({"mouseup", "1"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return SendMessageW(slider, TBM_GETPOS, 0, 0) == 1; }))
      << SendMessageW(slider, TBM_GETPOS, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return Text(Item(21366)) == u"1"; }));
  // The arrow keys move it too.
  ASSERT_EQ(GetFocus(), slider);
  // The drag has left the slider with the focus at position 1, so one Right takes it to 2.
  ASSERT_EQ(Xdo({"key", "Right"}), 0);
  EXPECT_TRUE(PumpUntil([&] { return SendMessageW(slider, TBM_GETPOS, 0, 0) == 2; }));
}

// A quarter of the way down is the upper button and three quarters is the lower one, so the clicks
// go from 95 to 96 and back to 95.
TEST_F(OnScreen, TheSpinButtonsStepTheBoxAndTheSlider) {
  HWND spin = Item(21367);
  RECT r;
  GetClientRect(spin, &r);
  ClickAt(OnScreenAt(spin, r.right / 2, r.bottom / 4));
  EXPECT_TRUE(PumpUntil([&] { return Text(Item(21366)) == u"96"; })) << z::Utf8FromWide(Text(Item(21366)));
  EXPECT_EQ(SendMessageW(Item(21365), TBM_GETPOS, 0, 0), 96);
  ClickAt(OnScreenAt(spin, r.right / 2, r.bottom * 3 / 4));
  EXPECT_TRUE(PumpUntil([&] { return Text(Item(21366)) == u"95"; }));
  // The constant is unsigned while the record stores codes as int, so it is cast the same way
  // before comparing.
  EXPECT_TRUE(Received(WM_NOTIFY, 21367, static_cast<int>(UDN_DELTAPOS)));
}

TEST_F(OnScreen, Screenshots) {
  SetFocus(Item(221));
  SendMessageW(Item(221), EM_SETSEL, 6, 9);
  Settle();
  RECT r;
  // The rectangle is taken once and used for both pictures. Parts of the open list outside the
  // dialog's frame are not in the second one.
  GetWindowRect(dialog_, &r);
  const std::string folder = ZERKO_SCREENSHOT_DIR;
  EXPECT_TRUE(z::test::SaveScreenPicture(r, folder + "/controls_dialog.png"));
  SendMessageW(Item(223), CB_SHOWDROPDOWN, TRUE, 0);
  // The opened list must be painted before the screen is copied, so the test waits again.
  Settle();
  EXPECT_TRUE(z::test::SaveScreenPicture(r, folder + "/controls_dialog_open_list.png"));
}

}  // namespace
