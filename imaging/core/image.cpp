/*
 * Manages the life of one picture's pixels. Attach, Create and a TakeOver from another image first
 * run Empty, which frees what is owned and releases the codec, and then put new pixels into bits.
 * For Attach and Create, UpdateLayout derives the row layout from the header; TakeOver copies the
 * finished fields instead. ownsPixels decides whether Empty may free the pixels or only forgets
 * them.
 */
#include "imaging/core/image.h"

#include "imaging/formats/codec/fault_guard.h"
#include "imaging/formats/codec/img_loader.h"
#include "platform/gdi/gdi.h"

int Image::instanceCount = 0;

Image::Image() {
  bits.Reset();
  ++instanceCount;
}

Image::~Image() {
  Empty(true);
  if (--instanceCount == 0) ReleaseSharedProcessing();
}

void Image::Empty(bool freePixels) {
  if (freePixels && ownsPixels && bits.bitmap) {
    // Here the bitmap and the header have separate origins, so they are freed apart and not as one
    // DIB.
    if (fromBitmapResource) {
      DeleteObject(bits.bitmap);
      GetMemAlloc()->Free(bits.header);
    } else if (bits.bits) {
      GetMemAlloc()->FreeDib(&bits.dib);
    }
  }
  bits.Reset();
  fileName.clear();
  ownsPixels = 0;
  fromBitmapResource = 0;
  ReleaseLoader();
  bits.flags = 0;
}

void Image::ReleaseLoader() {
  if (loader == nullptr) return;
  ImgLoader* codec = loader;
  // Cleared before the call, so no later Empty can release the same codec twice.
  loader = nullptr;
  Guarded([codec] { codec->Release(); });
}

void Image::ApplyImpliedOptions(ImgLoadOptions* options) {
  if (options && (options->flags & IMGOPT_LARGE_THUMB)) options->flags |= IMGOPT_TRUE_COLOR;
}

void Image::UpdateLayout(LPCWSTR name) {
  ownsPixels = 1;
  fromBitmapResource = 0;
  const BITMAPINFOHEADER* header = bits.header;
  const int bitCount = header ? header->biBitCount : 0;
  bytesPerPixel = bitCount >= 8 ? bitCount / 8 : 1;
  stride = header ? static_cast<int>(DibStride(header->biWidth, bitCount)) : 0;
  // A source size already filled in is kept, so a picture decoded smaller still reports its full
  // size.
  if (bits.origWidth == 0 && header) {
    bits.origWidth = header->biWidth;
    bits.origHeight = header->biHeight;
    bits.origBitCount = bitCount;
  }
  std::u16string_view text = name ? std::u16string_view(name) : std::u16string_view();
  if (text.find(u'.') != std::u16string_view::npos) {
    fileName.assign(text);
  } else {
    fileName.clear();
  }
}

bool Image::Attach(HBITMAP bitmap, BITMAPINFOHEADER* header, void* pixels, BYTE owns) {
  Empty(true);
  bits.header = header;
  bits.bitmap = bitmap;
  bits.bits = pixels;
  UpdateLayout(u"");
  // Must follow UpdateLayout, which sets ownsPixels to 1.
  ownsPixels = owns;
  return true;
}

void Image::TakeOver(Image* other) {
  if (other == this) return;
  Empty(true);
  bits = other->bits;
  ownsPixels = other->ownsPixels;
  loader = other->loader;
  fromBitmapResource = other->fromBitmapResource;
  bytesPerPixel = other->bytesPerPixel;
  stride = other->stride;
  fileName = std::move(other->fileName);
  // The other image is left empty, owning nothing.
  other->fileName.clear();
  // Reset only forgets the pointers; ReleasePixels would free the DIB this image has just taken.
  other->bits.Reset();
  other->ownsPixels = 0;
  other->fromBitmapResource = 0;
  other->loader = nullptr;
  other->bytesPerPixel = 0;
  other->stride = 0;
}

bool Image::Create(LONG width, LONG height, int bitCount, const DWORD* entries, int entryCount) {
  Empty(true);
  if (!GetMemAlloc()->CreateDib(&bits.dib, width, height, bitCount, entries, entryCount)) {
    bits.Reset();
    return false;
  }
  UpdateLayout(u"");
  return true;
}
