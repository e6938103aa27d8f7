// ZImgWebp.dll: the WebP codec as a plug-in module.
#include <new>

#include "companions/plugins/webp/webp_codec.h"
#include "companions/plugins/webp/webp_library.h"
#include "imaging/formats/codec/plugin_exports.h"

namespace {

constexpr ImgFormatDesc kFormats[] = {
    {u"Google WebP Image Format", u"WEBP", u"webp\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

// Without its libraries the module makes no codec, so a file is not read or
// written, as when the module could not be loaded at all.
ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = WebpLibrariesReady() ? new (std::nothrow) WebpCodec() : nullptr;
  return *out != nullptr;
}
