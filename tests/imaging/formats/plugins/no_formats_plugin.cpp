// A plug-in of the right version that declares no formats (no
// ZGetSupportedFormats): it is not registered.
#include "imaging/formats/codec/plugin_exports.h"

ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = nullptr;
  return 0;
}
