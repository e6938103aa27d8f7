// The "msctls_trackbar32" class.
#include "platform/user/controls/trackbar.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/common_controls.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/user.h"

namespace z::controls {
namespace {

constexpr UINT_PTR kPageTimer = 1;
// A channel press pages once at once, waits this long, then repeats every kPageRepeatMs.
constexpr UINT kPageDelayMs = 400;
constexpr UINT kPageRepeatMs = 100;

// pos_ is the state and pixel places are worked out from it at each use, so a resize needs no more
// than a redraw. Moves by the program go through SetPos and are silent; moves by mouse, key or
// timer go through UserMove, which tells the parent and can be refused.
class TrackBar : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();

 private:
  bool Vertical() const { return (Style() & TBS_VERT) != 0; }
  // TBS_BOTH puts ticks on both sides, TBS_TOP alone on this side, and neither flag on the far
  // side; TBS_NOTICKS overrules them.
  bool TicksBefore() const { return !(Style() & TBS_NOTICKS) && (Style() & (TBS_TOP | TBS_BOTH)); }
  bool TicksAfter() const { return !(Style() & TBS_NOTICKS) && (!(Style() & TBS_TOP) || (Style() & TBS_BOTH)); }

  // Geometry, worked out along the bar (x for a horizontal bar) and across it.
  // Rectangles here are in that frame; Client() turns them round for TBS_VERT.
  SIZE Extent() const;
  // Swaps the axes: for a vertical bar, along 10..20 and across 2..8 becomes left 2, top 10, right
  // 8, bottom 20.
  RECT Client(RECT r) const { return Vertical() ? MakeRect(r.top, r.left, r.bottom, r.right) : r; }
  int ThumbLength() const;  // across
  int ThumbWidth() const;   // along
  // One line of gap and a tick three lines long, as PaintTicks draws them.
  int TickRoom() const { return 4 * LineWidth(); }
  RECT ThumbBody() const;   // along = 0
  int AlongFirst() const;
  int AlongLast() const;
  int AlongOf(int position) const;
  int PositionAt(int along) const;
  RECT ChannelRect() const;
  RECT ThumbRect() const;
  int Along(LPARAM point) const { return Vertical() ? GET_Y_LPARAM(point) : GET_X_LPARAM(point); }

  void SetRange(int lo, int hi, bool redraw);
  void SetPos(int position, bool redraw);
  bool UserMove(int position, WORD code);
  void Scroll(WORD code) const;
  void EndTrack();
  void PageTowardsPointer();
  void Key(UINT key);

  void PaintTicks(HDC dc, const RECT& thumb) const;

  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
  int ticFreq_ = 1;
  int page_ = 20;
  int line_ = 1;
  // Once the program has chosen a page size, SetRange stops deriving one from the range.
  bool pageSet_ = false;
  bool focused_ = false;
  enum class Tracking { None, Thumb, Page } tracking_ = Tracking::None;
  // Distance from the thumb's centre to the pointer at the press. Taking it off again during the
  // drag keeps the thumb from jumping to the pointer.
  int grip_ = 0;
  int pointer_ = 0;  // along, while paging
};

// cx is the length along the bar and cy the depth across it, whichever way the bar lies.
SIZE TrackBar::Extent() const {
  RECT r;
  GetClientRect(Hwnd(), &r);
  const LONG w = r.right - r.left;
  const LONG h = r.bottom - r.top;
  return Vertical() ? SIZE{h, w} : SIZE{w, h};
}

int TrackBar::ThumbLength() const {
  const int w = LineWidth();
  const int ticks = (TicksBefore() ? 1 : 0) + (TicksAfter() ? 1 : 0);
  // With a line width of 1, a depth of 20 and ticks on one side this is 20 - 4 - 4 = 12. The clamp
  // keeps the thumb between 8 and 22 lines long, even in a control too shallow for it.
  const int room = static_cast<int>(Extent().cy) - 4 * w - ticks * TickRoom();
  return std::clamp(room, 8 * w, 22 * w);
}

// Setting the low bit makes the half length odd (20 / 2 = 10 becomes 11), which gives the thumb a
// middle pixel to stand on its position, unless the floor of five lines is larger.
int TrackBar::ThumbWidth() const { return std::max(5 * LineWidth(), ThumbLength() / 2 | 1); }

RECT TrackBar::ThumbBody() const {
  const SIZE extent = Extent();
  const int length = ThumbLength();
  const int before = TicksBefore() ? TickRoom() : 0;
  const int after = TicksAfter() ? TickRoom() : 0;
  // Centres the thumb in what the tick rows leave over, so ticks on one side push it off the
  // control's middle.
  const int top = before + (static_cast<int>(extent.cy) - before - after - length) / 2;
  return MakeRect(0, top, ThumbWidth(), top + length);
}

// Centre of the thumb at min_. The inset of half a thumb and two lines keeps the thumb inside the
// client area: line width 1 and thumb width 11 give 7.
int TrackBar::AlongFirst() const { return 2 * LineWidth() + ThumbWidth() / 2; }
// Mirrors the inset at the far end: an extent of 200 gives 199 - 7 = 192. In a bar too short for
// that, both ends meet and the span is 0, never negative.
int TrackBar::AlongLast() const { return std::max(AlongFirst(), static_cast<int>(Extent().cx) - 1 - AlongFirst()); }

int TrackBar::AlongOf(int position) const {
  if (max_ <= min_) return AlongFirst();
  // Wide so that the product with a large range does not overflow. With centres from 7 to 192 and
  // a range of 0..100, position 50 lies at 7 + 185 * 50 / 100 = 99.
  const long long span = AlongLast() - AlongFirst();
  return AlongFirst() + static_cast<int>(span * (position - min_) / (max_ - min_));
}

// Inverse of AlongOf. Points beyond the ends count as the ends, and an empty span or range gives
// min_, which also avoids dividing by 0.
int TrackBar::PositionAt(int along) const {
  const int span = AlongLast() - AlongFirst();
  if (span <= 0 || max_ <= min_) return min_;
  const long long offset = std::clamp(along - AlongFirst(), 0, span);
  // Adding half the span rounds to the nearest position: pixel 99 gives (92 * 100 + 92) / 185 =
  // 50, where AlongOf put 50.
  return min_ + static_cast<int>((offset * (max_ - min_) + span / 2) / span);
}

RECT TrackBar::ChannelRect() const {
  const RECT body = ThumbBody();
  const int thickness = 4 * LineWidth();
  // Taken from the thumb rather than the client area, so the channel runs through the thumb's
  // middle even with ticks on one side.
  const int middle = (body.top + body.bottom) / 2;
  return Client(MakeRect(AlongFirst() - thickness / 2, middle - thickness / 2, AlongLast() + thickness / 2 + 1,
                         middle - thickness / 2 + thickness));
}

RECT TrackBar::ThumbRect() const {
  RECT body = ThumbBody();
  OffsetRect(&body, AlongOf(pos_) - ThumbWidth() / 2, 0);
  return Client(body);
}

// A range with hi below lo shrinks to the single value lo. The derived page is a fifth of the
// range but at least 1: 0..100 gives 20, 0..3 gives 1. pos_ is clamped last, against the new
// limits.
void TrackBar::SetRange(int lo, int hi, bool redraw) {
  min_ = lo;
  max_ = std::max(lo, hi);
  if (!pageSet_) page_ = std::max(1, (max_ - min_) / 5);
  pos_ = std::clamp(pos_, min_, max_);
  if (redraw) Redraw();
}

void TrackBar::SetPos(int position, bool redraw) {
  pos_ = std::clamp(position, min_, max_);
  if (redraw) Redraw();
}

void TrackBar::Scroll(WORD code) const {
  // The high word holds 16 bits, so 70000 arrives as 4464; TBM_GETPOS gives the full value.
  const WORD position = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos_) : 0;
  SendMessageW(NotifyTarget(), Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
               reinterpret_cast<LPARAM>(Hwnd()));
}

// A move made by the user: reported at once, and undone when the parent
// refuses it.
bool TrackBar::UserMove(int position, WORD code) {
  position = std::clamp(position, min_, max_);
  // Nothing is sent when nothing moves, as with a key at the end of the range or a drag within one
  // position.
  if (position == pos_) return false;
  const int old = pos_;
  SetPos(position, true);
  NMTRBTHUMBPOSCHANGING change{};
  change.dwPos = static_cast<DWORD>(pos_);
  change.nReason = code;
  if (NotifyParent(TRBN_THUMBPOSCHANGING, &change.hdr)) {
    // The parent's handler may have destroyed the control, so Alive() is asked before the window
    // is touched again. A refused move sends no scroll message.
    if (Alive()) SetPos(old, true);
    return false;
  }
  if (Alive()) Scroll(code);
  return true;
}

void TrackBar::EndTrack() {
  KillTimer(Hwnd(), kPageTimer);
  const Tracking was = tracking_;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED straight away; with tracking_
  // still set, that would run EndTrack a second time.
  tracking_ = Tracking::None;
  if (GetCapture() == Hwnd()) ReleaseCapture();
  // A drag ends with TB_THUMBPOSITION, TB_ENDTRACK and NM_RELEASEDCAPTURE in that order; a channel
  // press leaves out the first.
  if (was == Tracking::Thumb) Scroll(TB_THUMBPOSITION);
  if (!Alive()) return;
  Scroll(TB_ENDTRACK);
  NMHDR header{};
  if (Alive()) NotifyParent(NM_RELEASEDCAPTURE, &header);
}

void TrackBar::PageTowardsPointer() {
  const int thumb = AlongOf(pos_);
  const int half = ThumbWidth() / 2;
  // The step stops at the pointer: at 50 with a page of 20 and the pointer over 35, max(30, 35)
  // gives 35. Once the thumb lies under the pointer neither branch runs, so the timer moves
  // nothing more.
  if (pointer_ < thumb - half) UserMove(std::max(pos_ - page_, PositionAt(pointer_)), TB_PAGEUP);
  else if (pointer_ > thumb + half) UserMove(std::min(pos_ + page_, PositionAt(pointer_)), TB_PAGEDOWN);
}

// Targets may lie outside the range; UserMove clamps them.
void TrackBar::Key(UINT key) {
  switch (key) {
    case VK_LEFT:
    case VK_UP: UserMove(pos_ - line_, TB_LINEUP); break;
    case VK_RIGHT:
    case VK_DOWN: UserMove(pos_ + line_, TB_LINEDOWN); break;
    case VK_PRIOR: UserMove(pos_ - page_, TB_PAGEUP); break;
    case VK_NEXT: UserMove(pos_ + page_, TB_PAGEDOWN); break;
    case VK_HOME: UserMove(min_, TB_TOP); break;
    case VK_END: UserMove(max_, TB_BOTTOM); break;
    default: break;
  }
}

LRESULT TrackBar::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool redraw = wParam != 0;
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return pos_;
    case TBM_GETRANGEMIN: return min_;
    case TBM_GETRANGEMAX: return max_;
    case TBM_SETPOS: SetPos(static_cast<int>(lParam), redraw); return 0;
    case TBM_SETRANGE:
      // The cast to SHORT restores the sign: -50 is packed as 0xFFCE and would otherwise read as
      // 65486.
      SetRange(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
               static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))), redraw);
      return 0;
    // A minimum above max_ pulls the maximum up with it, while a maximum below min_ becomes min_.
    case TBM_SETRANGEMIN: SetRange(static_cast<int>(lParam), max_, redraw); return 0;
    case TBM_SETRANGEMAX: SetRange(min_, static_cast<int>(lParam), redraw); return 0;
    case TBM_SETTICFREQ:
      // PaintTicks advances by this value, so 0 would keep its loop from ending.
      ticFreq_ = std::max(1, static_cast<int>(wParam));
      Redraw();
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = page_;
      page_ = std::max(1, static_cast<int>(lParam));
      pageSet_ = true;
      return old;
    }
    case TBM_GETPAGESIZE: return page_;
    case TBM_SETLINESIZE: {
      const int old = line_;
      line_ = std::max(1, static_cast<int>(lParam));
      return old;
    }
    case TBM_GETLINESIZE: return line_;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect();
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect();
      return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != Hwnd()) SetFocus(Hwnd());
      // Changing the focus runs other handlers, which may destroy the control.
      if (!Alive()) return 0;
      // Brings moves and the release here even when the pointer leaves the control.
      SetCapture(Hwnd());
      const RECT thumb = ThumbRect();
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (PtInRect(&thumb, at)) {
        tracking_ = Tracking::Thumb;
        grip_ = Along(lParam) - AlongOf(pos_);
      } else {
        tracking_ = Tracking::Page;
        pointer_ = Along(lParam);
        PageTowardsPointer();
        if (Alive()) SetTimer(Hwnd(), kPageTimer, kPageDelayMs, nullptr);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_ == Tracking::Thumb) UserMove(PositionAt(Along(lParam) - grip_), TB_THUMBTRACK);
      else if (tracking_ == Tracking::Page) pointer_ = Along(lParam);
      return 0;
    case WM_LBUTTONUP:
      if (tracking_ != Tracking::None) EndTrack();
      return 0;
    case WM_TIMER:
      if (wParam == kPageTimer && tracking_ == Tracking::Page) {
        PageTowardsPointer();
        // Setting the same timer id again replaces the long first delay by the short one.
        if (Alive()) SetTimer(Hwnd(), kPageTimer, kPageRepeatMs, nullptr);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window has taken the capture, so no button release will come; the drag ends where
      // it stands.
      if (tracking_ != Tracking::None && reinterpret_cast<HWND>(lParam) != Hwnd()) EndTrack();
      return 0;
    case WM_KEYDOWN: Key(static_cast<UINT>(wParam)); return 0;
    case WM_KEYUP:
      switch (wParam) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        // Sent for these keys whether or not the press moved the thumb.
        case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END: Scroll(TB_ENDTRACK); break;
        default: break;
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focused_ = msg == WM_SETFOCUS;
      Redraw();
      return 0;
    case WM_SIZE: Redraw(); return 0;
    default: return Common(msg, wParam, lParam);
  }
}

void TrackBar::PaintTicks(HDC dc, const RECT& thumbBody) const {
  const int w = LineWidth();
  const int tick = 3 * w;
  auto draw = [&](int position) {
    const int along = AlongOf(position);
    if (TicksBefore()) FillSysColor(dc, Client(MakeRect(along, thumbBody.top - w - tick, along + w, thumbBody.top - w)), COLOR_BTNTEXT);
    if (TicksAfter()) FillSysColor(dc, Client(MakeRect(along, thumbBody.bottom + w, along + w, thumbBody.bottom + w + tick)), COLOR_BTNTEXT);
  };
  if (Style() & TBS_AUTOTICKS) {
    // max_ is left to the call below, so it gets a tick even off the step: 0..10 by 3 marks 0, 3,
    // 6, 9 and then 10.
    for (int p = min_; p < max_; p += ticFreq_) draw(p);
  } else {
    draw(min_);
  }
  draw(max_);
}

void TrackBar::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  const RECT& client = paint.Client();
  HBRUSH back = AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_BTNTEXT);
  FillRect(dc, &client, back);
  const RECT channel = ChannelRect();
  FillSysColor(dc, DrawFrame(dc, channel, COLOR_BTNSHADOW), COLOR_WINDOW);
  // The ticks need just the thumb's extent across the bar, which is the same at any position.
  if (!(Style() & TBS_NOTICKS)) PaintTicks(dc, ThumbBody());
  // Drawn after the channel so that it lies on top.
  if (!(Style() & TBS_NOTHUMB)) {
    const RECT thumb = ThumbRect();
    const bool held = tracking_ == Tracking::Thumb;
    FillSysColor(dc, DrawBevel(dc, thumb, held ? Bevel::Pressed : Bevel::Raised), Enabled() ? COLOR_BTNFACE : COLOR_3DLIGHT);
  }
  if (focused_) {
    RECT focus = client;
    DrawFocusRect(dc, &focus);
  }
}

}  // namespace

void RegisterTrackBarClass() {
  WNDCLASSW wc = ControlClass<TrackBar>(TRACKBAR_CLASSW);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
}

}  // namespace z::controls
