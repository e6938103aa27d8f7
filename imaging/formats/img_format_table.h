// The table of image formats: which module reads or writes which file
// extensions. Filled by the registry's discovery (built-in formats first,
// then each plug-in's in the order found); every query completes the
// discovery first, but FindFormat only when the built-in formats have no
// match (the answer is the same: they come first).
#pragma once

#include <cstddef>

#include "imaging/core/base/dyn_array.h"
#include "imaging/formats/codec/img_format_desc.h"
#include "platform/kernel/types.h"

struct ImgPlugin;
class ImgFormatRegistry;

struct ImgFormatInfo {
  ImgPlugin* plugin;         // the module that makes codecs for this format
  WCHAR description[128];    // at most 64 characters of the declaration
  WCHAR name[24];            // short name in upper case
  WCHAR extensions[64];      // without dots, each zero-terminated, ended by an empty one
  DWORD caps;                // IMGCAP_*
};
static_assert(offsetof(ImgFormatInfo, plugin) == 0);
static_assert(offsetof(ImgFormatInfo, description) == 8);
static_assert(offsetof(ImgFormatInfo, name) == 264);
static_assert(offsetof(ImgFormatInfo, extensions) == 312);
static_assert(offsetof(ImgFormatInfo, caps) == 440);
static_assert(sizeof(ImgFormatInfo) == 448);

struct ImgFormatTable {
  DynArray formats;             // of ImgFormatInfo, in registration order
  ImgFormatRegistry* registry;  // completes its discovery before each query

  int Count() const { return formats.count; }
  ImgFormatInfo& At(int i) { return *formats.At<ImgFormatInfo>(i); }
};

// The first format that can read (or write) and whose short name equals
// name, or one of whose extensions equals the text after name's last '.'
// (the whole name when it has none); without regard to case. Null if none.
// The plug-ins are searched for only when no built-in format matches.
ImgFormatInfo* FindFormat(ImgFormatTable* table, LPCWSTR name, BYTE forWrite);
// False for a null name (without starting the discovery).
bool HasFormat(ImgFormatTable* table, LPCWSTR name, BYTE forWrite);

// "*.2bp;*.bmp;..." of every format that can read (or write). out holds
// capacity characters; false when the result is empty or did not fit.
bool GetExtensionPattern(ImgFormatTable* table, LPWSTR out, int capacity, BYTE forWrite);
// File-dialog filter pairs, "BMP Formats (*.2bp;*.bmp)", "*.2bp;*.bmp", ...,
// each zero-terminated, ended by an empty string. True when the table has
// any format at all (and the result fitted in capacity characters).
bool GetFilterString(ImgFormatTable* table, LPWSTR out, int capacity, BYTE forWrite);

// One entry per declaration, up to the first whose extension list is null
// or empty. Texts too long for their fields are cut. Always 1.
int AddFormats(ImgFormatRegistry* registry, const ImgFormatDesc* declarations, ImgPlugin* plugin);
