// A plug-in whose codec throws C++ exceptions out of every operation; a name
// containing "create" throws from the factory.
#include <new>
#include <stdexcept>
#include <string_view>

#include "imaging/formats/codec/plugin_exports.h"

namespace {

class ThrowCodec final : public ImgLoader {
 public:
  ImgError Load(ImgStream*, ImgBits*, ImgLoadOptions*) override { throw std::runtime_error("load"); }
  int ReadInfo(ImgStream*, ImgBits*, ImgLoadOptions*) override { throw 7; }
  ImgError Save(ImgStream*, ImgBits*, ImgLoadOptions*, int) override { throw std::bad_alloc(); }
};

constexpr ImgFormatDesc kFormats[] = {
    {u"Throw Format", u"THR", u"thr\0", IMGCAP_READ | IMGCAP_WRITE},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR name) {
  if (name && std::u16string_view(name).find(u"create") != std::u16string_view::npos) {
    throw std::logic_error("create");
  }
  *out = new (std::nothrow) ThrowCodec;
  return *out != nullptr;
}
