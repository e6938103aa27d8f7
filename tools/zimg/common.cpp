/*
 * Turns typed words into the paths and addresses the image library takes, and wraps loading,
 * saving and error reporting for the subcommands. LoadFullColour goes through SourceOf, which
 * passes web addresses on unchanged; SaveAs uses DevicePathOf directly, so an output word is
 * treated as a host path even when it looks like an address.
 */
#include <filesystem>

#include "imaging/core/image.h"
#include "imaging/core/img_error_text.h"
#include "platform/kernel/errors.h"
#include "io/http_stream.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/text.h"
#include "tools/zimg/zimg.h"

std::u16string DevicePathOf(const std::string& hostPath) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(hostPath, ignored);
  return z::DevicePath(absolute.lexically_normal().string());
}

std::u16string SourceOf(const std::string& word) {
  const std::u16string wide = z::WideFromUtf8(word);
  return IsWebAddress(wide.c_str()) ? wide : DevicePathOf(word);
}

int Fail(ImgError code, std::string_view file) {
  // Read before the describing and converting calls below, which could replace the last error.
  // Other codes pass ERROR_SUCCESS, so that a stale error is not reported with them.
  const DWORD reason = ImgErrorIsAboutTheFile(code) ? GetLastError() : ERROR_SUCCESS;
  return cli::FileError("zimg", file, z::Utf8FromWide(DescribeImgError(code)), reason);
}

ImgError LoadFullColour(Image* image, std::string_view hostPath) {
  ImgLoadOptions options = DefaultLoadOptions();
  options.flags = IMGOPT_TRUE_COLOR;
  return image->LoadFile(SourceOf(std::string(hostPath)).c_str(), &options);
}

ImgError SaveAs(Image* image, std::string_view hostPath, int quality) {
  return image->SaveFile(DevicePathOf(std::string(hostPath)).c_str(), nullptr, quality);
}
