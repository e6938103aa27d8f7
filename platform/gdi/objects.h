// Drawing objects: stock objects, selection into device contexts, deletion.
#pragma once

#include "platform/kernel/types.h"

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_MEMDC = 10;

HGDIOBJ GetStockObject(int index);
// Selects a pen, brush, font or bitmap into the context and returns the one
// it replaces (null on failure). A bitmap can be selected into one context at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
// Stock objects and objects selected into a context are not deleted.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's description (BITMAP or DIBSECTION, LOGFONTW, LOGPEN,
// LOGBRUSH) into `buffer`; returns the bytes written, or the size needed when
// `buffer` is null; 0 on failure.
int GetObjectW(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);
// The pen, brush, font or bitmap selected into the context (OBJ_*).
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
