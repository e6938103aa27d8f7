// giflib, opened when the module first makes a codec, so that reading the
// plug-ins' formats (which loads every module) does not map it. The
// functions the codec calls are defined here under their own names and call
// through the table; the codec library itself still links giflib, for the
// programs that use it directly.
#include "companions/plugins/gif/gif_library.h"

#include <gif_lib.h>

#include "platform/kernel/host_library.h"

namespace {

struct GifTable {
#define Z_GIF Z_HOST_SLOT
#include "companions/plugins/gif/gif_symbols.def"
#undef Z_GIF
};

GifTable gifCalls;

constinit z::HostLibrary gifLibrary("libgif.so.7", [](z::HostLibrary& library) {
  GifTable& table = gifCalls;
#define Z_GIF Z_HOST_BIND
#include "companions/plugins/gif/gif_symbols.def"
#undef Z_GIF
});

}  // namespace

bool GifLibraryReady() { return gifLibrary.Ready(); }

#define Z_GIF(...) Z_HOST_FORWARD(gifLibrary, gifCalls, __VA_ARGS__)
#include "companions/plugins/gif/gif_symbols.def"
#undef Z_GIF
