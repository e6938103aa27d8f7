// libjpeg, opened when the module first makes a codec, so that reading the
// plug-ins' formats (which loads every module) does not map it. The
// functions the codec calls are defined here under their own names and call
// through the table; the codec library itself still links libjpeg, for the
// programs that use it directly.
#include "companions/plugins/jpeg/jpeg_library.h"

#include "platform/kernel/host_library.h"

// jpeglib.h leaves FILE to be declared first, and defines TRUE and FALSE
// unless the platform's types came before.
#include <cstdio>

#include <jpeglib.h>

namespace {

struct JpegTable {
#define Z_JPEG Z_HOST_SLOT
#include "companions/plugins/jpeg/jpeg_symbols.def"
#undef Z_JPEG
};

JpegTable jpegCalls;

constinit z::HostLibrary jpegLibrary("libjpeg.so.62", [](z::HostLibrary& library) {
  JpegTable& table = jpegCalls;
#define Z_JPEG Z_HOST_BIND
#include "companions/plugins/jpeg/jpeg_symbols.def"
#undef Z_JPEG
});

}  // namespace

bool JpegLibraryReady() { return jpegLibrary.Ready(); }

#define Z_JPEG(...) Z_HOST_FORWARD(jpegLibrary, jpegCalls, __VA_ARGS__)
#include "companions/plugins/jpeg/jpeg_symbols.def"
#undef Z_JPEG
