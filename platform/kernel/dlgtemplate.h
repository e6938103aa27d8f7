// Dialog templates (RT_DIALOG) in the platform's in-memory form:
//
//   DLGTEMPLATE
//   menu   : WORD 0 (none) | 0xFFFF, WORD id | zero-ended WCHAR string
//   class  : the same encoding (0 = the standard dialog class)
//   title  : zero-ended WCHAR string
//   if style & DS_SETFONT: WORD point size, zero-ended face name
//   then, each on a DWORD boundary, cdit times:
//     DLGITEMTEMPLATE
//     class : 0xFFFF, WORD atom (below) | zero-ended string
//     title : 0xFFFF, WORD resource id | zero-ended string
//     WORD n, then n bytes of creation data
//
// Every WORD and string starts on a WORD boundary; coordinates are dialog
// units.
#pragma once

#include "platform/kernel/types.h"

#include <cstddef>
#include <string_view>
#include <vector>

#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
};
struct DLGITEMTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  SHORT x;
  SHORT y;
  SHORT cx;
  SHORT cy;
  WORD id;
};
#pragma pack(pop)
static_assert(sizeof(DLGTEMPLATE) == 18 && sizeof(DLGITEMTEMPLATE) == 18);
using LPCDLGTEMPLATEW = const DLGTEMPLATE*;

// Atoms of the predefined control classes in item templates.
constexpr WORD DLG_CLASS_BUTTON = 0x80;
constexpr WORD DLG_CLASS_EDIT = 0x81;
constexpr WORD DLG_CLASS_STATIC = 0x82;
constexpr WORD DLG_CLASS_LISTBOX = 0x83;
constexpr WORD DLG_CLASS_SCROLLBAR = 0x84;
constexpr WORD DLG_CLASS_COMBOBOX = 0x85;

namespace z {

// A menu, class or title field: a number (text empty, isId) or a string.
struct DialogField {
  bool isId = false;
  WORD id = 0;
  std::u16string_view text;
};

struct DialogItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  DialogField windowClass;  // isId: one of the DLG_CLASS_ atoms
  DialogField title;
  const BYTE* creationData = nullptr;
  WORD creationSize = 0;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  DialogField menu;
  DialogField windowClass;
  std::u16string_view title;
  WORD pointSize = 0;  // with DS_SETFONT
  std::u16string_view face;
  std::vector<DialogItem> items;
};

// Reads a template of size bytes (from SizeofResource). The views point into
// the template's memory. False when the data is cut short or malformed.
bool ParseDialogTemplate(const void* data, std::size_t size, DialogTemplate* out);

}  // namespace z
