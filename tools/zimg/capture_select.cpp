#include "tools/zimg/capture_select.h"

#include "imaging/core/image.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "shell/selection_tracker.h"
#include "ui/app_instance.h"

namespace {

constexpr WCHAR kSelectClass[] = u"ZIMG_SELECT_REGION";
// A new rectangle no larger than this was a click the hand moved a little in.
constexpr LONG kClickTolerance = 2;

// Knows whether the last drag ended with the button lifted (not Escape).
class ChoiceTracker : public SelectionTracker {
 public:
  ChoiceTracker() : SelectionTracker(RECT{}, kTrackMovable | kTrackHandles | kTrackFocusFrame | kTrackCentreIcon) {}
  bool lifted = false;

 protected:
  void OnChange(const RECT*, int final) override { lifted = final != 0; }
};

struct Selection {
  const Image* screen = nullptr;
  ChoiceTracker tracker;
  bool done = false;
  Choice choice = Choice::Cancelled;
  POINT point{};
};

Selection* selection = nullptr;

bool HasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

void PaintPicture(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const ImgBits& bits = selection->screen->bits;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, bits.bitmap);
  BitBlt(dc, 0, 0, bits.header->biWidth, bits.header->biHeight, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  // The picture covered the figure: it is drawn anew.
  LastDrawnRect = RECT{};
  if (HasArea(selection->tracker.rect)) selection->tracker.DrawFrame(dc, FALSE);
  EndPaint(hwnd, &ps);
}

bool IsClick(const RECT& r) { return r.right - r.left <= kClickTolerance && r.bottom - r.top <= kClickTolerance; }

void Finish(bool taken) {
  const bool region = taken && HasArea(selection->tracker.rect);
  if (taken && !region) return;  // nothing to take yet
  selection->choice = region ? Choice::Region : Choice::Cancelled;
  selection->done = true;
}

// A press outside the rectangle starts a new one at the press, dragged by
// its corner, or is a click on what lies there; inside or on a handle it
// adjusts the one there is.
void Press(HWND hwnd, int x, int y) {
  ChoiceTracker& tracker = selection->tracker;
  const bool fresh = tracker.HitTest(x, y) == kHitNone;
  if (fresh) {
    tracker.DrawOnWindow(hwnd, TRUE);
    tracker.rect = RECT{x, y, x, y};
  }
  tracker.lifted = false;
  tracker.Track(hwnd, x, y, TRUE);
  if (fresh && tracker.lifted && IsClick(tracker.rect)) {
    selection->choice = Choice::Point;
    selection->point = POINT{x, y};
    selection->done = true;
    return;
  }
  if (!HasArea(tracker.rect)) InvalidateRect(hwnd, nullptr, FALSE);  // a drag ended by Escape
}

LRESULT SelectWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!selection) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: PaintPicture(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: Press(hwnd, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))); return 0;
    case WM_LBUTTONDBLCLK: Finish(true); return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) Finish(true);
      if (wParam == VK_ESCAPE) Finish(false);
      return 0;
    case WM_CLOSE: Finish(false); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

bool RegisterSelectClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = SelectWindowProc;
  wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
  wc.lpszClassName = kSelectClass;
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

SelectionWindow::~SelectionWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

Choice SelectRegion(const Image& screen, SelectionWindow* window, RECT* region, POINT* point) {
  if (!AppInstance()) SetAppInstance(GetModuleHandleW(nullptr));  // the tracker's icon
  if (window->hwnd_ || !screen.bits.header || !RegisterSelectClass()) return Choice::Cancelled;
  Selection state;
  state.screen = &screen;
  selection = &state;
  const int width = screen.bits.header->biWidth, height = screen.bits.header->biHeight;
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kSelectClass, u"Select a region", WS_POPUP | WS_VISIBLE, 0, 0, width,
                              height, nullptr, nullptr, AppInstance(), nullptr);
  window->hwnd_ = hwnd;
  if (hwnd) {
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    MSG msg;
    while (!state.done && GetMessageW(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Returns once the window is off the screen; tearing it down (its
    // shared memory with the server, a screen-sized store) waits.
    ShowWindow(hwnd, SW_HIDE);
  }
  selection = nullptr;
  if (state.choice == Choice::Region) state.tracker.GetNormalizedRect(region);
  if (state.choice == Choice::Point) *point = state.point;
  return state.choice;
}
