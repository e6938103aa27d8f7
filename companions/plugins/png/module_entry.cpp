// ZImgPng.dll: the PNG codec as a plug-in module.
#include <new>

#include "companions/plugins/png/png_codec.h"
#include "imaging/formats/codec/plugin_exports.h"

namespace {

// The all-null row ends the table, since callers get a bare pointer without a count.
constexpr ImgFormatDesc kFormats[] = {
    {u"Portable Network Graphics", u"PNG", u"png\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = new (std::nothrow) PngCodec();
  // Nothrow new gives null when memory runs out, reported as 0.
  return *out != nullptr;
}
