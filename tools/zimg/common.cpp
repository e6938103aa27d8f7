#include <cstdio>
#include <filesystem>

#include "imaging/core/image.h"
#include "imaging/core/img_error_text.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tools/zimg/zimg.h"

std::u16string DevicePathOf(const std::string& hostPath) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ignored);
  return z::DevicePath(absolute.lexically_normal().string());
}

int Fail(ImgError code) {
  std::fprintf(stderr, "%s\n", z::Utf8FromWide(DescribeImgError(code)).c_str());
  return 1;
}

ImgError LoadFullColour(Image* image, std::string_view hostPath) {
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  return image->LoadFile(DevicePathOf(std::string(hostPath)).c_str(), &options);
}

ImgError SaveAs(Image* image, std::string_view hostPath, int quality) {
  return image->SaveFile(DevicePathOf(std::string(hostPath)).c_str(), nullptr, quality);
}
