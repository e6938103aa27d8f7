// The "static" class.
#include "platform/user/controls/static_control.h"

#include "platform/gdi/gdi.h"
#include "platform/user/controls/control_draw.h"
#include "platform/user/controls/control_window.h"
#include "platform/user/controls/controls.h"
#include "platform/user/controls/register_classes.h"
#include "platform/user/user.h"

namespace z::controls {
namespace {

// Handles set from outside are borrowed: the class draws icon_ and bitmap_ but deletes just
// loadedBitmap_, the one it loaded itself.
class Static : public ControlWindow {
 public:
  using ControlWindow::ControlWindow;
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void Paint();

 private:
  // The kinds are numbers, not flags, so they are compared with ==; a test with & would take
  // SS_BITMAP (0x0E) for SS_ICON (0x03).
  DWORD Type() const { return Style() & SS_TYPEMASK; }
  LRESULT SetImage(WPARAM type, HANDLE image);
  HANDLE Image(WPARAM type) const;

  void PaintText(HDC dc, const RECT& r);
  void PaintIcon(HDC dc, const RECT& r);
  void PaintBitmap(HDC dc, const RECT& r);

  HICON icon_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HBITMAP loadedBitmap_ = nullptr;  // made from the window text; deleted with the control
};

// Hands back the handle that was shown before, so that the caller can free it; hence Image() is
// read before the assignment. An unknown type changes nothing and returns 0.
LRESULT Static::SetImage(WPARAM type, HANDLE image) {
  HANDLE old = Image(type);
  if (type == IMAGE_BITMAP) bitmap_ = static_cast<HBITMAP>(image);
  else if (type == IMAGE_ICON || type == IMAGE_CURSOR) icon_ = static_cast<HICON>(image);
  else return 0;
  Redraw();
  return reinterpret_cast<LRESULT>(old);
}

// Icons and cursors share one slot, so either type reads back what the other has set.
HANDLE Static::Image(WPARAM type) const {
  if (type == IMAGE_BITMAP) return bitmap_;
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) return icon_;
  return nullptr;
}

LRESULT Static::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      // In a dialog template the text of an icon or picture names its resource.
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // IS_INTRESOURCE has to come before the dereference: an integer resource id travels in the
      // pointer itself and reading through it would fault. Null or empty text leaves the control
      // without an image.
      if (!cs || !cs->lpszName || (!IS_INTRESOURCE(cs->lpszName) && !*cs->lpszName)) return 0;
      if (Type() == SS_ICON) icon_ = LoadIconW(cs->hInstance, cs->lpszName);
      // Kept twice because STM_SETIMAGE can replace bitmap_, while WM_DESTROY still needs the
      // handle loaded here.
      if (Type() == SS_BITMAP) bitmap_ = loadedBitmap_ = LoadBitmapW(cs->hInstance, cs->lpszName);
      return 0;
    }
    case WM_DESTROY:
      if (loadedBitmap_) DeleteObject(loadedBitmap_);
      loadedBitmap_ = nullptr;
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case STM_SETIMAGE: return SetImage(wParam, reinterpret_cast<HANDLE>(lParam));
    case STM_GETIMAGE: return reinterpret_cast<LRESULT>(Image(wParam));
    // The icon is in wParam here; STM_SETIMAGE has the type there and the handle in lParam.
    case STM_SETICON: return SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(icon_);
    case WM_LBUTTONDOWN:
      if (Style() & SS_NOTIFY) NotifyCommand(STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (Style() & SS_NOTIFY) NotifyCommand(STN_DBLCLK);
      return 0;
    default: return Common(msg, wParam, lParam);
  }
}

void Static::Paint() {
  PaintScope paint(Hwnd(), Font());
  HDC dc = paint.Dc();
  RECT r = paint.Client();
  HBRUSH back = AskControlColors(Hwnd(), NotifyTarget(), dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE, COLOR_BTNTEXT);
  switch (Type()) {
    case SS_BLACKRECT: FillSysColor(dc, r, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: FillSysColor(dc, r, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: FillSysColor(dc, r, COLOR_BTNHIGHLIGHT); return;
    case SS_BLACKFRAME: DrawFrame(dc, r, COLOR_WINDOWFRAME); return;
    case SS_GRAYFRAME: DrawFrame(dc, r, COLOR_BTNSHADOW); return;
    case SS_WHITEFRAME: DrawFrame(dc, r, COLOR_BTNHIGHLIGHT); return;
    default: break;
  }
  // The rectangle and frame kinds have returned by now, so `back` serves icons, bitmaps and text.
  FillRect(dc, &r, back);
  if (Style() & SS_SUNKEN) r = DrawFrame(dc, r, COLOR_BTNSHADOW);
  switch (Type()) {
    case SS_ICON: PaintIcon(dc, r); break;
    case SS_BITMAP: PaintBitmap(dc, r); break;
    default: PaintText(dc, r); break;
  }
}

void Static::PaintText(HDC dc, const RECT& r) {
  // Holds 1023 characters and the terminator; longer text is cut when drawn.
  WCHAR text[1024];
  const int length = GetWindowTextW(Hwnd(), text, 1024);
  if (length <= 0) return;
  const DWORD style = Style();
  UINT format = DT_EXPANDTABS;
  switch (Type()) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_SINGLELINE; break;
    // Breaks in the text still start new lines, but long lines are not wrapped.
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works with DT_SINGLELINE alone, so wrapping has to go: SS_CENTER turns from
  // DT_CENTER | DT_WORDBREAK into DT_CENTER | DT_SINGLELINE | DT_VCENTER.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
  // Set after AskControlColors has run, so grey wins over the text colour chosen there.
  if (!Enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT box = r;
  DrawTextW(dc, text, length, &box, format);
}

void Static::PaintIcon(HDC dc, const RECT& r) {
  if (!icon_) return;
  const int size = GetSystemMetrics(SM_CXICON);
  int x = r.left;
  int y = r.top;
  if (Style() & SS_CENTERIMAGE) {
    // A 32 pixel icon in a 100 pixel area starts at 34. An icon larger than the area gets a
    // negative offset and sticks out on both sides.
    x = r.left + (r.right - r.left - size) / 2;
    y = r.top + (r.bottom - r.top - size) / 2;
  }
  DrawIconEx(dc, x, y, icon_, size, size, 0, nullptr, DI_NORMAL);
}

void Static::PaintBitmap(HDC dc, const RECT& r) {
  if (!bitmap_) return;
  BITMAP info{};
  // Supplies the size for centring and copying; a handle that is no bitmap fails here and nothing
  // is drawn.
  if (!GetObjectW(bitmap_, sizeof info, &info)) return;
  HDC source = CreateCompatibleDC(dc);
  if (!source) return;
  HGDIOBJ old = SelectObject(source, bitmap_);
  int x = r.left;
  int y = r.top;
  if (Style() & SS_CENTERIMAGE) {
    x = r.left + (r.right - r.left - info.bmWidth) / 2;
    y = r.top + (r.bottom - r.top - info.bmHeight) / 2;
  }
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // The bitmap must leave the DC before DeleteDC, as a bitmap can be selected into one DC at a
  // time and the next paint selects it again.
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

void RegisterStaticClass() {
  // Without CS_DBLCLKS a second quick press would arrive as WM_LBUTTONDOWN and STN_DBLCLK would
  // not be sent.
  WNDCLASSW wc = ControlClass<Static>(WC_STATICW, CS_DBLCLKS);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
}

}  // namespace z::controls
