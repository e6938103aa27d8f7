// A second process for the cross-process tests: shows one window of the
// class named on its command line ("ZERKO_HELPER_CLASS" by default), says
// "ready" on standard output and runs until the window is closed or 30 s pass.
#include <cstdio>
#include <string>

#include "platform/display/driver.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

int main(int argc, char** argv) {
  if (!z::display::UseDriver("x11")) return 2;
  const std::u16string cls = argc > 1 ? z::WideFromUtf8(argv[1]) : u"ZERKO_HELPER_CLASS";
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  };
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_HIGHLIGHT + 1));
  wc.lpszClassName = cls.c_str();
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, cls.c_str(), u"Helper", WS_POPUP | WS_VISIBLE, 40, 40, 200, 120, nullptr, nullptr,
                              nullptr, nullptr);
  if (!hwnd) return 3;
  UpdateWindow(hwnd);
  std::printf("ready\n");
  std::fflush(stdout);
  SetTimer(hwnd, 1, 30000, [](HWND h, UINT, UINT_PTR, DWORD) { DestroyWindow(h); });
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
