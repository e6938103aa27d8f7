// libtiff (and the nine compression libraries behind it), opened when the
// module first makes a codec: every program that looks at its plug-ins loads
// this module to read its formats, and mapping libtiff's tree cost more than
// all the other modules together. The functions the codec calls are defined
// here under their own names and call through the table; the codec library
// itself still links libtiff, for the programs that use it directly.
#include "companions/plugins/tiff/tiff_library.h"

#include <tiffio.h>

#include <cstdarg>

#include "platform/kernel/host_library.h"

namespace {

struct TiffTable {
#define Z_TIFF Z_HOST_SLOT
#include "companions/plugins/tiff/tiff_symbols.def"
#undef Z_TIFF
};

TiffTable tiffCalls;

constinit z::HostLibrary tiffLibrary("libtiff.so.6", [](z::HostLibrary& library) {
  TiffTable& table = tiffCalls;
#define Z_TIFF Z_HOST_BIND
#include "companions/plugins/tiff/tiff_symbols.def"
#undef Z_TIFF
});

}  // namespace

bool TiffLibraryReady() { return tiffLibrary.Ready(); }

#define Z_TIFF(...) Z_HOST_FORWARD(tiffLibrary, tiffCalls, __VA_ARGS__)
#include "companions/plugins/tiff/tiff_symbols.def"
#undef Z_TIFF

// The calls that take a tag's values, each through its va_list form.
#define Z_TIFF_TAG_CALL(name, listName)                \
  extern "C" int name(TIFF* tif, uint32_t tag, ...) {  \
    std::va_list values;                               \
    va_start(values, tag);                             \
    const int result = listName(tif, tag, values);     \
    va_end(values);                                    \
    return result;                                     \
  }
Z_TIFF_TAG_CALL(TIFFGetField, TIFFVGetField)
Z_TIFF_TAG_CALL(TIFFGetFieldDefaulted, TIFFVGetFieldDefaulted)
Z_TIFF_TAG_CALL(TIFFSetField, TIFFVSetField)
#undef Z_TIFF_TAG_CALL
