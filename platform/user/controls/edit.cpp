// The "edit" class (single line).
#include "platform/user/controls/edit.h"

#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel/text.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/edit_text.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/controls/text_layout.h"
#include "platform/user/user.h"
#include "platform/user/window_dc.h"

namespace z::controls {
namespace {

constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkMs = 530;

bool KeyDown(int key) { return GetKeyState(key) < 0; }

// A single-line edit box. `text_` holds the characters, caret and selection, `layout_` caches
// their measured positions, and `scroll_` shifts them inside the box. Input reaches `text_`
// through Type, Key or the mouse cases of Handle; an edit then ends in Changed, which notifies the
// parent, while a mere caret move ends in ShowCaretNow. Character indexes are the common currency
// between text, layout and painting.
class Edit : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();

 private:
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  // The combo box this edit box is part of, if any.
  HWND ParentCombo() const;
  LRESULT DialogCode(const MSG* msg) const;
  // The box inside the border where text is drawn.
  RECT TextArea() const;
  int Padding() const { return 2 * LineWidth(); }
  std::u16string DisplayText() const;
  const TextLayout& Layout();
  // Left edge of the text in client coordinates.
  int TextLeft();
  int HitTest(int x);

  void Changed();
  // Typing: the character as the style lets it in, or 0.
  WCHAR Filter(WCHAR c) const;
  void Type(WCHAR c);
  void Insert(const std::u16string& text);
  void Key(UINT key);
  void Move(int position, bool extend);
  void ShowCaretNow();
  void ScrollToCaret();
  void SetText(LPCWSTR text);
  LRESULT GetText(int capacity, LPWSTR buffer) const;
  LRESULT GetSel(WPARAM startOut, LPARAM endOut) const;
  void SetSel(int start, int end);
  void Focus(bool gained);

  EditText text_;
  TextLayout layout_;
  // Must be cleared whenever the text, the mask or the font changes; Layout() measures again on
  // its next use.
  bool layoutValid_ = false;
  // Pixels of text hidden beyond the left edge, never negative.
  int scroll_ = 0;
  bool focused_ = false;
  // The current blink phase, not whether the box has the focus.
  bool caretShown_ = false;
  // True while a drag that began in this box is extending the selection.
  bool tracking_ = false;
  bool modified_ = false;
  WCHAR password_ = 0;
  // Tells a mask set by message from none set at all: once EM_SETPASSWORDCHAR has passed 0, the
  // text shows plainly even with ES_PASSWORD.
  bool passwordSet_ = false;
};

HWND Edit::ParentCombo() const {
  HWND parent = GetParent(Hwnd());
  WCHAR name[16];
  // Sixteen characters hold "combobox" and its terminator; a longer class name is cut and cannot
  // match. The comparison ignores case.
  const bool combo = parent && GetClassNameW(parent, name, 16) && lstrcmpiW(name, WC_COMBOBOXW) == 0;
  return combo ? parent : nullptr;
}

LRESULT Edit::DialogCode(const MSG* msg) const {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // The open list of the combo box takes Enter and Escape.
  if (msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    HWND combo = ParentCombo();
    if (combo && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) code |= DLGC_WANTMESSAGE;
  }
  return code;
}

RECT Edit::TextArea() const {
  RECT r;
  GetClientRect(Hwnd(), &r);
  const int w = LineWidth();
  // These insets must match the border Paint draws: two lines for the sunken bevel, one for the
  // plain frame.
  if (GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) r = Deflate(r, 2 * w, 2 * w);
  else if (Style() & WS_BORDER) r = Deflate(r, w, w);
  return r;
}

std::u16string Edit::DisplayText() const {
  const WCHAR mask = passwordSet_ ? password_ : ((Style() & ES_PASSWORD) ? u'*' : 0);
  if (!mask) return text_.Text();
  // One mask character stands for each code unit, so caret and selection indexes fit the masked
  // layout too.
  return std::u16string(text_.Text().size(), mask);
}

const TextLayout& Edit::Layout() {
  if (!layoutValid_) {
    // Measuring takes its own context, so hit tests and scrolling work outside WM_PAINT.
    const WindowDC dc(Hwnd(), Font());
    layout_.Measure(dc.Dc(), DisplayText());
    layoutValid_ = true;
  }
  return layout_;
}

int Edit::TextLeft() {
  const RECT area = TextArea();
  const int room = area.right - area.left - 2 * Padding();
  const int width = Layout().Width();
  int align = 0;
  // Alignment counts only while the text is narrower than the room. With room 100 and width 40,
  // centring adds 30 and right alignment 60; wider text starts at the left and relies on
  // `scroll_`.
  if (width < room) {
    if (Style() & ES_CENTER) align = (room - width) / 2;
    else if (Style() & ES_RIGHT) align = room - width;
  }
  return area.left + Padding() + align - scroll_;
}

int Edit::HitTest(int x) { return Layout().Hit(x - TextLeft()); }

void Edit::ScrollToCaret() {
  const RECT area = TextArea();
  const int room = std::max(1, static_cast<int>(area.right - area.left) - 2 * Padding());
  const TextLayout& layout = Layout();
  const int caret = layout.X(text_.Caret());
  // With room 100, text width 300 and the caret at 250, scroll goes from 0 to 150, putting the
  // caret at the right edge.
  if (caret - scroll_ > room) scroll_ = caret - room;
  // Going left past the edge reveals a quarter of the room before the caret: from scroll 150, a
  // caret at 140 gives 115.
  if (caret < scroll_) scroll_ = std::max(0, caret - room / 4);
  // Never leave empty room on the right while text is hidden on the left.
  scroll_ = std::max(0, std::min(scroll_, layout.Width() - room));
}

// Called after caret moves and edits. Setting the timer again under the same id restarts the blink
// interval, so the caret stays visible while the user types or moves it.
void Edit::ShowCaretNow() {
  caretShown_ = focused_;
  if (focused_) SetTimer(Hwnd(), kBlinkTimer, kBlinkMs, nullptr);
  ScrollToCaret();
  Redraw();
}

void Edit::Changed() {
  // Cleared before ShowCaretNow, which scrolls by the measured layout and would otherwise use the
  // old widths.
  layoutValid_ = false;
  modified_ = true;
  ShowCaretNow();
  NotifyCommand(EN_UPDATE);
  // The EN_UPDATE handler may have destroyed the window, so the second notification is sent only
  // if it still exists.
  if (Alive()) NotifyCommand(EN_CHANGE);
}

// Applies to typed characters only; text from SetText or EM_REPLACESEL does not pass through here.
WCHAR Edit::Filter(WCHAR c) const {
  const DWORD style = Style();
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return 0;
  if (style & ES_UPPERCASE) return z::ToUpper(c);
  if (style & ES_LOWERCASE) return z::ToLower(c);
  return c;
}

void Edit::Insert(const std::u16string& text) {
  // The copy carries caret and selection as well, so a rejected insertion can be undone
  // completely, and it serves as the reference for deciding whether the text changed.
  const EditText before = text_;
  const bool fitted = text_.ReplaceSelection(text);
  if (!(Style() & ES_AUTOHSCROLL)) {
    // Without horizontal scrolling the text must stay within the box.
    layoutValid_ = false;
    const RECT area = TextArea();
    if (Layout().Width() > area.right - area.left - 2 * Padding()) {
      text_ = before;
      layoutValid_ = false;
      return;
    }
  }
  if (!fitted) NotifyCommand(EN_MAXTEXT);
  // Replacing a selection with identical text moves the caret but is no change, so it sends no
  // EN_CHANGE.
  if (Alive() && text_.Text() != before.Text()) Changed();
  else ShowCaretNow();
}

void Edit::Type(WCHAR c) {
  switch (c) {
    case 1:  // Ctrl+A
      // Selecting everything works in a read-only box too.
      text_.Select(0, text_.Length());
      ShowCaretNow();
      return;
    case 8:  // Backspace
      if (!ReadOnly() && text_.Backspace()) Changed();
      return;
    default: break;
  }
  // Drops the remaining control characters, such as Tab, Enter and Escape, which also arrive as
  // WM_CHAR.
  if (c < 0x20 || c == 0x7F || ReadOnly()) return;
  const WCHAR accepted = Filter(c);
  if (accepted) Insert(std::u16string(1, accepted));
}

void Edit::Move(int position, bool extend) {
  text_.MoveCaret(position, extend);
  ShowCaretNow();
}

void Edit::Key(UINT key) {
  const bool shift = KeyDown(VK_SHIFT);
  const bool control = KeyDown(VK_CONTROL);
  const int caret = text_.Caret();
  switch (key) {
    case VK_LEFT:
      // Without Shift an arrow key first collapses the selection to its own side: with 2 to 5
      // selected, Left goes to 2 and Right to 5.
      if (text_.HasSelection() && !shift) Move(text_.SelStart(), false);
      else Move(control ? text_.WordStartBefore(caret) : caret - 1, shift);
      break;
    case VK_RIGHT:
      if (text_.HasSelection() && !shift) Move(text_.SelEnd(), false);
      else Move(control ? text_.WordEndAfter(caret) : caret + 1, shift);
      break;
    case VK_HOME: Move(0, shift); break;
    case VK_END: Move(text_.Length(), shift); break;
    case VK_DELETE:
      if (!ReadOnly() && text_.Delete()) Changed();
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_F4:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_RETURN:
    case VK_ESCAPE:
      // Inside a combo box these work its list.
      if (HWND combo = ParentCombo()) SendMessageW(combo, WM_KEYDOWN, key, 0);
      break;
    default: break;
  }
}

// Sends no notification itself: creation stays silent, while WM_SETTEXT adds its own. Text set
// this way counts as unmodified.
void Edit::SetText(LPCWSTR text) {
  text_.SetText(text ? std::u16string(text) : std::u16string());
  scroll_ = 0;
  modified_ = false;
  layoutValid_ = false;
}

LRESULT Edit::GetText(int capacity, LPWSTR buffer) const {
  if (!buffer || capacity <= 0) return 0;
  // The capacity includes the terminator: with capacity 5, a text of 7 characters yields 4 and the
  // return value 4.
  const int n = std::min(capacity - 1, text_.Length());
  std::copy_n(text_.Text().data(), n, buffer);
  buffer[n] = 0;
  return n;
}

LRESULT Edit::GetSel(WPARAM startOut, LPARAM endOut) const {
  const DWORD start = static_cast<DWORD>(text_.SelStart());
  const DWORD end = static_cast<DWORD>(text_.SelEnd());
  if (startOut) *reinterpret_cast<DWORD*>(startOut) = start;
  if (endOut) *reinterpret_cast<DWORD*>(endOut) = end;
  // The packed answer has 16 bits for each end, so 2 to 5 gives 0x00050002. Larger positions
  // return -1, but the out pointers have already received the full values.
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}

void Edit::SetSel(int start, int end) {
  // A start of -1 asks for no selection and passes the present caret along. Otherwise a negative
  // end means the end of the text, so 0 and -1 select everything.
  if (start == -1) {
    text_.Select(-1, text_.Caret());
  } else {
    if (end < 0) end = text_.Length();
    text_.Select(start, end);
  }
  ScrollToCaret();
  Redraw();
}

void Edit::Focus(bool gained) {
  // Set first, because ShowCaretNow starts the blinking only when this is true.
  focused_ = gained;
  if (gained) {
    ShowCaretNow();
    NotifyCommand(EN_SETFOCUS);
    return;
  }
  KillTimer(Hwnd(), kBlinkTimer);
  caretShown_ = false;
  if (tracking_) ReleaseCapture();
  tracking_ = false;
  Redraw();
  // Comes last, after the timer and capture are given up, since the parent may destroy the control
  // while handling it.
  NotifyCommand(EN_KILLFOCUS);
}

LRESULT Edit::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_GETDLGCODE: return DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFONT:
      layoutValid_ = false;
      return Common(msg, wParam, lParam);
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The name may be a resource number instead of a pointer, which must not be read as a
      // string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetText(cs->lpszName);
      return 0;
    }
    case WM_SETTEXT:
      Default(msg, wParam, lParam);
      SetText(reinterpret_cast<LPCWSTR>(lParam));
      ShowCaretNow();
      // Sent even if the new text equals the old, unlike in Insert.
      NotifyCommand(EN_UPDATE);
      if (Alive()) NotifyCommand(EN_CHANGE);
      return TRUE;
    case WM_GETTEXT: return GetText(static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH: return text_.Length();
    case WM_CLEAR:
      if (!ReadOnly() && text_.HasSelection()) {
        text_.ReplaceSelection({});
        Changed();
      }
      return 0;
    case EM_GETSEL: return GetSel(wParam, lParam);
    // Narrowing to int turns both 0xFFFFFFFF and a full-width -1 into the -1 that SetSel tests
    // for.
    case EM_SETSEL: SetSel(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam)); return 0;
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // A null pointer counts as empty text and so deletes the selection. Neither the read-only
      // style nor Filter applies here.
      Insert(text ? std::u16string(text) : std::u16string());
      return 0;
    }
    // The minimum is taken on the unsigned value, so a huge limit cannot turn negative when
    // narrowed.
    case EM_LIMITTEXT: text_.SetLimit(static_cast<int>(std::min<WPARAM>(wParam, EditText::kDefaultLimit))); return 0;
    case EM_GETLIMITTEXT: return text_.Limit();
    case EM_SETREADONLY: {
      const DWORD style = wParam ? (Style() | ES_READONLY) : (Style() & ~ES_READONLY);
      SetWindowLongW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>(style));
      Redraw();
      return TRUE;
    }
    case EM_GETMODIFY: return modified_;
    case EM_SETMODIFY: modified_ = wParam != 0; return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINELENGTH: return text_.Length();
    case EM_SETPASSWORDCHAR:
      password_ = static_cast<WCHAR>(wParam);
      passwordSet_ = true;
      layoutValid_ = false;
      Redraw();
      return 0;
    case EM_GETPASSWORDCHAR: return passwordSet_ ? password_ : ((Style() & ES_PASSWORD) ? u'*' : 0);
    case WM_CHAR: Type(static_cast<WCHAR>(wParam)); return 0;
    case WM_KEYDOWN: Key(static_cast<UINT>(wParam)); return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != Hwnd()) SetFocus(Hwnd());
      // SetFocus runs the parent's EN_SETFOCUS handler before returning, and that may have
      // destroyed this window.
      if (!Alive()) return 0;
      Move(HitTest(GET_X_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
      SetCapture(Hwnd());
      tracking_ = true;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_) Move(HitTest(GET_X_LPARAM(lParam)), true);
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK: {
      const int at = HitTest(GET_X_LPARAM(lParam));
      text_.Select(text_.WordStartBefore(at), text_.WordEndAfter(at));
      ShowCaretNow();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lParam names the window gaining the capture; losing it to another window ends the drag
      // without a button release.
      if (reinterpret_cast<HWND>(lParam) != Hwnd()) tracking_ = false;
      return 0;
    case WM_SETFOCUS: Focus(true); return 0;
    case WM_KILLFOCUS: Focus(false); return 0;
    case WM_TIMER:
      if (wParam == kBlinkTimer) {
        caretShown_ = focused_ && !caretShown_;
        Redraw();
      }
      return 0;
    case WM_SIZE:
      // A new width changes the room, so the scroll position has to be fitted again.
      ScrollToCaret();
      Redraw();
      return 0;
    default: return Common(msg, wParam, lParam);
  }
}

void Edit::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  const RECT& client = paint.Client();
  const bool plain = ReadOnly() || !Enabled();
  HBRUSH back = plain ? AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_WINDOWTEXT)
                      : AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLOREDIT, COLOR_WINDOW, COLOR_WINDOWTEXT);
  // Must follow AskControlColors, which sets the text colour and lets the parent change it;
  // disabled text is grey regardless.
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  FillRect(dc, &client, back);
  if (GetWindowLongW(Hwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) DrawBevel(dc, client, Bevel::Sunken);
  else if (Style() & WS_BORDER) DrawFrame(dc, client, COLOR_BTNSHADOW);

  const RECT area = TextArea();
  const std::u16string shown = DisplayText();
  const TextLayout& layout = Layout();
  const int height = FontHeight(dc);
  const int top = area.top + std::max(0, static_cast<int>(area.bottom - area.top) - height) / 2;
  const int left = TextLeft();
  // Half the padding stays clear on each side, which keeps scrolled text off the border.
  const RECT clip = Deflate(area, Padding() / 2, 0);
  ExtTextOutW(dc, left, top, ETO_CLIPPED, &clip, shown.c_str(), static_cast<UINT>(shown.size()), layout.Advances());

  const bool showSelection = focused_ || (Style() & ES_NOHIDESEL);
  if (showSelection && text_.HasSelection()) {
    const int start = text_.SelStart();
    const int end = text_.SelEnd();
    // The selected part is drawn a second time over the normal text. Starting at layout.X(start)
    // with the advances from `start` on puts its characters exactly over the first ones, and the
    // band is clipped so the highlight cannot cover the border.
    RECT band = MakeRect(left + layout.X(start), top, left + layout.X(end), top + height);
    IntersectRect(&band, &band, &clip);
    FillSysColor(dc, band, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    ExtTextOutW(dc, left + layout.X(start), top, ETO_CLIPPED, &band, shown.c_str() + start,
                static_cast<UINT>(end - start), layout.Advances() + start);
  }
  if (caretShown_) {
    const int x = left + layout.X(text_.Caret());
    RECT caret = MakeRect(x, top, x + LineWidth(), top + height);
    IntersectRect(&caret, &caret, &area);
    FillSysColor(dc, caret, COLOR_WINDOWTEXT);
  }
}

}  // namespace

void RegisterEditClass() {
  // CS_DBLCLKS is required for WM_LBUTTONDBLCLK to arrive, on which selecting a word depends.
  WNDCLASSW wc = ControlClass<Edit>(WC_EDITW, CS_DBLCLKS);
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  RegisterClassW(&wc);
}

}  // namespace z::controls
