// A parent window that records what its controls tell it, and helpers that
// drive controls with the messages input would produce.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/controls/controls.h"
#include "platform/user/user.h"

namespace z::test {

// One message a control sent its parent.
struct Sent {
  UINT message;  // WM_COMMAND, WM_NOTIFY, WM_HSCROLL or WM_VSCROLL
  HWND from;     // lParam of WM_COMMAND and the scroll messages, hwndFrom of WM_NOTIFY
  int id;        // control id (WM_COMMAND, WM_NOTIFY)
  int code;      // notification or scroll code
  int position;  // scroll position (high word), TRBN dwPos, NMUPDOWN iPos
  int delta;     // NMUPDOWN iDelta
  int controlPos;  // the trackbar's TBM_GETPOS while the notification was handled
};

class ControlTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  HWND Create(LPCWSTR className, DWORD style, RECT bounds, int id, LPCWSTR text = nullptr, DWORD exStyle = 0);
  // Handles every pending message.
  static void Pump();

  static void Click(HWND hwnd, int x, int y);
  static void Press(HWND hwnd, int x, int y) { Mouse(hwnd, WM_LBUTTONDOWN, x, y); }
  static void Release(HWND hwnd, int x, int y) { Mouse(hwnd, WM_LBUTTONUP, x, y); }
  static void MoveTo(HWND hwnd, int x, int y) { Mouse(hwnd, WM_MOUSEMOVE, x, y); }
  static void Mouse(HWND hwnd, UINT message, int x, int y);
  static void Key(HWND hwnd, UINT key);
  static void Type(HWND hwnd, const std::u16string& text);
  static std::u16string Text(HWND hwnd);

  // The messages the parent received, and those with a given code.
  std::vector<Sent> Received(UINT message) const;
  std::vector<int> Codes(UINT message) const;
  void Forget() { sent_.clear(); }

  HWND parent_ = nullptr;
  // What the parent answers to WM_NOTIFY and WM_CTLCOLORSTATIC.
  static inline LRESULT notify_answer_ = 0;
  static inline HBRUSH static_brush_ = nullptr;
  static inline COLORREF static_text_ = 0;
  // Called with the parent for every WM_COMMAND, after it is recorded.
  static inline void (*on_command_)(HWND parent, WPARAM, LPARAM) = nullptr;
  static inline std::vector<Sent> sent_;

 private:
  static LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace z::test
