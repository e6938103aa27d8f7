// Saving an Image through the codec that a name's extension selects.
#include "imaging/core/image.h"

#include "imaging/formats/codec/fault_guard.h"
#include "imaging/formats/codec/img_loader.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "io/file_stream.h"
#include "io/mem_stream.h"
#include "io/temporary_file.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"

namespace {

// What a save checks before anything is opened or written.
ImgError CheckSavable(const ImgBits& bits, LPCWSTR name) {
  if (bits.bitmap == nullptr) return IMGERR_NO_IMAGE;
  if (FindFormat(GetFormatTable(), name, 1) == nullptr) return IMGERR_SAVE_UNSUPPORTED;
  return IMGERR_OK;
}

// A target that could not be opened for writing (a read-only file, a
// folder) fails as the open would, before anything is written.
bool Replaceable(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return true;
  }
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

// The length of the BMP file the built-in codec writes for this header.
std::size_t BmpFileSize(const BITMAPINFOHEADER& header) {
  std::size_t size = 14 + header.biSize + header.biSizeImage;
  if (header.biBitCount == 16 && header.biCompression == BI_BITFIELDS) size += 12;
  if (header.biBitCount <= 8) size += 4 * static_cast<std::size_t>(header.biClrUsed);
  return size;
}

}  // namespace

ImgError Image::SaveStream(ImgStream* stream, LPCWSTR name, ImgLoadOptions* options, int quality) {
  if (ImgError checked = CheckSavable(bits, name)) return checked;
  ImgLoader* codec = nullptr;
  if (!CreateImgLoader(&codec, name)) return IMGERR_NEWER_VERSION;
  ApplyImpliedOptions(options);
  ImgError result = Guarded([&] { return codec->Save(stream, &bits, options, quality); });
  Guarded([codec] { codec->Release(); });
  return result;
}

ImgError Image::SaveFile(LPCWSTR path, ImgLoadOptions* options, int quality) {
  // Checked first, so an unsupported name leaves no file behind.
  if (ImgError checked = CheckSavable(bits, path)) return checked;
  if (!Replaceable(path)) return IMGERR_OPEN_FAILED;
  // The picture goes to a new file that replaces the target only once it is
  // whole and on the disk: a full disk or a crash leaves the old file as it was.
  TemporaryFile file(path);
  ImgStream* stream = nullptr;
  if (!file.IsOpen() || OpenHandleStreamToDisk(&stream, file.Handle()) != 0) return IMGERR_OPEN_FAILED;
  ImgError result = SaveStream(stream, path, options, quality);
  stream->Destroy();
  if (result == IMGERR_OK && !file.Commit()) result = IMGERR_WRITE_FAILED;
  return result;
}

ImgError Image::SaveFileHandle(HANDLE file, LPCWSTR name, ImgLoadOptions* options, int quality) {
  ImgStream* stream = nullptr;
  if (OpenHandleStream(&stream, file) != 0) return IMGERR_OPEN_FAILED;
  ImgError result = SaveStream(stream, name, options, quality);
  stream->Destroy();
  return result;
}

HLOCAL Image::SaveToMemory() {
  if (bits.bitmap == nullptr || bits.header == nullptr) return nullptr;
  const std::size_t size = BmpFileSize(*bits.header);
  if (size > 0x7FFFFFFF) return nullptr;
  HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size);
  if (block == nullptr) return nullptr;
  ImgStream* stream = nullptr;
  ImgError result = IMGERR_NO_MEMORY;
  if (OpenMemStream(&stream, block, static_cast<INT>(size)) == 0) {
    result = SaveStream(stream, u"bmp", nullptr, 95);
    stream->Destroy();
  }
  // A block that does not hold the whole picture is no result.
  if (result != IMGERR_OK) {
    LocalFree(block);
    return nullptr;
  }
  return block;
}
