// The "button" class.
#include "platform/user/controls/button.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/kernel/text.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/user.h"

namespace z::controls {
namespace {

enum class Kind { Push, Check, Radio, Group };

// Handle turns messages into changes of four state fields and asks for a redraw; Paint draws from
// those fields and the window style alone. The style is read afresh each time, so a BM_SETSTYLE
// can change the kind of a living button.
class Button : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();

 private:
  // The type is a number in the low four bits, not a set of flags, so it has to be compared as a
  // whole.
  DWORD Type() const { return Style() & BS_TYPEMASK; }
  Kind KindOf() const;
  bool IsDefault() const { return Type() == BS_DEFPUSHBUTTON; }
  bool IsThreeState() const { return Type() == BS_3STATE || Type() == BS_AUTO3STATE; }
  bool Inside(LPARAM point) const;

  void SetCheck(WPARAM state);
  void SetPushed(bool pushed);
  void Click();
  void UncheckGroupSiblings();
  LRESULT DialogCode() const;

  void PaintPush(HDC dc, RECT r);
  void PaintCheck(HDC dc, const RECT& r, bool radio);
  void PaintGroup(HDC dc, const RECT& r);
  void DrawLabel(HDC dc, RECT r, UINT format, bool focusFrame);

  // One of the BST_ values 0 to 2. Any nonzero value draws a mark.
  UINT check_ = BST_UNCHECKED;
  // The pressed look only. It goes off and on as the mouse leaves and re-enters during a press.
  bool pushed_ = false;
  bool focused_ = false;
  // True from a mouse press until its release or the loss of capture or focus. Unlike pushed_ it
  // stays true while the pointer is outside.
  bool tracking_ = false;
};

Kind Button::KindOf() const {
  switch (Type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Kind::Radio;
    case BS_GROUPBOX: return Kind::Group;
    default: return Kind::Push;
  }
}

// With the capture held the point can lie left of or above the window, so the coordinates must be
// read as signed values.
bool Button::Inside(LPARAM point) const {
  RECT client;
  GetClientRect(Hwnd(), &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)}) != 0;
}

// Push buttons and group boxes ignore the request. A two-state box asked for state 2 ends up at 1,
// and so does any kind asked for a value above 2, such as 7.
void Button::SetCheck(WPARAM state) {
  const Kind kind = KindOf();
  if (kind != Kind::Check && kind != Kind::Radio) return;
  UINT next = static_cast<UINT>(state);
  // Two-state buttons show an indeterminate request as checked.
  if (next > BST_INDETERMINATE || (next == BST_INDETERMINATE && !IsThreeState())) next = BST_CHECKED;
  if (kind == Kind::Radio) {
    // The checked radio button of a group is the one Tab reaches.
    const DWORD style = Style();
    const DWORD tab = next ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (tab != style) SetWindowLongW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(tab));
  }
  // This comes after the tab stop update, so a radio button set to the state it already has still
  // gets its WS_TABSTOP bit put right.
  if (next == check_) return;
  check_ = next;
  Redraw();
}

// Mouse moves call this repeatedly, so an unchanged state returns without a redraw.
void Button::SetPushed(bool pushed) {
  if (pushed == pushed_) return;
  pushed_ = pushed;
  Redraw();
}

// Walks the dialog group from the item after this one until it comes round to this button or finds
// nothing. Clearing a sibling through BM_SETCHECK also takes its tab stop away, which leaves the
// checked button as the one Tab reaches.
void Button::UncheckGroupSiblings() {
  HWND parent = GetParent(Hwnd());
  for (HWND item = GetNextDlgGroupItem(parent, Hwnd(), FALSE); item && item != Hwnd();
       item = GetNextDlgGroupItem(parent, item, FALSE)) {
    WCHAR name[16];
    // The class is checked before the style, because the low style bits mean something else in
    // other window classes. A longer name cut to 15 characters cannot equal the button class name.
    if (GetClassNameW(item, name, 16) && lstrcmpiW(name, WC_BUTTONW) == 0 &&
        (GetWindowLongW(item, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
      SendMessageW(item, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

// The new state is set before the parent hears of the click, so a BM_GETCHECK from its handler
// sees the result. Types without "AUTO" keep their state and leave the change to the parent. The
// notification comes last because the parent may destroy the button in it.
void Button::Click() {
  switch (Type()) {
    case BS_AUTOCHECKBOX: SetCheck(check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
    case BS_AUTO3STATE: SetCheck((check_ + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(BST_CHECKED);
      UncheckGroupSiblings();
      break;
    default: break;
  }
  NotifyCommand(BN_CLICKED);
}

// Tells the dialog manager what the button is. A group box answers as static text, and a push
// button also says whether it is the default one now.
LRESULT Button::DialogCode() const {
  switch (KindOf()) {
    case Kind::Push: return DLGC_BUTTON | (IsDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::Check: return DLGC_BUTTON;
    case Kind::Group: return DLGC_STATIC;
  }
  return 0;
}

LRESULT Button::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool clickable = KindOf() != Kind::Group;
  switch (msg) {
    case WM_GETDLGCODE: return DialogCode();
    case BM_GETCHECK: return check_;
    case BM_SETCHECK: SetCheck(wParam); return 0;
    // The check value fills the low two bits, so the flags can be added: a checked, pressed and
    // focused button gives 1 + 4 + 8 = 13.
    case BM_GETSTATE: return check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(wParam != 0); return 0;
    case BM_SETSTYLE: {
      const DWORD old = Style();
      // Only the type bits come from wParam; alignment, tab stop and the other style bits stay as
      // they were.
      const DWORD style = (old & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLongW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(style));
      // A default frame that comes or goes is always redrawn, or the old one stays on screen.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) || style != old) Redraw();
      return 0;
    }
    case BM_CLICK:
      if (clickable && Enabled()) Click();
      return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click.
    // Treating it as a normal press lets every quick click count.
    case WM_LBUTTONDBLCLK:
      if (!clickable) return 0;
      SetFocus(Hwnd());
      SetCapture(Hwnd());
      tracking_ = true;
      SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button lifts it and dragging back presses it again, but no click happens
      // before the release.
      if (tracking_) SetPushed(Inside(lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!tracking_) return 0;
      const bool inside = Inside(lParam);
      // Cleared before ReleaseCapture, so that the WM_CAPTURECHANGED this brings about finds no
      // press to cancel. The button is also drawn up again before Click lets the parent run.
      tracking_ = false;
      ReleaseCapture();
      SetPushed(false);
      if (inside) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the release will not arrive here: the press is dropped
      // without a click.
      if (tracking_ && reinterpret_cast<HWND>(lParam) != Hwnd()) {
        tracking_ = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && clickable && !tracking_) SetPushed(true);
      return 0;
    case WM_KEYUP:
      // Space clicks on release, and only if the press is still showing. While the mouse holds the
      // button, the key does nothing.
      if (wParam == VK_SPACE && pushed_ && !tracking_) {
        SetPushed(false);
        Click();
      }
      return 0;
    case WM_SETFOCUS:
      focused_ = true;
      Redraw();
      if (Style() & BS_NOTIFY) NotifyCommand(BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      if (tracking_) ReleaseCapture();
      tracking_ = false;
      // Clearing pushed_ here means that a space bar let go after the focus has moved makes no
      // click. It is set directly because the Redraw below covers every change.
      pushed_ = false;
      Redraw();
      if (Style() & BS_NOTIFY) NotifyCommand(BN_KILLFOCUS);
      return 0;
    default: return Common(msg, wParam, lParam);
  }
}

void Button::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  const RECT& r = paint.Client();
  switch (KindOf()) {
    case Kind::Push: PaintPush(dc, r); break;
    case Kind::Check: PaintCheck(dc, r, false); break;
    case Kind::Radio: PaintCheck(dc, r, true); break;
    case Kind::Group: PaintGroup(dc, r); break;
  }
}

UINT HorizontalAlign(DWORD style, UINT fallback) {
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so masking with it yields one of four values. Zero
  // means no alignment was asked for, and the caller's fallback applies.
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return fallback;
  }
}

UINT VerticalAlign(DWORD style) {
  // BS_VCENTER is likewise both other bits, so neither and both end in the centre.
  switch (style & BS_VCENTER) {
    case BS_TOP: return DT_TOP;
    case BS_BOTTOM: return DT_BOTTOM;
    default: return DT_VCENTER;
  }
}

// Draws the window text in `r` (aligned by `format`); with `focusFrame` a
// focus rectangle goes round the text.
void Button::DrawLabel(HDC dc, RECT r, UINT format, bool focusFrame) {
  WCHAR text[512];
  const int length = GetWindowTextW(Hwnd(), text, 512);
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const bool multiline = (Style() & BS_MULTILINE) != 0;
  format |= multiline ? DT_WORDBREAK : DT_SINGLELINE;
  if (length > 0) {
    // Measure first so that vertical alignment also works for wrapped text.
    RECT measured = r;
    // The vertical flags are left out here and in the drawing call, since the position is worked
    // out by hand below.
    DrawTextW(dc, text, length, &measured, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
    const int height = measured.bottom - measured.top;
    const int width = std::min(measured.right - measured.left, static_cast<int>(r.right - r.left));
    RECT placed = r;
    // A text 16 high in a rectangle from 0 to 40 starts at (40 - 16) / 2 = 12.
    if (format & DT_VCENTER) placed.top = r.top + (r.bottom - r.top - height) / 2;
    if (format & DT_BOTTOM) placed.top = r.bottom - height;
    placed.bottom = placed.top + height;
    DrawTextW(dc, text, length, &placed, format & ~(DT_VCENTER | DT_BOTTOM));
    if (focusFrame) {
      // Horizontal alignment was left to DrawTextW, so the left edge of the text has to be worked
      // out again before the frame can fit round it.
      if (format & DT_CENTER) placed.left = r.left + (r.right - r.left - width) / 2;
      if (format & DT_RIGHT) placed.left = r.right - width;
      RECT frame = MakeRect(placed.left - 1, placed.top, placed.left + width + 1, placed.bottom);
      // Text that fills the label would push the frame one pixel outside it, so the frame is cut
      // to the label.
      IntersectRect(&frame, &frame, &r);
      DrawFocusRect(dc, &frame);
    }
  }
}

void Button::PaintPush(HDC dc, RECT r) {
  const int w = LineWidth();
  // The dark outer frame takes its space from the button, so the bevel and face shrink inwards
  // while it shows.
  if (IsDefault() || pushed_) r = DrawFrame(dc, r, COLOR_WINDOWFRAME);
  RECT face = DrawBevel(dc, r, pushed_ ? Bevel::Pressed : Bevel::Raised);
  FillSysColor(dc, face, COLOR_BTNFACE);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT label = Deflate(face, 2 * w, w);
  // The label moves one line width right and down with the pressed bevel, so it seems to sink with
  // the face.
  if (pushed_) OffsetRect(&label, w, w);
  const DWORD style = Style();
  // No focus frame is asked of DrawLabel, because a push button draws its own round the whole
  // face.
  DrawLabel(dc, label, HorizontalAlign(style, DT_CENTER) | VerticalAlign(style), false);
  if (focused_) {
    // One line inside the face above and below, as the label is: a bold
    // label at 192 dpi leaves no room for a second line.
    RECT focus = Deflate(face, 2 * w, w);
    DrawFocusRect(dc, &focus);
  }
}

void Button::PaintCheck(HDC dc, const RECT& r, bool radio) {
  HBRUSH back = AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_BTNTEXT);
  FillRect(dc, &r, back);
  const int w = LineWidth();
  // The box is 13 line widths square but never higher than the window: with w = 1, a window 20
  // high gives 13 and one 10 high gives 10.
  const int size = std::min<int>(13 * w, r.bottom - r.top);
  const DWORD style = Style();
  const bool boxRight = (style & BS_LEFTTEXT) != 0;
  const int top = r.top + (r.bottom - r.top - size) / 2;
  const int left = boxRight ? r.right - size : r.left;
  const RECT box = MakeRect(left, top, left + size, top + size);
  const bool grey = pushed_ || !Enabled();
  if (radio) {
    // Three discs of shrinking radius make the ring. For size 13 and w = 1 they are 6, 5 and 4,
    // and the dot is max(2, 6 / 2) = 3.
    const int radius = size / 2;
    const int cx = box.left + radius;
    const int cy = box.top + radius;
    FillDisc(dc, cx, cy, radius, COLOR_BTNSHADOW);
    FillDisc(dc, cx, cy, radius - w, COLOR_3DDKSHADOW);
    FillDisc(dc, cx, cy, radius - 2 * w, grey ? COLOR_BTNFACE : COLOR_WINDOW);
    if (check_) FillDisc(dc, cx, cy, std::max(2, radius / 2), Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  } else {
    const RECT inside = DrawFrame(dc, box, COLOR_BTNSHADOW);
    const bool mixed = check_ == BST_INDETERMINATE;
    // A third state gets a grey ground and a grey mark even when enabled, which sets it apart from
    // a plain check.
    FillSysColor(dc, inside, grey || mixed ? COLOR_3DLIGHT : COLOR_WINDOW);
    if (check_) DrawCheckMark(dc, inside, mixed || !Enabled() ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
  }
  // The gap grows with the box: size 13 and w = 1 give 13 / 3 + 2 = 6.
  const int gap = size / 3 + 2 * w;
  RECT label = boxRight ? MakeRect(r.left, r.top, box.left - gap, r.bottom)
                        : MakeRect(box.right + gap, r.top, r.right, r.bottom);
  DrawLabel(dc, label, HorizontalAlign(style, boxRight ? DT_RIGHT : DT_LEFT) | VerticalAlign(style), focused_);
}

void Button::PaintGroup(HDC dc, const RECT& r) {
  HBRUSH back = AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_BTNTEXT);
  const int textHeight = FontHeight(dc);
  // The line starts half a text height down, so that it runs behind the middle of the caption.
  // With text 16 high that is 8 below the top.
  RECT frame = MakeRect(r.left, r.top + textHeight / 2, r.right, r.bottom);
  DrawBevel(dc, frame, Bevel::Etched);
  WCHAR text[256];
  const int length = GetWindowTextW(Hwnd(), text, 256);
  if (length <= 0) return;
  const int indent = 8 * LineWidth();
  RECT caption = MakeRect(r.left + indent, r.top, r.right - indent, r.top + textHeight);
  // Shrinks the rectangle to the text, so that only that stretch of the line is wiped out.
  DrawTextW(dc, text, length, &caption, DT_SINGLELINE | DT_CALCRECT);
  // Two pixels on each side keep the line off the letters. The left edge is moved back before the
  // text is drawn.
  caption.left -= 2;
  caption.right = std::min<int>(caption.right + 2, r.right - indent);
  FillRect(dc, &caption, back);
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  caption.left += 2;
  DrawTextW(dc, text, length, &caption, DT_SINGLELINE);
}

}  // namespace

void RegisterButtonClass() {
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive in Handle.
  WNDCLASSW wc = ControlClass<Button>(WC_BUTTONW, CS_DBLCLKS);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
}

}  // namespace z::controls
