// The "listbox" class and the drop-down list of combo boxes.
#include "platform/user/controls/listbox.h"

#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel/text.h"
#include "platform/user/controls/combo_list.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/item_list.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/controls/scroll_bar_part.h"
#include "platform/user/user.h"
#include "platform/user/window_dc.h"

namespace z::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The first repeat waits longer than the later ones, so a short click on an arrow scrolls by one
// step.
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatMs = 60;
constexpr int kWheelDelta = 120;

// Serves both the plain list box and the drop-down list of a combo box; combo_ tells them apart.
// Messages enter through Handle, which turns them into changes of items_, selection_ and top_. The
// rows share one height, so a row's place follows from its distance to top_. Scrolling goes
// through SetTop, which keeps the range, and user picks go through Choose, which also scrolls and
// notifies.
class ListBox : public ControlWindow {
 public:
  // LBS_SORT is read once, here; changing the style later doesn't change how items are added.
  explicit ListBox(HWND hwnd) : ControlWindow(hwnd), items_((Style() & LBS_SORT) != 0) {}
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();

 private:
  // What the held mouse button is doing. None also covers a combo list that follows the pointer
  // with no press of its own.
  enum class Tracking { None, Select, Scroll, Thumb };

  bool InCombo() const { return combo_ != nullptr; }
  // A combo's list reports whatever its style says, so that the combo hears of rows chosen by key.
  bool Notifies() const { return InCombo() || (Style() & LBS_NOTIFY); }
  int ItemHeight();
  RECT Frame() const;
  // The area the rows take (the frame minus the scroll bar, when shown).
  RECT RowArea();
  int VisibleRows();
  bool ScrollBarShown();
  void UpdateScrollBar();
  int RowAt(POINT point);
  // Lists show whole rows: the height is cut to a multiple of the row height.
  void FitWholeRows();

  void SetTop(int top);
  void EnsureVisible(int index);
  // Selects by user action; true when it changed.
  bool Choose(int index, bool notify);
  LRESULT SetCurSel(int index);
  LRESULT Added(int index);
  LRESULT Remove(int index);
  LRESULT GetText(int index, LPWSTR buffer) const;

  void Key(UINT key);
  void TypeAhead(WCHAR c);
  void MouseDown(POINT point, bool doubleClick);
  void MouseMove(POINT point);
  void MouseUp(POINT point);
  void ScrollStep(ScrollBarPart::Part part);
  void EndTracking();


  ItemList items_;
  int selection_ = -1;
  int top_ = 0;
  // 0 means the height follows the font; LB_SETITEMHEIGHT fixes it from then on.
  int itemHeight_ = 0;
  bool focused_ = false;
  HWND combo_ = nullptr;
  bool awaitingRelease_ = false;
  // True while FitWholeRows resizes the window, because the WM_SIZE this causes calls FitWholeRows
  // again.
  bool fitting_ = false;
  Tracking tracking_ = Tracking::None;
  ScrollBarPart::Part pressed_ = ScrollBarPart::Part::None;
  // How far below the thumb's top edge the press was.
  int thumbGrip_ = 0;
  ScrollBarPart bar_;
};

int ListBox::ItemHeight() {
  if (itemHeight_ > 0) return itemHeight_;
  const WindowDC dc(Hwnd(), Font());
  // A font 16 high with a line width of 1 gives rows of 18.
  return FontHeight(dc.Dc()) + 2 * LineWidth();
}

RECT ListBox::Frame() const {
  RECT r;
  GetClientRect(Hwnd(), &r);
  // The border is drawn inside the client area, so its width has to come off here. The order of
  // these tests matches the one in Paint.
  const int w = LineWidth();
  if (GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) return Deflate(r, 2 * w, 2 * w);
  if (InCombo() || (Style() & WS_BORDER)) return Deflate(r, w, w);
  return r;
}

int ListBox::VisibleRows() {
  // This must measure Frame and not RowArea: RowArea asks ScrollBarShown, which asks back here.
  // Part rows don't count, so a frame of 100 with rows of 18 gives 5, and the minimum of 1 holds
  // for a very low window.
  const RECT frame = Frame();
  return std::max(1, static_cast<int>(frame.bottom - frame.top) / ItemHeight());
}

bool ListBox::ScrollBarShown() {
  // WS_VSCROLL alone doesn't show the bar while the items fit; it takes LBS_DISABLENOSCROLL as
  // well.
  return items_.Count() > VisibleRows() || ((Style() & WS_VSCROLL) && (Style() & LBS_DISABLENOSCROLL));
}

RECT ListBox::RowArea() {
  RECT area = Frame();
  if (ScrollBarShown()) area.right -= GetSystemMetrics(SM_CXVSCROLL);
  return area;
}

// bar_ holds copies of these values, so this has to run before each hit test, thumb drag or
// painting of the bar.
void ListBox::UpdateScrollBar() {
  const RECT frame = Frame();
  const RECT column = MakeRect(frame.right - GetSystemMetrics(SM_CXVSCROLL), frame.top, frame.right, frame.bottom);
  bar_.Set(column, items_.Count(), VisibleRows(), top_);
}

int ListBox::RowAt(POINT point) {
  const RECT area = RowArea();
  if (point.x < area.left || point.x >= area.right) return -1;
  // With top_ 5, the area starting at 2 and rows of 18, y 40 gives 5 + 38 / 18 = 7.
  const int row = top_ + (point.y - area.top) / ItemHeight();
  // A point above the rows names the row before the top one, so dragging there scrolls up a row
  // per mouse move. Points below the last item name that item. On an empty list the result is 0 or
  // -1, and Choose rejects both.
  if (point.y < area.top) return std::max(0, top_ - 1);
  return std::min(row, items_.Count() - 1);
}

void ListBox::FitWholeRows() {
  if (InCombo() || (Style() & LBS_NOINTEGRALHEIGHT) || fitting_) return;
  RECT client;
  GetClientRect(Hwnd(), &client);
  const RECT frame = Frame();
  const int border = (client.bottom - client.top) - (frame.bottom - frame.top);
  const int rows = std::max(1, static_cast<int>(frame.bottom - frame.top) / ItemHeight());
  // A client height of 100 with 4 of border and rows of 18 holds 5 rows, so the window becomes 94
  // high.
  const int height = rows * ItemHeight() + border;
  if (height == client.bottom - client.top) return;
  fitting_ = true;
  SetWindowPos(Hwnd(), nullptr, 0, 0, client.right - client.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  fitting_ = false;
}

void ListBox::SetTop(int top) {
  // The last page stays full: 20 items with 6 visible rows allow a top row of at most 14.
  const int highest = std::max(0, items_.Count() - VisibleRows());
  top = std::clamp(top, 0, highest);
  // An unchanged top row isn't redrawn, so callers that changed the items must call Redraw
  // themselves.
  if (top == top_) return;
  top_ = top;
  Redraw();
}

void ListBox::EnsureVisible(int index) {
  if (!items_.Valid(index)) return;
  // Scrolls no further than needed: with top_ 0 and 6 visible rows, index 8 makes row 3 the top.
  if (index < top_) SetTop(index);
  else if (index >= top_ + VisibleRows()) SetTop(index - VisibleRows() + 1);
}

bool ListBox::Choose(int index, bool notify) {
  if (!items_.Valid(index)) return false;
  // This comes before the test for an unchanged selection, so choosing the current row again still
  // scrolls it back into view.
  EnsureVisible(index);
  if (index == selection_) return false;
  selection_ = index;
  Redraw();
  // Sent after selection_ is set, so a receiver that asks with LB_GETCURSEL gets the new row.
  if (notify && Notifies()) NotifyCommand(LBN_SELCHANGE);
  return true;
}

LRESULT ListBox::SetCurSel(int index) {
  // An index such as -1 clears the selection and still returns LB_ERR, as the Windows list box
  // does.
  if (!items_.Valid(index)) {
    if (selection_ != -1) Redraw();
    selection_ = -1;
    return LB_ERR;
  }
  Choose(index, false);
  return index;
}

LRESULT ListBox::Added(int index) {
  if (index < 0) return LB_ERR;
  // Keeps the same item selected: with row 3 selected, an insertion at 1 makes it row 4.
  if (selection_ >= index) ++selection_;
  Redraw();
  return index;
}

LRESULT ListBox::Remove(int index) {
  if (!items_.Remove(index)) return LB_ERR;
  if (selection_ == index) selection_ = -1;
  else if (selection_ > index) --selection_;
  // Fewer items can lower the highest top row: going from 20 to 19 items with 6 visible rows moves
  // it from 14 to 13. The Redraw after it covers the case where the top row stays.
  SetTop(top_);
  Redraw();
  return items_.Count();
}

LRESULT ListBox::GetText(int index, LPWSTR buffer) const {
  if (!items_.Valid(index) || !buffer) return LB_ERR;
  const std::u16string& text = items_.At(index).text;
  // No size is passed in, so the caller's buffer must hold the length from LB_GETTEXTLEN plus the
  // terminating zero.
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
  return static_cast<LRESULT>(text.size());
}

void ListBox::Key(UINT key) {
  const int count = items_.Count();
  if (count == 0) return;
  const int current = selection_ < 0 ? -1 : selection_;
  // One row less than a full page, so a row of the old page stays in view: 6 visible rows move by
  // 5.
  const int page = std::max(1, VisibleRows() - 1);
  int next = current;
  switch (key) {
    // With nothing selected current is -1, and both up and down go to row 0.
    case VK_UP: next = current <= 0 ? 0 : current - 1; break;
    case VK_DOWN: next = std::min(count - 1, current + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_PRIOR: next = std::max(0, current - page); break;
    case VK_NEXT: next = std::min(count - 1, std::max(0, current) + page); break;
    default: return;
  }
  Choose(next, true);
}

void ListBox::TypeAhead(WCHAR c) {
  if (c < 0x20) return;
  // The search starts after the selected row and wraps, so typing the same letter again steps
  // through the items that begin with it.
  const int found = items_.FindPrefix(selection_, std::u16string(1, c));
  if (found >= 0) Choose(found, true);
}

// Moves the view only; the selection may scroll out of sight.
void ListBox::ScrollStep(ScrollBarPart::Part part) {
  const int page = std::max(1, VisibleRows() - 1);
  switch (part) {
    case ScrollBarPart::Part::LineUp: SetTop(top_ - 1); break;
    case ScrollBarPart::Part::LineDown: SetTop(top_ + 1); break;
    case ScrollBarPart::Part::PageUp: SetTop(top_ - page); break;
    case ScrollBarPart::Part::PageDown: SetTop(top_ + page); break;
    default: break;
  }
}

void ListBox::MouseDown(POINT point, bool doubleClick) {
  RECT client;
  GetClientRect(Hwnd(), &client);
  if (InCombo() && !PtInRect(&client, point)) {
    // A press outside the open list closes it without a pick; on another
    // control it also goes on to that control, so a click in another field
    // takes the focus there at once.
    POINT screen = point;
    // The point is converted and combo_ copied before the message goes out, because handling it
    // may change this window.
    ClientToScreen(Hwnd(), &screen);
    const HWND combo = combo_;
    SendMessageW(combo, kComboListDone, static_cast<WPARAM>(-1), 0);
    HWND under = WindowFromPoint(screen);
    // A press on the combo itself or its children isn't passed on, so there it just closes the
    // list.
    if (under && under != combo && !IsChild(combo, under) && under != Hwnd()) {
      ScreenToClient(under, &screen);
      // Posted and not sent, so the other control handles the press after this call has returned.
      // The point must be in that window's client coordinates.
      PostMessageW(under, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(screen.x, screen.y));
    }
    return;
  }
  awaitingRelease_ = false;
  if (!InCombo() && GetFocus() != Hwnd()) SetFocus(Hwnd());
  // SetFocus runs focus handlers at once, including the parent's, and one of them may destroy this
  // window.
  if (!Alive()) return;
  if (ScrollBarShown()) {
    UpdateScrollBar();
    const ScrollBarPart::Part part = bar_.HitTest(point);
    if (part == ScrollBarPart::Part::Thumb) {
      tracking_ = Tracking::Thumb;
      // Pressed at y 50 with the thumb's top at 44, the grip is 6; a move to y 60 then asks for a
      // thumb top at 54.
      thumbGrip_ = point.y - bar_.ThumbRect().top;
    } else if (part != ScrollBarPart::Part::None) {
      tracking_ = Tracking::Scroll;
      pressed_ = part;
      // The first step happens at once; the timer repeats it while the button is held.
      ScrollStep(part);
      SetTimer(Hwnd(), kRepeatTimer, kRepeatDelayMs, nullptr);
      Redraw();
    }
    if (part != ScrollBarPart::Part::None) {
      if (GetCapture() != Hwnd()) SetCapture(Hwnd());
      return;
    }
  }
  tracking_ = Tracking::Select;
  // The capture brings in moves and the release even when the pointer has left the window.
  if (GetCapture() != Hwnd()) SetCapture(Hwnd());
  const int row = RowAt(point);
  // In a combo box a press only marks the row; the release in MouseUp makes the pick.
  Choose(row, !InCombo());
  if (doubleClick && Notifies() && items_.Valid(row)) NotifyCommand(LBN_DBLCLK);
}

void ListBox::MouseMove(POINT point) {
  switch (tracking_) {
    case Tracking::Thumb:
      UpdateScrollBar();
      SetTop(bar_.PositionForThumbTop(point.y - thumbGrip_));
      return;
    case Tracking::Select: Choose(RowAt(point), !InCombo()); return;
    case Tracking::None:
      // The open list of a combo box follows the pointer.
      if (InCombo()) {
        const RECT area = RowArea();
        if (PtInRect(&area, point)) Choose(RowAt(point), false);
      }
      return;
    case Tracking::Scroll: return;
  }
}

// Leaves the mouse capture alone, since a combo list keeps it between presses.
void ListBox::EndTracking() {
  KillTimer(Hwnd(), kRepeatTimer);
  tracking_ = Tracking::None;
  pressed_ = ScrollBarPart::Part::None;
  Redraw();
}

void ListBox::MouseUp(POINT point) {
  // Saved because EndTracking clears it. EndTracking also has to come before ReleaseCapture, whose
  // WM_CAPTURECHANGED would otherwise find tracking still on.
  const Tracking was = tracking_;
  EndTracking();
  if (!InCombo()) {
    if (GetCapture() == Hwnd()) ReleaseCapture();
    return;
  }
  // In a combo box the list keeps the capture until it closes.
  const RECT area = RowArea();
  if (awaitingRelease_) {
    awaitingRelease_ = false;
    if (!PtInRect(&area, point)) return;
  }
  // Letting go of the scroll bar is no pick. None is accepted for a button that went down before
  // the list was open.
  if (was != Tracking::Select && was != Tracking::None) return;
  // RowAt also gives a row for points above and below the area, so the point itself has to be
  // tested.
  if (PtInRect(&area, point) && items_.Valid(RowAt(point))) {
    SendMessageW(combo_, kComboListDone, static_cast<WPARAM>(RowAt(point)), 0);
  }
}

LRESULT ListBox::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The casts let a -1 passed in wParam arrive as -1, which several messages use for "none" or
  // "from the top".
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  const auto* text = reinterpret_cast<LPCWSTR>(lParam);
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      WCHAR name[16];
      // The window class decides the role, and the combo's handle comes in as the creation
      // parameter. combo_ must be set before FitWholeRows, which leaves combo lists alone.
      if (GetClassNameW(Hwnd(), name, 16) && lstrcmpiW(name, kComboListClass) == 0 && cs) {
        combo_ = static_cast<HWND>(cs->lpCreateParams);
        SetNotifyTarget(combo_);
      }
      FitWholeRows();
      return 0;
    }
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      // The font goes in first, because the row height that FitWholeRows uses may depend on it.
      Common(msg, wParam, lParam);
      FitWholeRows();
      return 0;
    case LB_ADDSTRING: return Added(items_.Add(text ? std::u16string(text) : std::u16string()));
    case LB_INSERTSTRING: return Added(items_.Insert(index, text ? std::u16string(text) : std::u16string()));
    case LB_DELETESTRING: return Remove(index);
    case LB_RESETCONTENT:
      items_.Clear();
      selection_ = -1;
      top_ = 0;
      Redraw();
      return LB_OKAY;
    case LB_SETCURSEL: return SetCurSel(index);
    case LB_GETCURSEL: return selection_ >= 0 ? selection_ : LB_ERR;
    case LB_GETSEL: return items_.Valid(index) ? (index == selection_ ? 1 : 0) : LB_ERR;
    case LB_GETTEXT: return GetText(index, reinterpret_cast<LPWSTR>(lParam));
    case LB_GETTEXTLEN: return items_.Valid(index) ? static_cast<LRESULT>(items_.At(index).text.size()) : LB_ERR;
    case LB_GETCOUNT: return items_.Count();
    // An item whose data is -1 can't be told from LB_ERR by this result.
    case LB_GETITEMDATA: return items_.Valid(index) ? items_.At(index).data : LB_ERR;
    case LB_SETITEMDATA:
      if (!items_.Valid(index)) return LB_ERR;
      items_.At(index).data = lParam;
      return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      if (!text) return LB_ERR;
      const std::u16string wanted(text);
      const int found = msg == LB_FINDSTRINGEXACT ? items_.FindExact(index, wanted) : items_.FindPrefix(index, wanted);
      if (found < 0) return LB_ERR;
      if (msg == LB_SELECTSTRING) SetCurSel(found);
      return found;
    }
    case LB_GETTOPINDEX: return top_;
    case LB_SETTOPINDEX:
      // 0 is allowed even when the list is empty.
      if (!items_.Valid(index) && index != 0) return LB_ERR;
      SetTop(index);
      return LB_OKAY;
    case LB_GETITEMHEIGHT: return ItemHeight();
    case LB_SETITEMHEIGHT:
      // At least 1, because row positions are found by dividing by this height.
      itemHeight_ = std::clamp(static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lParam))), 1, 255);
      Redraw();
      return LB_OKAY;
    case LB_GETITEMRECT: {
      if (!items_.Valid(index) || !lParam) return LB_ERR;
      const RECT area = RowArea();
      // Rows scrolled out of view get a rectangle too: with top_ 5 and rows of 18, row 3 starts 36
      // above the area.
      const int top = area.top + (index - top_) * ItemHeight();
      *reinterpret_cast<RECT*>(lParam) = MakeRect(area.left, top, area.right, top + ItemHeight());
      return 1;
    }
    case kComboListTrack:
      awaitingRelease_ = wParam != 0;
      // From None the list follows the pointer, and a release over a row picks it.
      tracking_ = Tracking::None;
      return 0;
    case WM_KEYDOWN: Key(static_cast<UINT>(wParam)); return 0;
    case WM_CHAR: TypeAhead(static_cast<WCHAR>(wParam)); return 0;
    case WM_LBUTTONDOWN: MouseDown(point, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(point, true); return 0;
    case WM_MOUSEMOVE: MouseMove(point); return 0;
    case WM_LBUTTONUP: MouseUp(point); return 0;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam)));
      // Three rows a notch, with a positive delta going up: 120 moves up 3 rows and -240 down 6.
      // Multiplying first keeps part notches, so 40 still moves one row.
      SetTop(top_ - 3 * delta / kWheelDelta);
      return 0;
    }
    case WM_TIMER:
      // A WM_TIMER may still be waiting after the timer is killed, so the tracking state is tested
      // too. Setting the same timer again replaces the long first delay with the short one.
      if (wParam == kRepeatTimer && tracking_ == Tracking::Scroll) {
        ScrollStep(pressed_);
        SetTimer(Hwnd(), kRepeatTimer, kRepeatMs, nullptr);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) == Hwnd()) return 0;
      if (tracking_ != Tracking::None) EndTracking();
      // A visible combo list that loses the capture closes without a pick; the visibility test
      // leaves out a list that is already hidden.
      if (InCombo() && IsWindowVisible(Hwnd())) SendMessageW(combo_, kComboListDone, static_cast<WPARAM>(-1), 0);
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      Redraw();
      NotifyCommand(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      Redraw();
      NotifyCommand(LBN_KILLFOCUS);
      return 0;
    case WM_SIZE:
      FitWholeRows();
      // A taller window shows more rows, so the old top row may now be too far down.
      SetTop(top_);
      Redraw();
      return 0;
    default: return Common(msg, wParam, lParam);
  }
}

void ListBox::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  const RECT& client = paint.Client();
  HBRUSH back = AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW, COLOR_WINDOWTEXT);
  // Read after AskControlColors, whose handler may set the text colour on the DC. A disabled list
  // ignores that colour.
  const COLORREF text = Enabled() ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  FillRect(dc, &client, back);
  if (GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) DrawBevel(dc, client, Bevel::Sunken);
  else if (InCombo()) DrawFrame(dc, client, COLOR_WINDOWFRAME);
  else if (Style() & WS_BORDER) DrawFrame(dc, client, COLOR_BTNSHADOW);

  const RECT area = RowArea();
  const int height = ItemHeight();
  const int pad = 3 * LineWidth();
  // The clip keeps long texts and a partly visible last row off the border and the scroll bar. It
  // is undone before the bar is painted, which lies outside it.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  for (int i = top_; i < items_.Count(); ++i) {
    const int top = area.top + (i - top_) * height;
    if (top >= area.bottom) break;
    RECT row = MakeRect(area.left, top, area.right, top + height);
    const bool selected = i == selection_;
    if (selected) FillSysColor(dc, row, COLOR_HIGHLIGHT);
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    RECT label = Deflate(row, pad, 0);
    const std::u16string& s = items_.At(i).text;
    // DT_NOPREFIX shows an ampersand as itself and not as an underline.
    DrawTextW(dc, s.c_str(), static_cast<int>(s.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (selected && focused_ && !InCombo()) DrawFocusRect(dc, &row);
  }
  RestoreDC(dc, saved);
  if (ScrollBarShown()) {
    UpdateScrollBar();
    bar_.Paint(dc, pressed_);
  }
}

}  // namespace

void RegisterListBoxClasses() {
  WNDCLASSW wc = ControlClass<ListBox>(WC_LISTBOXW, CS_DBLCLKS);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  // WM_CREATE compares the class name with this one to know that it belongs to a combo box.
  wc.lpszClassName = kComboListClass;
  // Without this style a quick second press arrives as a plain WM_LBUTTONDOWN.
  wc.style &= ~CS_DBLCLKS;
  RegisterClassW(&wc);
}

}  // namespace z::controls
