// Text output: colours and modes of a context, drawing and measuring UTF-16
// text in the selected font.
#pragma once

#include "platform/kernel/types.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Where ExtTextOutW's point sits on the text.
constexpr UINT TA_TOP = 0;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

// Draws `count` characters (-1: up to the terminator) at (x, y); the
// background is filled in OPAQUE mode or with ETO_OPAQUE (then the whole
// rectangle); `dx`, when given, holds the advance of each character.
BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx);
BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Formats text in the rectangle: lines end at line breaks (unless
// DT_SINGLELINE) and, with DT_WORDBREAK, between words that would pass the
// right edge; "&x" underlines x, "&&" is one "&" (unless DT_NOPREFIX).
// DT_CALCRECT only measures: the rectangle's right and bottom are set to
// hold the text. Returns the text's height (with DT_VCENTER or DT_BOTTOM
// the offset from the top to the bottom of the text), 0 on failure.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format);
