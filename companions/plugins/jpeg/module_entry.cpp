// ZImgJpeg.dll: the JPEG codec as a plug-in module.
#include <new>

#include "companions/plugins/jpeg/jpeg_codec.h"
#include "imaging/formats/codec/plugin_exports.h"

namespace {

// The literal's own terminator follows the last extension's zero, so the extension list ends in
// two.
constexpr ImgFormatDesc kFormats[] = {
    {u"JPEG File Interchange Format", u"JPEG", u"jpg\0jpeg\0jpe\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = new (std::nothrow) JpegCodec();
  return *out != nullptr;
}
