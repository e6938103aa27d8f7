// ZImgPng.dll: the PNG codec as a plug-in module.
#include <new>

#include "companions/plugins/png/png_codec.h"
#include "companions/plugins/png/png_library.h"
#include "imaging/formats/codec/plugin_exports.h"

namespace {

// The all-null row ends the table, since callers get a bare pointer without a count.
constexpr ImgFormatDesc kFormats[] = {
    {u"Portable Network Graphics", u"PNG", u"png\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

// Without its libraries the module makes no codec, so a PNG is not read or
// written, as when the module could not be loaded at all.
ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = PngLibrariesReady() ? new (std::nothrow) PngCodec() : nullptr;
  return *out != nullptr;
}
