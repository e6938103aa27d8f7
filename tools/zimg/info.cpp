// zimg info FILE|URL: size, depth and encoding as stored, without decoding.
#include <cstdio>

#include "imaging/core/image.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "io/http_stream.h"
#include "io/read_ahead_stream.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"
#include "tools/zimg/options.h"
#include "tools/zimg/zimg.h"

namespace {

// Whether a network address can be opened at all (asked only after a failure).
bool Reachable(const std::u16string& url) {
  ImgStream* stream = nullptr;
  // Only the opening counts: nothing is read, and the stream is destroyed at once.
  if (OpenReadStream(&stream, url.c_str(), 0, 0) != 0) return false;
  stream->Destroy();
  return true;
}

}  // namespace

int RunInfo(CommandArgs& args) {
  if (!OnlyPositional(args, 1)) return kUsageError;
  const std::u16string path = SourceOf(std::string(args[0]));
  const bool local = !IsWebAddress(path.c_str());
  // Asked before the format, so that a missing file with an unknown extension is reported as not
  // opened. Fail follows the query directly, while its last error still stands.
  if (local && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return Fail(IMGERR_OPEN_FAILED, args[0]);
  if (FindFormat(GetFormatTable(), path.c_str(), 0) == nullptr) return Fail(IMGERR_NEWER_VERSION, args[0]);
  Image image;
  ImgBits info;
  info.Reset();
  if (!image.ReadInfo(path.c_str(), &info, nullptr)) {
    // A local file was already found above, so a failed read is put down to its content. For an
    // address the cause is still open, and a second attempt to open it decides; the || spares
    // local files that attempt.
    return Fail(local || Reachable(path) ? IMGERR_CORRUPT : IMGERR_OPEN_FAILED, args[0]);
  }
  std::printf("%dx%d %d-bit %s\n", info.origWidth, info.origHeight, info.origBitCount,
              z::Utf8FromWide(info.encoding).c_str());
  if (info.frameCount > 1) std::printf("%d frames\n", info.frameCount);
  return 0;
}
