// MessageBoxW: a modal dialog made in code from the platform's own controls
// (a static text and push buttons), with an icon drawn beside the text.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/dlgtemplate.h"
#include "platform/kernel/text.h"
#include "platform/user/button_messages.h"
#include "platform/user/dialogs.h"
#include "platform/user/messages.h"
#include "platform/user/msgbox.h"
#include "platform/user/paint.h"
#include "platform/user/window_pos.h"
#include "platform/user/window_dc.h"
#include "platform/user/wm.h"

namespace z::user {

namespace {

// Builds a dialog in memory, runs it modally and turns the button pressed into the return value.
// MessageBoxW picks the buttons from the type and keeps them with the text in a BoxArgs on its own
// stack, whose address travels as the dialog's init parameter. BoxProc works from that record: it
// lays out the controls once the window exists, paints the icon and decides which commands close
// the box. BuildTemplate and Layout share only the control ids, so each id has to be the same in
// both.
constexpr WORD kTextId = 0xFFFF;
constexpr int kMargin = 12, kGap = 8, kIconSize = 32, kButtonMinWidth = 75, kButtonPad = 16;

struct Button {
  int id;
  const char16_t* text;
};

// The order is both the left-to-right order on screen and the index that the MB_DEFBUTTON bits
// select. A type value not listed gets the lone OK button.
std::vector<Button> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {{IDOK, u"OK"}};
  }
}

// Escape and the close box answer Cancel where there is one, OK for a lone
// OK button, and nothing otherwise.
int EscapeAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
  }
}

struct Box {
  UINT type;
  std::vector<Button> buttons;
};

// The template: the dialog and its controls; sizes are set in WM_INITDIALOG,
// where the text can be measured in the dialog's font.
std::vector<BYTE> BuildTemplate(LPCWSTR caption, const Box& box) {
  std::vector<BYTE> bytes;
  auto put = [&bytes](const void* p, std::size_t n) {
    const auto* b = static_cast<const BYTE*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  auto word = [&put](WORD w) { put(&w, sizeof w); };
  auto text = [&put](const char16_t* s) { put(s, (std::char_traits<char16_t>::length(s) + 1) * sizeof(char16_t)); };
  // Each item record must begin on a four-byte boundary, so 58 bytes so far grow to 60 before the
  // next one.
  auto align = [&bytes] {
    while (bytes.size() % 4) bytes.push_back(0);
  };
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER |
                      DS_SETFOREGROUND | WS_VISIBLE;
  const DWORD exStyle = (box.type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
  // The count must equal the number of item calls below: one text plus the buttons, so 4 for Yes,
  // No and Cancel.
  const DLGTEMPLATE t{style, exStyle, static_cast<WORD>(1 + box.buttons.size()), 0, 0, 100, 50};
  put(&t, sizeof t);
  // Two zero words mean no menu and the standard dialog class.
  word(0);
  word(0);
  text(caption ? caption : u"");
  // DS_SETFONT in the style makes the dialog manager expect a point size and a face name here; the
  // two must be kept or dropped together.
  word(8);
  text(u"MS Sans Serif");
  auto item = [&](DWORD itemStyle, WORD atom, const char16_t* title, WORD id) {
    align();
    const DLGITEMTEMPLATE i{itemStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, id};
    put(&i, sizeof i);
    // 0xFFFF announces that a class atom follows instead of a class name.
    word(0xFFFF);
    word(atom);
    text(title);
    word(0);
  };
  // The text goes in empty and Layout fills it later. SS_NOPREFIX keeps an ampersand in the
  // message as a plain character.
  item(SS_LEFT | SS_NOPREFIX, DLG_CLASS_STATIC, u"", kTextId);
  const int defIndex = static_cast<int>((box.type & MB_DEFMASK) >> 8);
  for (std::size_t i = 0; i < box.buttons.size(); ++i) {
    // An index past the end falls on the last button: MB_DEFBUTTON3 gives 2, and with Yes and No
    // min(2, 1) picks No.
    const bool isDefault = static_cast<int>(i) == std::min<int>(defIndex, static_cast<int>(box.buttons.size()) - 1);
    const DWORD group = i == 0 ? WS_GROUP : 0;
    item((isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | group, DLG_CLASS_BUTTON, box.buttons[i].text,
         static_cast<WORD>(box.buttons[i].id));
  }
  return bytes;
}

// DT_CALCRECT draws nothing and only adjusts the rectangle, so this returns the size the text
// would take in the dialog's font. The width limit wraps lines only when the format has
// DT_WORDBREAK.
SIZE Measure(HWND hwnd, LPCWSTR text, UINT format, int maxWidth) {
  const z::WindowDC dc(hwnd, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
  RECT r{0, 0, maxWidth, 0};
  DrawTextW(dc.Dc(), text, -1, &r, format | DT_CALCRECT);
  return SIZE{r.right, r.bottom};
}

bool HasIcon(UINT type) { return (type & MB_ICONMASK) != 0; }

// Places the text, the icon's room and the buttons, then sizes and centres the box.
void Layout(HWND hwnd, const Box& box, LPCWSTR message) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // The text starts at 12 without an icon and at 12 + 32 + 16 = 60 with one.
  const int textLeft = kMargin + (HasIcon(box.type) ? kIconSize + kGap * 2 : 0);
  // Lines wrap at three quarters of the screen: 768 - 60 - 12 = 696 on a 1024 wide screen with an
  // icon. The floor of 120 keeps the limit positive on a very narrow one.
  const SIZE text = Measure(hwnd, message, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS,
                            std::max(120, screenW * 3 / 4 - textLeft - kMargin));
  int buttonW = kButtonMinWidth, buttonH = 0;
  for (const Button& b : box.buttons) {
    const SIZE s = Measure(hwnd, b.text, DT_SINGLELINE, screenW);
    // The widest label sets the width of all the buttons; a label of 70 makes them 86 wide, a
    // short one leaves them at 75.
    buttonW = std::max<int>(buttonW, s.cx + kButtonPad);
    buttonH = std::max<int>(buttonH, s.cy + 10);
  }
  const int count = static_cast<int>(box.buttons.size());
  const int buttonsW = count * buttonW + (count - 1) * kGap;
  const int contentH = std::max<int>(text.cy, HasIcon(box.type) ? kIconSize : 0);
  // The wider of the text row and the button row wins. Three buttons of 75 take 241, so with
  // margins the box is 265 wide even if the text needs only 124.
  const int width = std::max(textLeft + static_cast<int>(text.cx) + kMargin, buttonsW + 2 * kMargin);
  const int height = kMargin + contentH + kMargin + buttonH + kMargin;
  // Text shorter than the icon is centred against it: 16 high beside 32 starts at 12 + 8 = 20.
  // Taller text starts at the margin.
  const int textTop = kMargin + (contentH - text.cy) / 2;
  MoveWindow(GetDlgItem(hwnd, kTextId), textLeft, textTop, text.cx + 1, text.cy, FALSE);
  SetDlgItemTextW(hwnd, kTextId, message);
  int x = (width - buttonsW) / 2;
  for (const Button& b : box.buttons) {
    MoveWindow(GetDlgItem(hwnd, b.id), x, height - kMargin - buttonH, buttonW, buttonH, FALSE);
    x += buttonW + kGap;
  }
  // A box larger than the screen would get a negative origin; zero keeps its top left corner in
  // view.
  SetWindowPos(hwnd, nullptr, std::max(0, (screenW - width) / 2), std::max(0, (screenH - height) / 2), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// A disc, a triangle or a square of colour filled row by row.
void FillShape(HDC dc, int x, int y, COLORREF color, bool triangle) {
  HBRUSH brush = CreateSolidBrush(color);
  const double r = kIconSize / 2.0;
  for (int row = 0; row < kIconSize; ++row) {
    const double dy = row + 0.5 - r;
    // The half width is taken at the middle of the row for the disc: row 0 has dy -15.5 and half
    // about 3.97, so it covers pixels 12 to 19. The triangle grows linearly from one pixel at the
    // top to the full 32 at the bottom.
    double half = triangle ? (row + 1) * r / kIconSize : (dy * dy < r * r ? std::sqrt(r * r - dy * dy) : 0);
    if (half <= 0) continue;
    const RECT line{x + static_cast<int>(std::lround(r - half)), y + row, x + static_cast<int>(std::lround(r + half)),
                     y + row + 1};
    FillRect(dc, &line, brush);
  }
  DeleteObject(brush);
}

void PaintIcon(HWND hwnd, HDC dc, UINT type) {
  const UINT icon = type & MB_ICONMASK;
  if (!icon) return;
  const int x = kMargin, y = kMargin;
  const bool triangle = icon == MB_ICONEXCLAMATION;
  // Icon values other than the hand and the exclamation mark share the blue disc; the glyph chosen
  // below tells the question from the rest.
  const COLORREF color = icon == MB_ICONHAND ? RGB(204, 32, 32) : triangle ? RGB(240, 190, 0) : RGB(32, 96, 200);
  FillShape(dc, x, y, color, triangle);
  const char16_t* glyph = icon == MB_ICONHAND ? u"\u00D7" : icon == MB_ICONQUESTION ? u"?" : triangle ? u"!" : u"i";
  LOGFONTW lf{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof lf, &lf);
  // A negative height asks for the height of the characters without internal leading, here 21
  // pixels. The face stays that of the dialog font copied into lf.
  lf.lfHeight = -(kIconSize * 2 / 3);
  lf.lfWeight = FW_BOLD;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, triangle ? RGB(0, 0, 0) : RGB(255, 255, 255));
  // The triangle is narrow at the top, so its glyph area starts 4 pixels lower, which moves the
  // centred mark down by 2.
  RECT r{x, y + (triangle ? kIconSize / 8 : 0), x + kIconSize, y + kIconSize};
  DrawTextW(dc, glyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The old font goes back first, because a font must not be deleted while it is selected in a DC.
  SelectObject(dc, old);
  DeleteObject(font);
}

// The text is the caller's pointer, not a copy. That holds because the modal call returns only
// after the box is gone.
struct BoxArgs {
  Box box;
  LPCWSTR text;
};

INT_PTR BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* args = reinterpret_cast<BoxArgs*>(lParam);
      SetWindowLongW(hwnd, DWL_USER, lParam);
      Layout(hwnd, args->box, args->text ? args->text : u"");
      return TRUE;
    }
    case WM_PAINT: {
      auto* args = reinterpret_cast<BoxArgs*>(GetWindowLongW(hwnd, DWL_USER));
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && args) PaintIcon(hwnd, dc, args->box.type);
      EndPaint(hwnd, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* args = reinterpret_cast<BoxArgs*>(GetWindowLongW(hwnd, DWL_USER));
      int id = LOWORD(wParam);
      // The dialog manager reports Escape and the close box as IDCANCEL even without such a
      // button. A lone OK box then ends with IDOK, while a Yes/No box gets 0 and stays open.
      if (id == IDCANCEL && args && !GetDlgItem(hwnd, IDCANCEL)) id = EscapeAnswer(args->box.type);
      if (id && GetDlgItem(hwnd, id)) EndDialog(hwnd, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

// Only our own windows can own the box.
HWND OwnerOf(HWND owner) {
  Guard hold(Lock());
  Window* w = Find(owner);
  // A child is replaced by its top-level window; a null or unknown handle leaves the box without
  // an owner.
  return w ? TopLevelOf(w)->handle : nullptr;
}

}  // namespace

}  // namespace z::user

using namespace z::user;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  BoxArgs args{Box{type, ButtonsOf(type)}, text};
  const std::vector<BYTE> bytes = BuildTemplate(caption ? caption : u"Error", args.box);
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()),
                                                 OwnerOf(owner), BoxProc, reinterpret_cast<LPARAM>(&args));
  // A failed dialog returns a negative value, reported as 0, which is no button's id.
  return result < 0 ? 0 : static_cast<int>(result);
}
