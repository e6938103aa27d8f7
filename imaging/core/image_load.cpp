// Loading an Image through the codec that a name's extension selects.
#include "imaging/core/image.h"

#include <cstring>

#include "imaging/formats/codec/fault_guard.h"
#include "imaging/formats/codec/img_loader.h"
#include "imaging/formats/img_format_registry.h"
#include "imaging/formats/img_format_table.h"
#include "io/mem_stream.h"
#include "io/owned_stream.h"
#include "io/read_ahead_stream.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/resources.h"

namespace {

// Files and handles are read through a read-ahead buffer of this size.
constexpr UINT kReadAhead = 32768;

// A resource bitmap's header: the info header and one colour entry's room,
// like every header the library allocates.
constexpr std::size_t kResourceHeaderBytes = sizeof(BITMAPINFO);

// Everything of an ImgBits record before its DIB fields.
constexpr std::size_t kFactsSize = offsetof(ImgBits, header);

}  // namespace

// The loads by file, handle and resource end here. The loader member survives the call only after
// a successful load of more than one frame, because LoadFrame needs that codec again; otherwise it
// is released before returning.
ImgError Image::LoadStream(ImgStream* stream, LPCWSTR name, ImgLoadOptions* options) {
  Empty(true);
  if (!CreateImgLoader(&loader, name)) {
    loader = nullptr;
    return IMGERR_NEWER_VERSION;
  }
  ApplyImpliedOptions(options);
  ImgLoader* codec = loader;
  // Guarded turns a fault or an exception inside the codec into IMGERR_INTERNAL, so the cleanup
  // below runs in that case too.
  ImgError result = Guarded([&] { return codec->Load(stream, &bits, options); });
  if (result == IMGERR_OK) {
    // The reduction's own result is dropped: if it is stopped or lacks memory, the load still
    // succeeds and the picture keeps its full colours.
    if (options && (options->flags & IMGOPT_REDUCE_4096)) ReduceColours(4096);
    UpdateLayout(name);
  } else {
    Guarded([codec] { codec->Discard(); });
    // A codec that faulted may not have freed its partly made target.
    if (bits.bitmap) bits.ReleasePixels();
  }
  if (result != IMGERR_OK || bits.frameCount <= 1) ReleaseLoader();
  return result;
}

ImgError Image::LoadFile(LPCWSTR path, ImgLoadOptions* options) {
  // The stream lasts only for this call, so LoadFrame opens the file anew from fileName for later
  // frames.
  OwnedStream stream;
  if (OpenReadStream(stream.Out(), path, kReadAhead, 0) != 0) return IMGERR_OPEN_FAILED;
  return LoadStream(stream.get(), path, options);
}

ImgError Image::LoadFileHandle(HANDLE file, LPCWSTR name, ImgLoadOptions* options) {
  OwnedStream stream;
  if (OpenHandleReadStream(stream.Out(), file, kReadAhead, 0) != 0) return IMGERR_OPEN_FAILED;
  return LoadStream(stream.get(), name, options);
}

// typeName serves twice, as the resource type to find and as the name that selects the codec. It
// must therefore be a real string and not an integer type id.
ImgError Image::LoadResource(WORD id, LPCWSTR typeName, HMODULE module) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), typeName);
  Empty(true);
  if (found == nullptr) return IMGERR_OPEN_FAILED;
  // The leading :: is needed, since the plain name would find this method instead of the
  // platform's function.
  HGLOBAL data = ::LoadResource(module, found);
  DWORD size = SizeofResource(module, found);
  void* bytes = data ? LockResource(data) : nullptr;
  if (bytes == nullptr || size == 0) return IMGERR_OPEN_FAILED;
  OwnedStream stream;
  // The stream only reads: the resource's bytes stay untouched.
  if (OpenMemStream(stream.Out(), bytes, static_cast<INT>(size)) != 0) return IMGERR_OPEN_FAILED;
  return LoadStream(stream.get(), typeName, nullptr);
}

// No codec takes part: the platform makes the bitmap, and the header is filled in here from what
// GetObjectW reports.
ImgError Image::LoadBitmapResource(WORD id, HINSTANCE instance) {
  Empty(true);
  HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(id));
  if (bitmap == nullptr) return IMGERR_OPEN_FAILED;
  BITMAP facts{};
  auto* header = static_cast<BITMAPINFOHEADER*>(GetMemAlloc()->Alloc(kResourceHeaderBytes));
  // Both failures share one cleanup, and running out of memory is the one reported if both happen.
  if (GetObjectW(bitmap, sizeof facts, &facts) == 0 || header == nullptr) {
    GetMemAlloc()->Free(header);
    DeleteObject(bitmap);
    return header == nullptr ? IMGERR_NO_MEMORY : IMGERR_OPEN_FAILED;
  }
  std::memset(header, 0, kResourceHeaderBytes);
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = facts.bmWidth;
  header->biHeight = facts.bmHeight;
  header->biPlanes = 1;
  header->biBitCount = facts.bmBitsPixel;
  // From here the image holds the bitmap and the header. No step after this fails, so only the
  // returns above had to free them.
  bits.bitmap = bitmap;
  bits.header = header;
  bits.origWidth = facts.bmWidth;
  bits.origHeight = facts.bmHeight;
  bits.origBitCount = facts.bmBitsPixel;
  UpdateLayout(u"");
  fromBitmapResource = 1;
  ownsPixels = 1;
  return IMGERR_OK;
}

// Works with a codec of its own and leaves the loader member alone. With a null info the facts go
// into this image's own bits.
BYTE Image::ReadInfo(LPCWSTR path, ImgBits* info, ImgLoadOptions* options) {
  OwnedStream stream;
  if (OpenReadStream(stream.Out(), path, kReadAhead, 0) != 0) return 0;
  BYTE result = 0;
  ImgLoader* codec = nullptr;
  if (CreateImgLoader(&codec, path)) {
    ImgBits* target = info ? info : &bits;
    // Only the part before the header field is cleared; wiping the header pointer would lose a
    // loaded picture's header when target is bits.
    std::memset(target, 0, kFactsSize);
    target->frameCount = 1;
    // 1 only for a codec's true answer, not for a caught fault's code.
    result = Guarded([&] { return codec->ReadInfo(stream.get(), target, options) ? 1 : 0; }) == 1 ? 1 : 0;
    if (result && options && options->flags == 0) options->flags = 0xFFFFFFFF;
    // Releasing runs codec code as well, so it is guarded, and it happens whether or not the read
    // succeeded.
    Guarded([codec] { codec->Release(); });
  }
  return result;
}

ImgError Image::LoadFrame(ImgLoadOptions* options, int index) {
  if (loader == nullptr || fileName.empty()) return IMGERR_NO_IMAGE;
  OwnedStream stream;
  if (OpenReadStream(stream.Out(), fileName.c_str(), kReadAhead, 0) != 0) return IMGERR_OPEN_FAILED;
  return LoadFrameStream(stream.get(), options, index);
}

ImgError Image::LoadFrameStream(ImgStream* stream, ImgLoadOptions* options, int index) {
  if (loader == nullptr || fileName.empty() || stream == nullptr || !stream->IsOpen()) return IMGERR_NO_IMAGE;
  // Frames count from zero: with a frameCount of 3, the indexes 0 to 2 pass.
  if (index < 0 || index >= bits.frameCount) return IMGERR_BAD_FRAME;
  // The flag describes the pixels of the frame being replaced; DiffuseTo4096 sets it again if the
  // new frame is reduced.
  bits.flags &= ~IMGBITS_REDUCED_TO_4096;
  ApplyImpliedOptions(options);
  // Noted before the codec runs, since it may change bits.bitmap. An ordinary failure then keeps a
  // bitmap that was there before, and discards only when there was none.
  const bool hadBitmap = bits.bitmap != nullptr;
  ImgLoader* codec = loader;
  ImgError result = Guarded([&] { return codec->LoadFrame(stream, &bits, options, index); });
  if (result == IMGERR_OK && options && (options->flags & IMGOPT_REDUCE_4096)) ReduceColours(4096);
  // After a fault the partly made frame goes too.
  if ((result != IMGERR_OK && !hadBitmap) || result == IMGERR_INTERNAL) Guarded([codec] { codec->Discard(); });
  return result;
}
