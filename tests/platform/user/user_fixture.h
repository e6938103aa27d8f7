// Shared pieces of the window manager tests: a headless display, a window
// class whose procedure records what it receives, and a message pump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace z::test {

struct Received {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages received by windows of the "recorder" class, and what each should answer.
class Recorder {
 public:
  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  std::vector<Received> log;
  // Answers chosen by a test for a message; otherwise DefWindowProcW.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;

  // The messages of interest in the order received.
  std::vector<UINT> Messages(const std::vector<UINT>& wanted, HWND only = nullptr) const {
    std::vector<UINT> out;
    for (const auto& r : log) {
      if (only && r.hwnd != only) continue;
      for (UINT w : wanted) {
        if (r.msg == w) out.push_back(r.msg);
      }
    }
    return out;
  }
  std::vector<std::pair<HWND, UINT>> Pairs(const std::vector<UINT>& wanted) const {
    std::vector<std::pair<HWND, UINT>> out;
    for (const auto& r : log) {
      for (UINT w : wanted) {
        if (r.msg == w) out.emplace_back(r.hwnd, r.msg);
      }
    }
    return out;
  }
  int Count(UINT msg, HWND only = nullptr) const {
    int n = 0;
    for (const auto& r : log) n += r.msg == msg && (!only || r.hwnd == only);
    return n;
  }

  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Recorder& r = Get();
    r.log.push_back({hwnd, msg, wParam, lParam});
    LRESULT result = 0;
    if (r.hook && r.hook(hwnd, msg, wParam, lParam, &result)) return result;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
};

inline constexpr const char16_t* kRecorderClass = u"recorder";

// Handles everything pending (posted, input, paint, timers that are due).
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 3000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > ms) return false;
    Pump();
    Sleep(1);
  }
  return true;
}

inline void RegisterRecorderClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &Recorder::Proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kRecorderClass;
  RegisterClassW(&wc);  // once per process; later calls fail harmlessly
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(z::display::ForceHeadless());
    z::display::SetVirtualDesktop(640, 480);
    RegisterRecorderClass();
    Recorder::Get().log.clear();
    Recorder::Get().hook = nullptr;
  }
  void TearDown() override {
    for (HWND hwnd : created_) {
      if (IsWindow(hwnd)) DestroyWindow(hwnd);
    }
    Pump();
    Recorder::Get().hook = nullptr;
  }

  HWND Top(int x = 10, int y = 10, int w = 200, int h = 150, DWORD style = WS_POPUP | WS_VISIBLE,
           DWORD exStyle = 0, HWND owner = nullptr, LPVOID param = nullptr) {
    HWND hwnd = CreateWindowExW(exStyle, kRecorderClass, u"top", style, x, y, w, h, owner, nullptr, nullptr, param);
    if (hwnd) created_.push_back(hwnd);
    return hwnd;
  }
  HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_VISIBLE) {
    return CreateWindowExW(0, kRecorderClass, u"child", WS_CHILD | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
  }

  std::vector<HWND> created_;
};

}  // namespace z::test
