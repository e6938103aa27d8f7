// Base types of the platform layer. The system's code was written against the
// handheld's core services; these are our own declarations of what it expects.
// Text is UTF-16 (WCHAR = char16_t). The target is 64-bit: handles and
// pointer-carrying parameters are pointer-sized, 32-bit quantities stay 32-bit.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::int32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using WCHAR = char16_t;
using CHAR = char;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using ATOM = WORD;
using COLORREF = DWORD;
using LCID = DWORD;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Typed handles: every kind is a distinct pointer type, so a window cannot be
// passed where a bitmap is expected. HANDLE is the kernel-object handle.
#define Z_DECLARE_HANDLE(name) struct name##__ { int unused; }; using name = name##__*
using HANDLE = void*;
Z_DECLARE_HANDLE(HINSTANCE);
using HMODULE = HINSTANCE;
Z_DECLARE_HANDLE(HKEY);
Z_DECLARE_HANDLE(HWND);
Z_DECLARE_HANDLE(HDC);
Z_DECLARE_HANDLE(HMENU);
Z_DECLARE_HANDLE(HICON);
using HCURSOR = HICON;
Z_DECLARE_HANDLE(HRSRC);
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
// GDI objects share one handle type so SelectObject/DeleteObject take any of them.
using HGDIOBJ = void*;
Z_DECLARE_HANDLE(HBITMAP);
Z_DECLARE_HANDLE(HBRUSH);
Z_DECLARE_HANDLE(HPEN);
Z_DECLARE_HANDLE(HFONT);
Z_DECLARE_HANDLE(HRGN);
Z_DECLARE_HANDLE(HPALETTE);

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<DWORD>(MAKELONG(lo, hi)); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return MAKELONG(lo, hi); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Resource ids given as numbers travel in the name pointer.
inline LPCWSTR MAKEINTRESOURCEW(UINT_PTR id) { return reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id))); }
inline bool IS_INTRESOURCE(LPCWSTR p) { return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0; }

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };
static_assert(sizeof(RECT) == 16);
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

struct FILETIME { DWORD dwLowDateTime; DWORD dwHighDateTime; };
struct SYSTEMTIME {
  WORD wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
static_assert(sizeof(FILETIME) == 8 && sizeof(SYSTEMTIME) == 16);

constexpr DWORD MAX_PATH = 260;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};
static_assert(offsetof(WIN32_FIND_DATAW, ftCreationTime) == 4);
static_assert(offsetof(WIN32_FIND_DATAW, nFileSizeHigh) == 28);
static_assert(offsetof(WIN32_FIND_DATAW, dwOID) == 36);
static_assert(offsetof(WIN32_FIND_DATAW, cFileName) == 40);
static_assert(sizeof(WIN32_FIND_DATAW) == 560);
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// Wide literals: u"..." is char16_t, which is WCHAR.
#define WIDE(s) u##s
