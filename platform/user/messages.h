// Window message numbers and the codes that travel with them.
#pragma once

#include "platform/kernel/types.h"

// Gives window messages their Win32 numbers and defines the argument values and records that go
// with them. Senders and window procedures agree only through these values, so a number or a
// field's place cannot change on one side alone. The names ending in FIRST and LAST are bounds for
// range filters and share their number with a real message or cover a gap. Small values and packed
// coordinates travel in the arguments themselves, larger data as a pointer to one of the records.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// Made up when the queue is read and has nothing earlier to give, not stored there like a posted
// message.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Makes GetMessageW return FALSE, which ends the usual message loop.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
// Two names for one number, so a switch cannot have a case for each.
constexpr UINT WM_WININICHANGE = WM_SETTINGCHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
// The answer is the font handle; the message box measures its text and draws its icon glyph with
// it.
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
// F1 from the keyboard: WM_KEYF1 is posted to the window when its key-down
// is read, and DefWindowProcW answers it with WM_HELP, which DefWindowProcW
// passes from a child to its parent.
constexpr UINT WM_KEYF1 = 0x004D;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
// Lies above WM_SYSCHAR, so a filter from WM_KEYFIRST to here takes in all the key and character
// messages listed.
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
// The seven colour messages are consecutive, 0x0132 to 0x0138, so a range test can cover them.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// Equal to the wheel message, so mouse filters include the wheel. A mouse message with a higher
// number would need this bound raised.
constexpr UINT WM_MOUSELAST = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// From here up to WM_APP the numbers belong to each window class, so the same number can mean
// different things to different windows.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_SIZE first argument.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE low word.
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// Mouse message first argument: buttons and keys held.
constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits and combine: the left button with Control held is 0x0009.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// WM_SETICON / WM_GETICON first argument.
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// WM_MOUSEACTIVATE answers.
constexpr LRESULT MA_ACTIVATE = 1;
// The answers ending in EAT also discard the click that caused the question; the others let it
// through.
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_SYSCOMMAND first argument.
constexpr WPARAM SC_CLOSE = 0xF060;

// WM_SETCURSOR / WM_NCHITTEST: the only hit code this platform reports.
constexpr LRESULT HTCLIENT = 1;

// Pointer position packed into a message's second argument.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))); }
// The cast to SHORT keeps the sign: a high word of 0xFFF6 gives -10, where HIWORD alone would give
// 65526. Negative values occur when the pointer is above or left of the origin.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))); }

// WM_HELP second argument.
constexpr int HELPINFO_WINDOW = 1;
struct HELPINFO {
  UINT cbSize;
  // HELPINFO_WINDOW here means that iCtrlId and hItemHandle describe a window or control.
  int iContextType;
  int iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINT MousePos;
};

// Header of every WM_NOTIFY record.
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
// Two 8-byte fields and a 4-byte code make 20, padded to 24. The check stops a build with another
// pointer size or packing, where records that begin with this header would have their later fields
// elsewhere.
static_assert(sizeof(NMHDR) == 24);
using LPNMHDR = NMHDR*;

// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED second argument.
struct WINDOWPOS {
  HWND hwnd;
  // The window this one is placed behind, or one of the special HWND_ values; it has no meaning
  // when flags contains SWP_NOZORDER.
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // The SWP_ bits say which other fields count: with SWP_NOMOVE, for example, x and y are to be
  // ignored.
  UINT flags;
};

// WM_STYLECHANGING / WM_STYLECHANGED second argument.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};
