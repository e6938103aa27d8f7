// ZImgGif.dll: the GIF codec as a plug-in module.
#include <new>

#include "companions/plugins/gif/gif_codec.h"
#include "companions/plugins/gif/gif_library.h"
#include "imaging/formats/codec/plugin_exports.h"

namespace {

// The table is returned without a count, so the row of nulls marks its end.
constexpr ImgFormatDesc kFormats[] = {
    {u"CompuServe Graphics Interchange Format", u"GIF", u"gif\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

// Without its library the module makes no codec, so a file is not read or
// written, as when the module could not be loaded at all.
ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = GifLibraryReady() ? new (std::nothrow) GifCodec() : nullptr;
  return *out != nullptr;
}
