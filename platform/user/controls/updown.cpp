// The "msctls_updown32" class.
#include "platform/user/controls/updown.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/controls/scroll_codes.h"
#include "platform/user/user.h"

namespace z::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// Time from the press to the first repeat; later ones follow every kRepeatMs.
constexpr UINT kRepeatDelayMs = 500;
constexpr UINT kRepeatMs = 100;

// Buddies whose arrow keys an up-down control takes (UDS_ARROWKEYS): the
// buddy's window procedure is replaced, and the old one kept here.
struct BuddyLink {
  // Gets the messages that BuddyProc does not use up.
  WNDPROC previous;
  // Null when the control has let go but the buddy's procedure could not be put back; BuddyProc
  // then just passes messages on.
  HWND updown;
};
// One table for all up-down controls, keyed by buddy, so a buddy has one controlling up-down at a
// time.
std::unordered_map<HWND, BuddyLink>& BuddyLinks() {
  static std::unordered_map<HWND, BuddyLink> links;
  return links;
}
LRESULT BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Mouse presses, timer ticks and the buddy's arrow keys all end in Step, which asks the parent,
// moves pos_ through SetPos and shows it in the buddy. With UDS_SETBUDDYINT the buddy's text can
// be edited too, so it is read back before a step and when the position is asked for.
class UpDown : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  // Does nothing after WM_DESTROY, which has already unlinked and cleared buddy_.
  ~UpDown() { Unlink(); }
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();
  // A step asked for by the buddy's arrow keys; false when not taken.
  bool ArrowKey(UINT key);
  void KeyReleased(UINT key);

 private:
  enum class Half { None, Up, Down };

  bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
  // lower_ may be the larger number, as in the default 100 and 0. Range checks go through Lowest()
  // and Highest(); Step sorts out the direction.
  int Lowest() const { return std::min(lower_, upper_); }
  int Highest() const { return std::max(lower_, upper_); }
  Half HalfAt(LPARAM point) const;
  RECT HalfRect(Half half) const;

  HWND SetBuddy(HWND buddy);
  void Unlink();
  void Align();
  void ShowInBuddy() const;
  // Reads the buddy's number; false when it is none or out of range.
  bool ReadBuddy(int* value) const;
  int SetPos(int position);
  void Step(Half half);
  void EndScroll();

  int lower_ = 100;
  int upper_ = 0;
  int pos_ = 0;
  int base_ = 10;
  HWND buddy_ = nullptr;
  Half pressed_ = Half::None;
  // Set while a taken arrow key is down, so that releases of keys the control did not take send no
  // SB_ENDSCROLL.
  bool keyHeld_ = false;
};

UpDown::Half UpDown::HalfAt(LPARAM point) const {
  RECT r;
  GetClientRect(Hwnd(), &r);
  if (Horizontal()) return GET_X_LPARAM(point) >= (r.left + r.right) / 2 ? Half::Up : Half::Down;
  // Splits where HalfRect does: a height of 21 gives 10, so rows 0 to 9 are Up and row 10 is
  // already Down.
  return GET_Y_LPARAM(point) < (r.top + r.bottom) / 2 ? Half::Up : Half::Down;
}

RECT UpDown::HalfRect(Half half) const {
  RECT r;
  GetClientRect(Hwnd(), &r);
  if (Horizontal()) {
    const int middle = (r.left + r.right) / 2;
    return half == Half::Up ? MakeRect(middle, r.top, r.right, r.bottom) : MakeRect(r.left, r.top, middle, r.bottom);
  }
  const int middle = (r.top + r.bottom) / 2;
  return half == Half::Up ? MakeRect(r.left, r.top, r.right, middle) : MakeRect(r.left, middle, r.right, r.bottom);
}

void UpDown::Unlink() {
  auto& links = BuddyLinks();
  auto it = links.find(buddy_);
  // Another up-down may have taken over this buddy; its link must stay untouched.
  if (buddy_ && it != links.end() && it->second.updown == Hwnd()) {
    // Put the buddy's procedure back unless someone replaced ours since.
    if (reinterpret_cast<WNDPROC>(GetWindowLongW(buddy_, GWL_WNDPROC)) == &BuddyProc) {
      SetWindowLongW(buddy_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
      links.erase(it);
    } else {
      // A later procedure may still call BuddyProc, which needs the entry to find `previous`, so
      // the entry stays without an owner.
      it->second.updown = nullptr;
    }
  }
  buddy_ = nullptr;
}

HWND UpDown::SetBuddy(HWND buddy) {
  HWND old = buddy_;
  // Comes before the new link, so setting the same buddy again takes the link down and builds it
  // anew.
  Unlink();
  buddy_ = IsWindow(buddy) ? buddy : nullptr;
  if (!buddy_) return old;
  if (Style() & UDS_ARROWKEYS) {
    auto& links = BuddyLinks();
    auto it = links.find(buddy_);
    if (it != links.end()) {
      // The procedure is already replaced. Doing it again would store BuddyProc as its own
      // predecessor, and calls would go round without end.
      it->second.updown = Hwnd();
    } else {
      const auto previous = reinterpret_cast<WNDPROC>(
          SetWindowLongW(buddy_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
      links[buddy_] = BuddyLink{previous, Hwnd()};
    }
  }
  Align();
  ShowInBuddy();
  return old;
}

// UDS_ALIGNRIGHT / UDS_ALIGNLEFT: sit on that edge of the buddy, which gives
// up the room; the borders overlap by one line.
void UpDown::Align() {
  const DWORD style = Style();
  if (!buddy_ || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  HWND parent = GetParent(Hwnd());
  RECT buddy;
  GetWindowRect(buddy_, &buddy);
  // Screen to parent coordinates, which MoveWindow expects for a child window; the rectangle is
  // passed as its two corner points.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
  RECT own;
  GetWindowRect(Hwnd(), &own);
  const int width = own.right - own.left;
  const int overlap = LineWidth();
  // A buddy 100 wide, a control 16 wide and a line of 1 leave the buddy 85. On the right the
  // control starts at 84 and ends at 100, so the pair fills the old width.
  const int buddyWidth = std::max(0, static_cast<int>(buddy.right - buddy.left) - width + overlap);
  const int height = buddy.bottom - buddy.top;
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(buddy_, buddy.left, buddy.top, buddyWidth, height, TRUE);
    MoveWindow(Hwnd(), buddy.left + buddyWidth - overlap, buddy.top, width, height, TRUE);
  } else {
    MoveWindow(Hwnd(), buddy.left, buddy.top, width, height, TRUE);
    MoveWindow(buddy_, buddy.left + width - overlap, buddy.top, buddyWidth, height, TRUE);
  }
}

// Hexadecimal has at least four digits and no separators: 255 gives 0x00FF, and -1 its 32 bit
// pattern 0xFFFFFFFF.
std::u16string FormatNumber(int value, int base, bool thousands) {
  if (base == 16) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "0x%04X", static_cast<unsigned>(value));
    return std::u16string(digits, digits + std::strlen(digits));
  }
  // Negated as long long because the lowest int has no positive counterpart. The sign is put back
  // after grouping so that it does not count as a digit.
  std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
  if (thousands) {
    // Working from the right keeps the remaining places valid: 1234567 becomes 1234,567 and then
    // 1,234,567. Stopping above 0 avoids a comma in front of three digits.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  }
  if (value < 0) digits.insert(0, "-");
  return std::u16string(digits.begin(), digits.end());
}

void UpDown::ShowInBuddy() const {
  if (!buddy_ || !(Style() & UDS_SETBUDDYINT)) return;
  SetWindowTextW(buddy_, FormatNumber(pos_, base_, !(Style() & UDS_NOTHOUSANDS)).c_str());
}

// Leaves *value alone on failure, so callers put their fallback in it first.
bool UpDown::ReadBuddy(int* value) const {
  if (!buddy_ || !(Style() & UDS_SETBUDDYINT)) return false;
  WCHAR text[64];
  const int length = GetWindowTextW(buddy_, text, 64);
  std::string digits;
  for (int i = 0; i < length; ++i) {
    // Dropping commas lets 1,234 as written by FormatNumber read back. Other characters beyond
    // ASCII become '?', which ends the parse; simply cut to a char, U+0131 would pass for the
    // digit 1.
    if (text[i] != u',' && text[i] != u' ') digits.push_back(static_cast<char>(text[i] < 0x80 ? text[i] : '?'));
  }
  if (digits.empty()) return false;
  char* end = nullptr;
  const long parsed = std::strtol(digits.c_str(), &end, base_ == 16 ? 16 : 10);
  // Anything left after the number, as in 12a, rejects the whole text.
  if (*end || parsed < Lowest() || parsed > Highest()) return false;
  *value = static_cast<int>(parsed);
  return true;
}

// Sends nothing to the parent; Step does that for moves by the user. The return value is the old
// position, which UDM_SETPOS passes on.
int UpDown::SetPos(int position) {
  const int old = pos_;
  pos_ = std::clamp(position, Lowest(), Highest());
  ShowInBuddy();
  return old;
}

// One step of the button: the parent sees UDN_DELTAPOS first and may refuse.
// At the end of the range (without UDS_WRAP) nothing moves and nothing is sent.
void UpDown::Step(Half half) {
  int current = pos_;
  // A number typed into the buddy becomes the starting point; unreadable text leaves the step to
  // start from pos_.
  if (ReadBuddy(&current)) pos_ = current;
  // Up moves towards upper_, whichever limit is larger: it adds 1 in 0..100 but subtracts 1 with
  // the default lower 100 and upper 0.
  const int direction = (half == Half::Up) == (upper_ >= lower_) ? 1 : -1;
  int next = pos_ + direction;
  if (next < Lowest() || next > Highest()) {
    if (!(Style() & UDS_WRAP)) return;
    // Past one end continues at the other: in 0..9 a step up from 9 gives 0.
    next = next < Lowest() ? Highest() : Lowest();
  }
  NMUPDOWN change{};
  change.iPos = pos_;
  // On that wrap the parent sees a delta of 1 and not -9, so the direction stays readable.
  change.iDelta = (Style() & UDS_WRAP) ? direction : next - pos_;
  // Besides refusing, the parent may have destroyed the control while handling this; both stop
  // before pos_ is touched.
  if (NotifyParent(UDN_DELTAPOS, &change.hdr) || !Alive()) return;
  SetPos(next);
  SendMessageW(NotifyTarget(), Horizontal() ? WM_HSCROLL : WM_VSCROLL,
               MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos_)), reinterpret_cast<LPARAM>(Hwnd()));
}

void UpDown::EndScroll() {
  SendMessageW(NotifyTarget(), Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(pos_)),
               reinterpret_cast<LPARAM>(Hwnd()));
}

// An arrow is taken even when Step cannot move, so at the end of the range the key does not reach
// the buddy either.
bool UpDown::ArrowKey(UINT key) {
  const UINT up = Horizontal() ? VK_RIGHT : VK_UP;
  const UINT down = Horizontal() ? VK_LEFT : VK_DOWN;
  if (key != up && key != down) return false;
  keyHeld_ = true;
  Step(key == up ? Half::Up : Half::Down);
  return true;
}

// The key is not looked at: the first release after a taken arrow ends the scroll.
void UpDown::KeyReleased(UINT) {
  if (!keyHeld_) return;
  keyHeld_ = false;
  EndScroll();
}

LRESULT UpDown::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      // UDS_AUTOBUDDY: the window created just before this one.
      if (Style() & UDS_AUTOBUDDY) SetBuddy(GetWindow(Hwnd(), GW_HWNDPREV));
      return 0;
    case WM_DESTROY: Unlink(); return 0;
    case UDM_SETRANGE:
      // The upper limit is in the low word and the lower in the high one, each with a sign;
      // UDM_SETRANGE32 has the lower limit first, in wParam.
      upper_ = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
      lower_ = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
      // pos_ has to lie within the limits at all times, so each change of range clamps it.
      pos_ = std::clamp(pos_, Lowest(), Highest());
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(upper_), static_cast<WORD>(lower_));
    case UDM_SETRANGE32:
      lower_ = static_cast<int>(static_cast<INT_PTR>(wParam));
      upper_ = static_cast<int>(lParam);
      pos_ = std::clamp(pos_, Lowest(), Highest());
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = lower_;
      if (lParam) *reinterpret_cast<int*>(lParam) = upper_;
      return 0;
    case UDM_SETPOS: return SetPos(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))));
    case UDM_SETPOS32: return SetPos(static_cast<int>(lParam));
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      int value = pos_;
      const bool fromBuddy = buddy_ && (Style() & UDS_SETBUDDYINT);
      // A buddy without UDS_SETBUDDYINT is no error: pos_ counts then. With the style, unreadable
      // text sets the error and the last good position is returned.
      const bool error = fromBuddy && !ReadBuddy(&value);
      if (!error) pos_ = value;
      if (msg == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error;
        return pos_;
      }
      // The error goes in the high word here; UDM_GETPOS32 needs the full width for the value and
      // reports through lParam.
      return MAKELONG(static_cast<WORD>(pos_), error ? 1 : 0);
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy_);
    case UDM_SETBASE: {
      // A refused base returns 0, which cannot be mistaken for an earlier base.
      if (wParam != 10 && wParam != 16) return 0;
      const int old = base_;
      base_ = static_cast<int>(wParam);
      ShowInBuddy();
      return old;
    }
    case UDM_GETBASE: return base_;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!Enabled()) return 0;
      SetCapture(Hwnd());
      pressed_ = HalfAt(lParam);
      Redraw();
      Step(pressed_);
      if (Alive()) SetTimer(Hwnd(), kRepeatTimer, kRepeatDelayMs, nullptr);
      return 0;
    case WM_TIMER:
      // A tick that was still on its way when the button came up finds pressed_ cleared and does
      // nothing.
      if (wParam == kRepeatTimer && pressed_ != Half::None) {
        Step(pressed_);
        if (Alive()) SetTimer(Hwnd(), kRepeatTimer, kRepeatMs, nullptr);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (pressed_ == Half::None || (msg == WM_CAPTURECHANGED && reinterpret_cast<HWND>(lParam) == Hwnd())) return 0;
      // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back to this case and would
      // otherwise send a second SB_ENDSCROLL.
      pressed_ = Half::None;
      KillTimer(Hwnd(), kRepeatTimer);
      if (GetCapture() == Hwnd()) ReleaseCapture();
      Redraw();
      EndScroll();
      return 0;
    default: return Common(msg, wParam, lParam);
  }
}

void UpDown::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  const int glyph = Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (Half half : {Half::Up, Half::Down}) {
    const RECT box = HalfRect(half);
    const bool held = half == pressed_;
    FillSysColor(dc, DrawBevel(dc, box, held ? Bevel::Pressed : Bevel::Raised), COLOR_BTNFACE);
    // A quarter of the shorter side, at least 2: a half of 24 by 16 gets 4.
    const int inset = std::max(2, static_cast<int>(std::min(box.right - box.left, box.bottom - box.top)) / 4);
    RECT arrow = Deflate(box, inset, inset);
    if (held) OffsetRect(&arrow, LineWidth(), LineWidth());
    const Arrow direction = Horizontal() ? (half == Half::Up ? Arrow::Right : Arrow::Left)
                                         : (half == Half::Up ? Arrow::Up : Arrow::Down);
    DrawArrow(dc, arrow, direction, glyph);
  }
}

// The control object's pointer is read from offset 0 of the window's extra bytes. A null handle,
// as in a link without an owner, gives null.
UpDown* UpDownOf(HWND hwnd) { return hwnd ? reinterpret_cast<UpDown*>(GetWindowLongW(hwnd, 0)) : nullptr; }

LRESULT BuddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& links = BuddyLinks();
  auto it = links.find(hwnd);
  if (it == links.end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  // Copied because the entry can vanish during the call: it is erased on WM_NCDESTROY, or by
  // Unlink when a step makes the parent destroy the control.
  const BuddyLink link = it->second;
  // The last message a window gets; a later window with the same handle must not find this link.
  if (msg == WM_NCDESTROY) links.erase(it);
  UpDown* updown = UpDownOf(link.updown);
  if (updown && msg == WM_KEYDOWN && updown->ArrowKey(static_cast<UINT>(wParam))) return 0;
  // Unlike a taken key press, the release goes on to the buddy as well.
  if (updown && msg == WM_KEYUP) updown->KeyReleased(static_cast<UINT>(wParam));
  return CallWindowProcW(link.previous, hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterUpDownClass() {
  WNDCLASSW wc = ControlClass<UpDown>(UPDOWN_CLASSW);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
}

}  // namespace z::controls
