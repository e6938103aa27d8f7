// ZImgTiff.dll: the TIFF codec as a plug-in module.
#include <new>

#include "companions/plugins/tiff/tiff_codec.h"
#include "imaging/formats/codec/plugin_exports.h"

namespace {

// The null row ends the table. The extensions are strings laid end to end, closed by an empty one.
constexpr ImgFormatDesc kFormats[] = {
    {u"Tagged Image File Format", u"TIFF", u"tif\0tiff\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

// A failed allocation gives a null *out and 0 instead of an exception.
ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = new (std::nothrow) TiffCodec();
  return *out != nullptr;
}
