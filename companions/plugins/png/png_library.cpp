// libpng (with zlib behind it), libdeflate and zlib (for the literal coder),
// opened when the module first makes a codec: every program that looks at
// its plug-ins loads this module to read its formats, and mapping these
// libraries took most of that load. The functions the codec calls are
// defined here under their own names and call through the tables; the
// codec library itself still links all three, for the programs that use it
// directly.
#include "companions/plugins/png/png_library.h"

#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <cstdlib>

#include "platform/kernel/host_library.h"

namespace {

struct PngTable {
#define Z_PNG Z_HOST_SLOT
#include "companions/plugins/png/png_symbols.def"
#undef Z_PNG
  void (*png_error)(png_const_structrp png, png_const_charp message) = nullptr;
  void (*png_longjmp)(png_const_structrp png, int value) = nullptr;
};

struct DeflateTable {
#define Z_DEFLATE Z_HOST_SLOT
#include "companions/plugins/png/deflate_symbols.def"
#undef Z_DEFLATE
};

struct ZlibTable {
#define Z_ZLIB Z_HOST_SLOT
#include "companions/plugins/png/zlib_symbols.def"
#undef Z_ZLIB
};

PngTable pngCalls;
DeflateTable deflateCalls;
ZlibTable zlibCalls;

constinit z::HostLibrary pngLibrary("libpng16.so.16", [](z::HostLibrary& library) {
  PngTable& table = pngCalls;
#define Z_PNG Z_HOST_BIND
#include "companions/plugins/png/png_symbols.def"
#undef Z_PNG
  library.Bind(table.png_error, "png_error");
  library.Bind(table.png_longjmp, "png_longjmp");
});

constinit z::HostLibrary deflateLibrary("libdeflate.so.0", [](z::HostLibrary& library) {
  DeflateTable& table = deflateCalls;
#define Z_DEFLATE Z_HOST_BIND
#include "companions/plugins/png/deflate_symbols.def"
#undef Z_DEFLATE
});

constinit z::HostLibrary zlibLibrary("libz.so.1", [](z::HostLibrary& library) {
  ZlibTable& table = zlibCalls;
#define Z_ZLIB Z_HOST_BIND
#include "companions/plugins/png/zlib_symbols.def"
#undef Z_ZLIB
});

}  // namespace

bool PngLibrariesReady() { return pngLibrary.Ready() && deflateLibrary.Ready() && zlibLibrary.Ready(); }

#define Z_PNG(...) Z_HOST_FORWARD(pngLibrary, pngCalls, __VA_ARGS__)
#include "companions/plugins/png/png_symbols.def"
#undef Z_PNG

#define Z_DEFLATE(...) Z_HOST_FORWARD(deflateLibrary, deflateCalls, __VA_ARGS__)
#include "companions/plugins/png/deflate_symbols.def"
#undef Z_DEFLATE

#define Z_ZLIB(...) Z_HOST_FORWARD(zlibLibrary, zlibCalls, __VA_ARGS__)
#include "companions/plugins/png/zlib_symbols.def"
#undef Z_ZLIB

// Called only from libpng's callbacks, so the library is open; neither
// returns to the caller, and the stop makes that true for the compiler.
extern "C" void png_error(png_const_structrp png, png_const_charp message) {
  pngCalls.png_error(png, message);
  std::abort();
}

extern "C" void png_longjmp(png_const_structrp png, int value) {
  pngCalls.png_longjmp(png, value);
  std::abort();
}
