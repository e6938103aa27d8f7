// The "combobox" class: a selection field (or an edit box) over a drop-down
// list, which is a pop-up "ComboLBox" window holding the items.
#include "platform/user/controls/combobox.h"

#include <algorithm>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/kernel/text.h"
#include "platform/user/controls/combo_list.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/user.h"
#include "platform/user/window_dc.h"

namespace z::controls {
namespace {

// The low two style bits choose simple, drop-down or drop-down list.
constexpr DWORD kComboTypeMask = 0x3;

// Climbs out of nested child windows to the first one that is not a child. The pop-up list takes
// it as owner, as a child window cannot own one.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// The items live in the list window and are reached by LB_ messages, while selection_ is the combo
// box's own record of the chosen one. The list's highlight may differ from it while the list is
// open; Close either takes the highlight over or puts it back. The edit box exists only for styles
// other than CBS_DROPDOWNLIST, so a null edit_ marks the plain selection field throughout.
class ComboBox : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();

 private:
  bool HasEdit() const { return (Style() & kComboTypeMask) != CBS_DROPDOWNLIST; }
  LRESULT List(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const { return SendMessageW(list_, msg, wParam, lParam); }
  int Count() const { return static_cast<int>(List(LB_GETCOUNT)); }
  std::u16string ItemText(int index) const;

  int FieldHeight();
  int ButtonWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }
  RECT ButtonRect() const;
  void FitHeight();
  void LayoutEdit();

  LRESULT Create(const CREATESTRUCTW* cs);
  LRESULT Added(LRESULT index);
  LRESULT Deleted(int index, LRESULT result);
  LRESULT SetCurSel(int index);
  void ShowSelectionText();
  void Choose(int index);
  void Step(UINT key);
  void Drop(bool byMouse);
  void Close(bool commit, int index);
  void FocusGained();
  void FocusLost();
  void EditNotification(WORD code);
  LRESULT SetText(LPCWSTR text);
  LRESULT GetText(WPARAM capacity, LPARAM buffer) const;
  LRESULT DialogCode(const MSG* msg) const;

  HWND list_ = nullptr;
  HWND edit_ = nullptr;
  // The index of the chosen item, or -1 for none. It must follow each insertion and deletion in
  // the list.
  int selection_ = -1;
  // The full height given from outside, field included, which limits the open list.
  int dropHeight_ = 0;
  // The height FitHeight last chose. A different height on the next call means that someone else
  // resized the window.
  int fittedHeight_ = 0;
  bool dropped_ = false;
  // The drop button looks pressed only when the mouse opened the list.
  bool pressed_ = false;
  bool focused_ = false;
  // Set while FitHeight resizes the window itself, because the WM_SIZE from that leads back into
  // it.
  bool sizing_ = false;
  // Set while the program changes the edit text, so that the edit box's change notifications are
  // not passed on as typing.
  bool settingEdit_ = false;
};

std::u16string ComboBox::ItemText(int index) const {
  const LRESULT length = List(LB_GETTEXTLEN, static_cast<WPARAM>(index));
  if (length < 0) return {};
  // One extra character makes room for the terminator LB_GETTEXT writes; the resize below takes it
  // off again.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  List(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

int ComboBox::FieldHeight() {
  const WindowDC dc(Hwnd(), Font());
  // Three line widths above and below the text: a font 16 high with a line width of 1 gives 22.
  return FontHeight(dc.Dc()) + 6 * LineWidth();
}

RECT ComboBox::ButtonRect() const {
  RECT r;
  GetClientRect(Hwnd(), &r);
  const int w = 2 * LineWidth();
  // With a client area of 100 by 22, a line width of 1 and a button 17 wide, the button covers 81
  // to 98 across and 2 to 20 down.
  return MakeRect(r.right - w - ButtonWidth(), r.top + w, r.right - w, r.bottom - w);
}

// The window is as high as its field. A height it is given from outside
// (at creation, or by a later move) is the room for the open list.
void ComboBox::FitHeight() {
  if (sizing_) return;
  RECT r;
  GetClientRect(Hwnd(), &r);
  const int height = r.bottom - r.top;
  // Created 200 high with a field of 22, the window notes 200 and shrinks to 22. Later calls find
  // 22, which equals fittedHeight_, and keep the 200. After a font change the height is still the
  // old fitted one, so the room for the list survives that too.
  if (height != fittedHeight_ && height > 0) dropHeight_ = height;
  fittedHeight_ = FieldHeight();
  if (height == fittedHeight_) return;
  sizing_ = true;
  SetWindowPos(Hwnd(), nullptr, 0, 0, r.right - r.left, fittedHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  sizing_ = false;
}

void ComboBox::LayoutEdit() {
  if (!edit_) return;
  RECT r;
  GetClientRect(Hwnd(), &r);
  const int w = 2 * LineWidth();
  const RECT button = ButtonRect();
  // The edit box fills what lies between the left border and the drop button, so it must be placed
  // again whenever the width or the font changes.
  MoveWindow(edit_, r.left + w, r.top + w, button.left - r.left - w, r.bottom - r.top - 2 * w, TRUE);
}

LRESULT ComboBox::Create(const CREATESTRUCTW* cs) {
  dropHeight_ = cs ? cs->cy : 0;
  const DWORD listStyle = WS_POPUP | ((Style() & CBS_SORT) ? LBS_SORT : 0);
  // The last argument hands this window to the list as its creation parameter, which is how the
  // list knows where to report. The size is provisional; Drop sets the real one before the list is
  // shown.
  list_ = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kComboListClass, nullptr, listStyle, 0, 0,
                          cs ? cs->cx : 100, 100, TopLevelOf(Hwnd()), nullptr, nullptr, Hwnd());
  // Returning -1 from WM_CREATE makes the creation of the combo box fail.
  if (!list_) return -1;
  if (HasEdit()) {
    edit_ = CreateWindowExW(0, WC_EDITW, nullptr, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 10, 10, Hwnd(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), nullptr, nullptr);
    if (!edit_) return -1;
  }
  // The height has to be settled first, as the edit box is laid out from the client area.
  FitHeight();
  LayoutEdit();
  return 0;
}

LRESULT ComboBox::Added(LRESULT index) {
  if (index < 0) return CB_ERRSPACE;
  // An item put in at or before the chosen one pushes it down: with selection 2, an insertion at 2
  // makes it 3. With no selection, -1 is below every index and stays.
  if (selection_ >= index) ++selection_;
  Redraw();
  return index;
}

LRESULT ComboBox::Deleted(int index, LRESULT result) {
  if (result < 0) return CB_ERR;
  // With selection 3, deleting item 1 makes it 2 and deleting item 3 leaves none. The edit text is
  // not touched.
  if (selection_ == index) selection_ = -1;
  else if (selection_ > index) --selection_;
  Redraw();
  return result;
}

void ComboBox::ShowSelectionText() {
  if (edit_) {
    settingEdit_ = true;
    SetWindowTextW(edit_, selection_ >= 0 ? ItemText(selection_).c_str() : u"");
    // Selects the whole text, so that the next typed character replaces it.
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    settingEdit_ = false;
  }
  Redraw();
}

// The path for changes made by the program: it sends no CBN_SELCHANGE. An index out of range
// clears the selection and returns CB_ERR, and that includes a deliberate -1.
LRESULT ComboBox::SetCurSel(int index) {
  const bool valid = index >= 0 && index < Count();
  selection_ = valid ? index : -1;
  List(LB_SETCURSEL, static_cast<WPARAM>(selection_));
  ShowSelectionText();
  return valid ? index : CB_ERR;
}

// The path for changes made with the keyboard. Picking the current item again is no change, so the
// parent hears nothing.
void ComboBox::Choose(int index) {
  if (index == selection_ || index < 0 || index >= Count()) return;
  SetCurSel(index);
  NotifyCommand(CBN_SELCHANGE);
}

void ComboBox::Step(UINT key) {
  const int count = Count();
  // Without items, count - 1 would be -1 and there is nowhere to step.
  if (count == 0) return;
  const int page = 8;
  const int current = selection_;
  int next = current;
  switch (key) {
    case VK_UP:
    case VK_LEFT: next = current <= 0 ? 0 : current - 1; break;
    case VK_DOWN:
    // With nothing selected, -1 + 1 selects the first item.
    case VK_RIGHT: next = std::min(count - 1, current + 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = count - 1; break;
    case VK_PRIOR: next = std::max(0, current - page); break;
    // The start is raised to 0 first, so from no selection this goes to item 8, or to the last
    // item of a shorter list.
    case VK_NEXT: next = std::min(count - 1, std::max(0, current) + page); break;
    default: return;
  }
  Choose(next);
}

void ComboBox::Drop(bool byMouse) {
  if (dropped_ || !Enabled()) return;
  // Sent before anything is measured, so a parent that fills the list in its handler gets the
  // right number of rows. It may also destroy the combo box there, hence the check after it.
  NotifyCommand(CBN_DROPDOWN);
  if (!Alive()) return;
  List(LB_SETCURSEL, static_cast<WPARAM>(selection_));
  const int rowHeight = static_cast<int>(List(LB_GETITEMHEIGHT));
  const int room = std::max(rowHeight, dropHeight_ - FieldHeight());
  // With dropHeight_ 200, a field of 22 and rows of 16, the room is 178 and holds 11 rows. Thirty
  // items then show 11 rows, three items show 3, and an empty list still shows one blank row.
  const int rows = std::clamp(Count(), 1, std::max(1, room / std::max(1, rowHeight)));
  const int height = rows * rowHeight + 2 * LineWidth();
  RECT field;
  GetWindowRect(Hwnd(), &field);
  int top = field.bottom;
  // The list opens upwards only if it would pass the bottom of the screen and fits above the
  // field; otherwise it stays below.
  if (top + height > GetSystemMetrics(SM_CYSCREEN) && field.top - height >= 0) top = field.top - height;
  SetWindowPos(list_, HWND_TOPMOST, field.left, top, field.right - field.left, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  List(LB_SETCURSEL, static_cast<WPARAM>(selection_));
  dropped_ = true;
  pressed_ = byMouse;
  Redraw();
  // The list must be visible and hold the capture before it is told to track, so that it also sees
  // clicks outside itself.
  SetCapture(list_);
  List(kComboListTrack, byMouse ? 1 : 0);
}

void ComboBox::Close(bool commit, int index) {
  if (!dropped_) return;
  // Cleared first, because hiding the list or releasing the capture can make it report back, and
  // that nested call must find nothing left to close.
  dropped_ = false;
  pressed_ = false;
  ShowWindow(list_, SW_HIDE);
  if (GetCapture() == list_) ReleaseCapture();
  Redraw();
  // Worked out before SetCurSel changes selection_, and kept in a local because it is needed again
  // after the notifications.
  const bool changed = commit && index >= 0 && index < Count() && index != selection_;
  if (changed) SetCurSel(index);
  else List(LB_SETCURSEL, static_cast<WPARAM>(selection_));
  // The selection is already up to date when the parent hears of it. Each handler may destroy the
  // window, so Alive is asked before the next notification.
  NotifyCommand(commit ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (Alive()) NotifyCommand(CBN_CLOSEUP);
  if (Alive() && changed) NotifyCommand(CBN_SELCHANGE);
}

void ComboBox::FocusGained() {
  // Focus news can come from the combo box or its edit box. The flag makes sure the parent gets
  // one CBN_SETFOCUS for each gain.
  if (focused_) return;
  focused_ = true;
  Redraw();
  NotifyCommand(CBN_SETFOCUS);
}

void ComboBox::FocusLost() {
  if (!focused_) return;
  focused_ = false;
  // Leaving the control cancels an open list. This comes before CBN_KILLFOCUS, so the parent sees
  // the closing first.
  Close(false, -1);
  if (!Alive()) return;
  Redraw();
  NotifyCommand(CBN_KILLFOCUS);
}

void ComboBox::EditNotification(WORD code) {
  switch (code) {
    case EN_SETFOCUS: FocusGained(); break;
    case EN_KILLFOCUS:
      // Focus that goes from the edit box to the combo box itself has not left the control;
      // WM_SETFOCUS hands it straight back.
      if (GetFocus() != Hwnd()) FocusLost();
      break;
    case EN_CHANGE:
      if (!settingEdit_) NotifyCommand(CBN_EDITCHANGE);
      break;
    case EN_UPDATE:
      if (!settingEdit_) NotifyCommand(CBN_EDITUPDATE);
      break;
    default: break;
  }
}

LRESULT ComboBox::SetText(LPCWSTR text) {
  if (edit_) {
    // The text is kept in the window as well as in the edit box. The selection does not change,
    // even if an item has the same text.
    Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    settingEdit_ = true;
    SetWindowTextW(edit_, text);
    settingEdit_ = false;
    return TRUE;
  }
  // Without an edit box the text can only name an item: an exact match is selected, and anything
  // else fails and leaves the selection alone.
  const LRESULT found = text ? List(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)) : LB_ERR;
  if (found < 0) return CB_ERR;
  SetCurSel(static_cast<int>(found));
  return TRUE;
}

LRESULT ComboBox::GetText(WPARAM capacity, LPARAM buffer) const {
  if (edit_) return SendMessageW(edit_, WM_GETTEXT, capacity, buffer);
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (!out || capacity == 0) return 0;
  const std::u16string text = selection_ >= 0 ? ItemText(selection_) : std::u16string();
  // The capacity counts the terminator: 4 characters for "Green" store "Gre" and return 3.
  const size_t n = std::min<size_t>(capacity - 1, text.size());
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT ComboBox::DialogCode(const MSG* msg) const {
  LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  // While the list is open, Enter and Escape close it instead of the dialog.
  if (dropped_ && msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
    code |= DLGC_WANTMESSAGE;
  }
  return code;
}

LRESULT ComboBox::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (msg) {
    case WM_CREATE: return Create(reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY:
      // The list is a pop-up and not a child, so it does not go away with this window by itself.
      // The edit box is a child and does.
      if (list_) DestroyWindow(list_);
      list_ = nullptr;
      return 0;
    case WM_GETDLGCODE: return DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFONT:
      // The new font goes to Common first, since FitHeight measures with Font() afterwards.
      Common(msg, wParam, lParam);
      if (edit_) SendMessageW(edit_, WM_SETFONT, wParam, lParam);
      List(WM_SETFONT, wParam, 0);
      FitHeight();
      LayoutEdit();
      return 0;
    case CB_ADDSTRING: return Added(List(LB_ADDSTRING, 0, lParam));
    case CB_INSERTSTRING: return Added(List(LB_INSERTSTRING, wParam, lParam));
    case CB_DELETESTRING: return Deleted(index, List(LB_DELETESTRING, wParam));
    case CB_RESETCONTENT:
      List(LB_RESETCONTENT);
      // Also empties the edit box and drops an index that no longer names an item.
      SetCurSel(-1);
      return CB_OKAY;
    case CB_GETCOUNT: return Count();
    case CB_GETCURSEL: return selection_ >= 0 ? selection_ : CB_ERR;
    case CB_SETCURSEL: return SetCurSel(index);
    case CB_GETLBTEXT: return List(LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return List(LB_GETTEXTLEN, wParam);
    case CB_FINDSTRING: return List(LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return List(LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      const LRESULT found = List(LB_FINDSTRING, wParam, lParam);
      return found < 0 ? CB_ERR : SetCurSel(static_cast<int>(found));
    }
    case CB_GETITEMDATA: return List(LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA: return List(LB_SETITEMDATA, wParam, lParam);
    case CB_SHOWDROPDOWN:
      if (wParam) Drop(false);
      else Close(true, static_cast<int>(List(LB_GETCURSEL)));
      return TRUE;
    case CB_GETDROPPEDSTATE: return dropped_;
    case CB_GETDROPPEDCONTROLRECT:
      if (lParam) GetWindowRect(dropped_ ? list_ : Hwnd(), reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case CB_LIMITTEXT: return edit_ ? SendMessageW(edit_, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return edit_ ? SendMessageW(edit_, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!edit_) return CB_ERR;
      // The two ends come packed in lParam and are widened with their sign, so 0xFFFF stays -1,
      // which EM_SETSEL treats specially.
      SendMessageW(edit_, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))),
                   static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
      return TRUE;
    // An index of -1 means no pick, so the list closes as cancelled.
    case kComboListDone: Close(index >= 0, index); return 0;
    case WM_SETTEXT: return SetText(reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return GetText(wParam, lParam);
    case WM_GETTEXTLENGTH:
      if (edit_) return SendMessageW(edit_, WM_GETTEXTLENGTH, 0, 0);
      return selection_ >= 0 ? List(LB_GETTEXTLEN, static_cast<WPARAM>(selection_)) : 0;
    case WM_COMMAND:
      if (edit_ && reinterpret_cast<HWND>(lParam) == edit_) EditNotification(HIWORD(wParam));
      return 0;
    case WM_SETFOCUS:
      // The edit box takes the focus over, and its EN_SETFOCUS then leads to FocusGained. A field
      // without one handles the focus here.
      if (edit_) SetFocus(edit_);
      else FocusGained();
      return 0;
    case WM_KILLFOCUS:
      if (!edit_) FocusLost();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != Hwnd() && GetFocus() != edit_) SetFocus(Hwnd());
      if (!Alive()) return 0;
      const RECT button = ButtonRect();
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A plain selection field opens wherever it is clicked, but with an edit box only the button
      // opens the list.
      if (!edit_ || PtInRect(&button, at)) Drop(true);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_F4) {
        if (dropped_) Close(true, static_cast<int>(List(LB_GETCURSEL)));
        else Drop(false);
      } else if (dropped_ && wParam == VK_RETURN) {
        Close(true, static_cast<int>(List(LB_GETCURSEL)));
      } else if (dropped_ && wParam == VK_ESCAPE) {
        Close(false, -1);
      } else if (!edit_ || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT) {
        // With an edit box only the vertical keys step through the items; Left, Right, Home and
        // End do so only without one.
        Step(static_cast<UINT>(wParam));
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Alt with an arrow key arrives as a system key and opens or closes the list. Other system
      // keys keep their default meaning.
      if (wParam == VK_DOWN || wParam == VK_UP) {
        if (dropped_) Close(true, static_cast<int>(List(LB_GETCURSEL)));
        else Drop(false);
        return 0;
      }
      return Default(msg, wParam, lParam);
    case WM_CHAR:
      if (!edit_ && wParam >= 0x20) {
        const WCHAR typed[2] = {static_cast<WCHAR>(wParam), 0};
        // The search is given the current item as its start, so typing the same letter again moves
        // on to the next item that begins with it.
        const LRESULT found = List(LB_FINDSTRING, static_cast<WPARAM>(selection_), reinterpret_cast<LPARAM>(typed));
        if (found >= 0) Choose(static_cast<int>(found));
      }
      return 0;
    case WM_SIZE:
      // The height comes first, then the edit box. During FitHeight's own resize the nested
      // message skips the first step but still lays out the edit box.
      FitHeight();
      LayoutEdit();
      Redraw();
      return 0;
    case WM_ENABLE:
      if (edit_) EnableWindow(edit_, wParam != 0);
      return Common(msg, wParam, lParam);
    default: return Common(msg, wParam, lParam);
  }
}

void ComboBox::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  const RECT& client = paint.Client();
  const bool enabled = Enabled();
  HBRUSH back = enabled ? AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLOREDIT, COLOR_WINDOW, COLOR_WINDOWTEXT)
                        : AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_GRAYTEXT);
  FillRect(dc, &client, back);
  const RECT inside = Deflate(DrawFrame(dc, client, COLOR_BTNSHADOW), LineWidth(), LineWidth());
  const RECT button = ButtonRect();
  FillSysColor(dc, DrawBevel(dc, button, pressed_ ? Bevel::Pressed : Bevel::Raised), COLOR_BTNFACE);
  // The arrow keeps a quarter of the button free on each side: a button 17 by 18 leaves margins of
  // 4.
  RECT glyph = Deflate(button, (button.right - button.left) / 4, (button.bottom - button.top) / 4);
  if (pressed_) OffsetRect(&glyph, LineWidth(), LineWidth());
  DrawArrow(dc, glyph, Arrow::Down, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // The edit box is a window of its own and draws its text itself.
  if (edit_) return;

  const int w = LineWidth();
  RECT field = MakeRect(inside.left + w, inside.top + w, button.left - w, inside.bottom - w);
  // The highlight shows only while the list is closed; once it is open, the highlighted row is
  // there instead.
  const bool highlight = focused_ && !dropped_;
  if (highlight) {
    FillSysColor(dc, field, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  }
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  if (selection_ >= 0) {
    const std::u16string text = ItemText(selection_);
    RECT label = Deflate(field, 2 * w, 0);
    // DT_NOPREFIX shows an "&" in an item as it is instead of underlining the next letter.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (highlight) DrawFocusRect(dc, &field);
}

}  // namespace

void RegisterComboBoxClass() {
  WNDCLASSW wc = ControlClass<ComboBox>(WC_COMBOBOXW, CS_DBLCLKS);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
}

}  // namespace z::controls
