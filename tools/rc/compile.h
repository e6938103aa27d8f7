// Turning parsed statements into the platform's resource data.
#pragma once

#include "tools/rc/resource.h"

#include <map>
#include <string>
#include <vector>

namespace zrc {

// A menu, class or title field of a dialog template.
struct Field {
  bool isId = false;
  WORD id = 0;
  std::u16string text;
};

struct DialogControl {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  Field windowClass;
  Field title;
};

struct DialogSpec {
  DWORD style = 0;
  DWORD exStyle = 0;
  SHORT x = 0, y = 0, cx = 0, cy = 0;
  Field menu;
  Field windowClass;
  std::u16string caption;
  bool hasFont = false;
  WORD pointSize = 0;
  std::u16string face;
  std::vector<DialogControl> controls;
};

// DLGTEMPLATE + items (platform/kernel/dlgtemplate.h).
std::vector<std::uint8_t> CompileDialog(const DialogSpec& dialog);

// String tables: blocks of 16 counted strings, block n + 1 holding the
// strings 16n .. 16n + 15.
std::vector<Resource> CompileStringTables(const std::map<WORD, std::u16string>& strings);

// An .ico file as one RT_GROUP_ICON resource named name and an RT_ICON per
// image, numbered from *nextIconId on. False with *error set.
bool CompileIcon(const std::vector<std::uint8_t>& file, const ResId& name, WORD* nextIconId,
                 std::vector<Resource>* out, std::string* error);

// A .bmp file as RT_BITMAP data: the file without its 14-byte header.
bool CompileBitmap(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>* out,
                   std::string* error);

}  // namespace zrc
