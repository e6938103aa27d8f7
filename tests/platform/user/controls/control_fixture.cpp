/*
 * Gives the control tests a parent window that records what its controls report, and helpers that
 * act as the user. The helpers send input straight to the control, so its notifications are
 * already recorded when they return, and tests then read them through Received or Codes. The
 * window procedure has no object to work on, so the record, the brush and the scripted answers are
 * static members; SetUp resets them for each test before it creates the parent.
 */
#include "tests/platform/user/controls/control_fixture.h"

namespace z::test {

namespace {
constexpr LPCWSTR kParentClass = u"ControlTestParent";
}  // namespace

LRESULT ControlTest::ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // Recorded before the hook runs, because the hook may destroy the sender.
      sent_.push_back(Sent{message, reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam), 0, 0, 0});
      if (on_command_) on_command_(hwnd, wParam, lParam);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      HWND from = reinterpret_cast<HWND>(lParam);
      // The position is signed: -5 arrives as 65531 in the high word and the SHORT cast restores
      // it. TBM_GETPOS is read now to capture the control's own position at the time of the
      // notice.
      sent_.push_back(Sent{message, from, 0, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), 0,
                           static_cast<int>(SendMessageW(from, TBM_GETPOS, 0, 0))});
      return 0;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      Sent s{message, header->hwndFrom, static_cast<int>(header->idFrom), static_cast<int>(header->code), 0, 0, 0};
      // NMHDR comes first in the larger structures, so the code must be checked before lParam is
      // read as one of them.
      if (header->code == UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        s.position = change->iPos;
        s.delta = change->iDelta;
      } else if (header->code == TRBN_THUMBPOSCHANGING) {
        s.position = static_cast<int>(reinterpret_cast<const NMTRBTHUMBPOSCHANGING*>(lParam)->dwPos);
        s.controlPos = static_cast<int>(SendMessageW(header->hwndFrom, TBM_GETPOS, 0, 0));
      }
      sent_.push_back(s);
      // Lets a test choose the reply, for example to refuse a change.
      return notify_answer_;
    }
    case WM_CTLCOLORSTATIC:
      if (!static_brush_) break;
      SetTextColor(reinterpret_cast<HDC>(wParam), static_text_);
      return reinterpret_cast<LRESULT>(static_brush_);
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ControlTest::SetUp() {
  WNDCLASSW wc{};
  // The class outlives a test, so it is registered only the first time.
  if (!GetClassInfoW(nullptr, kParentClass, &wc)) {
    wc.lpfnWndProc = &ParentProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kParentClass;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }
  sent_.clear();
  notify_answer_ = 0;
  static_brush_ = nullptr;
  on_command_ = nullptr;
  parent_ = CreateWindowExW(0, kParentClass, u"Controls", WS_POPUP | WS_VISIBLE, 20, 20, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(parent_, nullptr);
}

void ControlTest::TearDown() {
  // A test may already have destroyed the parent. Destroying it takes its child controls along,
  // and pumping then empties the queue for the next test.
  if (IsWindow(parent_)) DestroyWindow(parent_);
  Pump();
}

HWND ControlTest::Create(LPCWSTR className, DWORD style, RECT r, int id, LPCWSTR text, DWORD exStyle) {
  // The rectangle holds edges, not a size: {10, 10, 150, 30} makes a control of 140 by 20. For a
  // child window the menu argument carries the id.
  HWND hwnd = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  EXPECT_NE(hwnd, nullptr) << "class " << Utf8FromWide(className);
  return hwnd;
}

void ControlTest::Pump() {
  MSG msg;
  // PeekMessageW returns at once on an empty queue, so the loop ends instead of waiting.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void ControlTest::Mouse(HWND hwnd, UINT message, int x, int y) {
  const WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
  // The WORD casts keep negative coordinates intact: -50 becomes 0xFFCE, which reads back as -50
  // when taken as signed.
  SendMessageW(hwnd, message, buttons, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void ControlTest::Click(HWND hwnd, int x, int y) {
  Press(hwnd, x, y);
  Release(hwnd, x, y);
}

void ControlTest::Key(HWND hwnd, UINT key) {
  // Sent directly, without TranslateMessage, so no WM_CHAR follows; text goes through Type.
  SendMessageW(hwnd, WM_KEYDOWN, key, 1);
  SendMessageW(hwnd, WM_KEYUP, key, 1);
}

void ControlTest::Type(HWND hwnd, const std::u16string& text) {
  for (char16_t c : text) SendMessageW(hwnd, WM_CHAR, c, 1);
}

std::u16string ControlTest::Text(HWND hwnd) {
  WCHAR buffer[512];
  const int n = GetWindowTextW(hwnd, buffer, 512);
  return std::u16string(buffer, static_cast<size_t>(n > 0 ? n : 0));
}

std::vector<Sent> ControlTest::Received(UINT message) const {
  std::vector<Sent> out;
  for (const Sent& s : sent_) {
    if (s.message == message) out.push_back(s);
  }
  return out;
}

std::vector<int> ControlTest::Codes(UINT message) const {
  std::vector<int> out;
  for (const Sent& s : sent_) {
    if (s.message == message) out.push_back(s.code);
  }
  return out;
}

}  // namespace z::test
