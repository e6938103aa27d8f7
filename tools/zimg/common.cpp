#include <cstdio>
#include <filesystem>

#include "imaging/core/img_error_text.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tools/zimg/zimg.h"

std::u16string DevicePathOf(const std::string& hostPath) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ignored);
  return z::DevicePath(absolute.lexically_normal().string());
}

int Fail(ImgError code) {
  std::fprintf(stderr, "%s\n", z::Utf8FromWide(DescribeImgErrorWithReason(code, GetLastError())).c_str());
  return 1;
}
