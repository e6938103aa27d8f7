// FreeType and fontconfig, opened when the first font is realized: a program
// that never draws text maps neither. The functions the font engine calls
// are defined here under their own names and call through the tables.
// FreeType's headers declare its names exported; zplatform.map keeps ours in.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "platform/kernel/host_library.h"

namespace {

struct FreeTypeTable {
#define Z_FREETYPE Z_HOST_SLOT
#include "platform/gdi/freetype_symbols.def"
#undef Z_FREETYPE
};

struct FontconfigTable {
#define Z_FONTCONFIG Z_HOST_SLOT
#include "platform/gdi/fontconfig_symbols.def"
#undef Z_FONTCONFIG
};

FreeTypeTable freetype;
FontconfigTable fontconfig;

constinit z::HostLibrary freetypeLibrary("libfreetype.so.6", [](z::HostLibrary& library) {
  FreeTypeTable& table = freetype;
#define Z_FREETYPE Z_HOST_BIND
#include "platform/gdi/freetype_symbols.def"
#undef Z_FREETYPE
});

constinit z::HostLibrary fontconfigLibrary("libfontconfig.so.1", [](z::HostLibrary& library) {
  FontconfigTable& table = fontconfig;
#define Z_FONTCONFIG Z_HOST_BIND
#include "platform/gdi/fontconfig_symbols.def"
#undef Z_FONTCONFIG
});

}  // namespace

#define Z_FREETYPE(...) Z_HOST_FORWARD(freetypeLibrary, freetype, __VA_ARGS__)
#include "platform/gdi/freetype_symbols.def"
#undef Z_FREETYPE

#define Z_FONTCONFIG(...) Z_HOST_FORWARD(fontconfigLibrary, fontconfig, __VA_ARGS__)
#include "platform/gdi/fontconfig_symbols.def"
#undef Z_FONTCONFIG
