// The capture dialog and the message pumps, headless: which command closes
// the dialog, what it writes, and the pump's depth limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/capture_dialog.h"
#include "app/pump.h"
#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "tests/app/app_fixture.h"

namespace {

std::function<void(HWND)> on_dialog;

void Tick(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowW(kCaptureClass, nullptr);
  if (!dialog || !on_dialog) return;
  KillTimer(nullptr, id);
  auto step = std::move(on_dialog);
  on_dialog = nullptr;
  step(dialog);
}

class CaptureDialogTest : public z::test::AppTest {
 protected:
  int Run(std::function<void(HWND)> step) {
    on_dialog = std::move(step);
    SetTimer(nullptr, 0, 20, &Tick);
    CaptureDialog dialog(nullptr, AppInstance());
    const int result = dialog.RunModeless();
    EXPECT_FALSE(FindWindowW(kCaptureClass, nullptr));
    return result;
  }
  static void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
};

TEST_F(CaptureDialogTest, NowRecordsTheChoiceOfTheBox) {
  AutoSaveFlag = 0;
  const int result = Run([](HWND dialog) {
    EXPECT_EQ(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
    EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_SAVE_AUTOMATICALLY, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    SendDlgItemMessageW(dialog, IDC_SAVE_AUTOMATICALLY, BM_SETCHECK, BST_CHECKED, 0);
    Press(dialog, IDC_NOW);
  });
  EXPECT_EQ(result, CaptureDialog::kCapture);
  EXPECT_EQ(AutoSaveFlag, 1u);
  DWORD stored = 0;
  EXPECT_TRUE(GetDword(kAutoSaveValue, &stored));
  EXPECT_EQ(stored, 1u);
}

TEST_F(CaptureDialogTest, StoredChoiceIsRestored) {
  SetSetting(kAutoSaveValue, DWORD{1});
  bool checked = false;
  Run([&](HWND dialog) {
    checked = SendDlgItemMessageW(dialog, IDC_SAVE_AUTOMATICALLY, BM_GETCHECK, 0, 0) == BST_CHECKED;
    Press(dialog, IDCANCEL);
  });
  EXPECT_TRUE(checked);
}

TEST_F(CaptureDialogTest, CancelAndCloseWriteNothing) {
  for (bool close : {false, true}) {
    RegKey(nullptr, HKEY_LOCAL_MACHINE).DeleteSubKey(kCaptureSettingsKey);
    const int result = Run([close](HWND dialog) {
      SendDlgItemMessageW(dialog, IDC_SAVE_AUTOMATICALLY, BM_SETCHECK, BST_CHECKED, 0);
      if (close) {
        PostMessageW(dialog, WM_CLOSE, 0, 0);
      } else {
        Press(dialog, IDCANCEL);
      }
    });
    EXPECT_EQ(result, close ? CaptureDialog::kClosed : CaptureDialog::kCancelled);
    DWORD stored = 0;
    EXPECT_FALSE(GetDword(kAutoSaveValue, &stored));
  }
}

TEST_F(CaptureDialogTest, HelpMessageOpensTheTopicAndLeavesTheDialogUp) {
  // The viewer hands the topic to the desktop through xdg-open: record it.
  const std::string bin = z::test::MakeTempDir("xdg");
  z::test::WriteFile(bin + "/xdg-open", "#!/bin/sh\necho \"$1\" > " + bin + "/opened\n");
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string path = getenv("PATH");
  setenv("PATH", (bin + ":" + path).c_str(), 1);
  const int result = Run([](HWND dialog) {
    SendMessageW(dialog, WM_HELP, 0, 0);
    EXPECT_TRUE(IsWindow(dialog));
    Press(dialog, IDCANCEL);
  });
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(result, CaptureDialog::kCancelled);
  for (int i = 0; i < 100 && !std::filesystem::exists(bin + "/opened"); ++i) Sleep(50);
  const std::string opened = z::test::ReadFile(bin + "/opened");
  EXPECT_NE(opened.find("ZLumorax.htm#CaptureScreen"), std::string::npos) << opened;
}

// The pump at depth 3 leaves the queue alone.
int nesting = 0;
bool left_in_queue = false;
LRESULT NestingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_USER) return DefWindowProcW(window, message, wparam, lparam);
  if (++nesting > 3) return 0;
  PostMessageW(window, WM_USER, 0, 0);
  PumpMessages();  // the third call is already three deep
  if (nesting == 3) {
    MSG pending;
    left_in_queue = PeekMessageW(&pending, window, WM_USER, WM_USER, PM_NOREMOVE);
  }
  return 0;
}

// A small window of a class of its own with the given procedure.
HWND TestWindow(LPCWSTR class_name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = class_name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, class_name, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(Pump, DepthIsLimitedToThree) {
  HWND window = TestWindow(u"PumpTest", &NestingProc);
  PostMessageW(window, WM_USER, 0, 0);
  nesting = 0;
  PumpMessages();
  EXPECT_TRUE(left_in_queue);
  EXPECT_GE(nesting, 3);
  MSG rest;
  while (PeekMessageW(&rest, window, 0, 0, PM_REMOVE)) {
  }
  DestroyWindow(window);
}

TEST(Pump, DiscardDropsOnlyPointerMessages) {
  HWND window = TestWindow(u"DiscardTest", &DefWindowProcW);
  PostMessageW(window, WM_LBUTTONDOWN, 0, 0);
  PostMessageW(window, WM_USER, 0, 0);
  PostMessageW(window, WM_MOUSEWHEEL, 0, 0);
  DiscardPointerMessages();
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, window, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_USER);
  EXPECT_FALSE(PeekMessageW(&message, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
  DestroyWindow(window);
}

// The button's pixels as they are on the screen now.
std::vector<COLORREF> ButtonPixels(HWND button, int width, int height) {
  InvalidateRect(button, nullptr, TRUE);
  UpdateWindow(button);
  HDC dc = GetDC(button);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  ReleaseDC(button, dc);
  return pixels;
}

// The smallest rectangle holding the points for which `take` says yes.
template <typename Take>
RECT Bounds(int width, int height, Take take) {
  RECT r{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!take(x, y)) continue;
      r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x + 1),
               std::max<LONG>(r.bottom, y + 1)};
    }
  }
  return r;
}

// On a 192-dpi screen the bold "Now" keeps clear of its focus rectangle,
// drawn grey or one-bit: between the dotted line and the nearest pixel of ink
// lies at least one clear pixel. The rectangle is what changes when the focus
// leaves the button for the check box (the button stays the default one).
TEST_F(CaptureDialogTest, NowKeepsClearOfItsFocusRectangleAt192Dpi) {
  z::display::SetVirtualDesktop(480, 640, 192);
  for (bool antialias : {true, false}) {
    z::test::PinFontSettings({antialias});
    RECT line{}, ink{};
    Run([&](HWND dialog) {
      HWND now = GetDlgItem(dialog, IDC_NOW);
      RECT client{};
      GetClientRect(now, &client);
      const int w = client.right, h = client.bottom;
      SetFocus(now);
      const std::vector<COLORREF> focused = ButtonPixels(now, w, h);
      SetFocus(GetDlgItem(dialog, IDC_SAVE_AUTOMATICALLY));
      const std::vector<COLORREF> plain = ButtonPixels(now, w, h);
      line = Bounds(w, h, [&](int x, int y) { return focused[y * w + x] != plain[y * w + x]; });
      // Ink: anything but the face inside the rectangle and a little around it.
      const COLORREF face = GetSysColor(COLOR_BTNFACE);
      RECT around = line;
      InflateRect(&around, 2, 2);
      ink = Bounds(w, h, [&](int x, int y) {
        const POINT p{x, y};
        return PtInRect(&around, p) && plain[y * w + x] != face;
      });
      Press(dialog, IDCANCEL);
    });
    SCOPED_TRACE(antialias ? "grey" : "one-bit");
    ASSERT_LT(line.left + 8, line.right) << "no focus rectangle found";
    ASSERT_LT(ink.left + 8, ink.right) << "no text found";
    EXPECT_GE(ink.left, line.left + 2);
    EXPECT_GE(ink.top, line.top + 2);
    EXPECT_LE(ink.right, line.right - 2);
    EXPECT_LE(ink.bottom, line.bottom - 2);
  }
  z::test::PinFontSettings();
  z::display::SetVirtualDesktop(240, 320);
}

}  // namespace
