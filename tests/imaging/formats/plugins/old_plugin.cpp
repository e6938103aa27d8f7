// A plug-in of an older interface version: complete, but answers 200.
#include "imaging/formats/codec/plugin_exports.h"

namespace {
// Exports a full set of entry points, yet ZGetVersion answers 200 instead of ZIMG_PLUGIN_VERSION,
// and the factory stores null and returns 0, so even a direct call to it yields no codec.
constexpr ImgFormatDesc kFormats[] = {
    {u"Old Format", u"OLD", u"old\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};
}  // namespace

ZIMG_EXPORT int ZGetVersion() { return 200; }
ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }
ZIMG_EXPORT void ZSetMemAlloc(MemAlloc* allocator) { SetMemAlloc(allocator); }
ZIMG_EXPORT void ZAbortLoading() { RaiseCodecAbort(); }
ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = nullptr;
  return 0;
}
