// A plug-in that works: "Test Raw" files ("TRAW", 16-bit width and height,
// then top-down rows of blue, green, red) read and written through the
// stream's and allocator's tables of the program. It also declares "bmp",
// which the built-in codec keeps, and a video format.
#include <new>

#include "imaging/formats/codec/plugin_exports.h"
#include "io/img_stream.h"

namespace {

// Decodes and encodes a minimal 24-bit picture format through the stream it is handed, and exports
// the table and factories that offer it. Load runs ReadInfo first, which consumes the 8-byte
// header and leaves the size in width_ and height_ for the row loop. Save takes its size from the
// bitmap header instead and writes the same layout back.
class TestRawCodec final : public ImgLoader {
 public:
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) override {
    BYTE head[8];
    if (source->Read(head, 8) < 8 || head[0] != 'T' || head[1] != 'R' || head[2] != 'A' || head[3] != 'W') return 0;
    // The low byte comes first: bytes 0x2C 0x01 give 0x2C + 0x100 = 300, so a side can be at most
    // 65535.
    width_ = head[4] | (head[5] << 8);
    height_ = head[6] | (head[7] << 8);
    info->origWidth = width_;
    info->origHeight = height_;
    info->origBitCount = 24;
    info->SetEncoding(u"Test Raw");
    return 1;
  }

  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override {
    BeginDecode(source, into, opts, false, false);
    Discard();
    if (!ReadInfo(source, into, opts)) return EndDecode(IMGERR_CORRUPT);
    if (!AllocateTarget(width_, height_, 24, nullptr, 0)) return EndDecode(IMGERR_NO_MEMORY);
    // Rows in memory are padded to 4 bytes, rows in the file are not: width 5 gives (120 + 31) /
    // 32 * 4 = 16 bytes for 15 bytes of pixels.
    const int stride = ((width_ * 24 + 31) / 32) * 4;
    auto* pixels = static_cast<BYTE*>(into->bits);
    for (int y = 0; y < height_ && !CodecAbortRequested(); ++y) {
      // The bitmap is stored bottom-up, so file row 0 lands in the last memory row. Only the pixel
      // bytes are read, and a short row ends the load.
      if (source->Read(pixels + (height_ - 1 - y) * stride, width_ * 3) < width_ * 3) return EndDecode(IMGERR_READ_FAILED);
      Progress(y, height_);
    }
    return EndDecode(IMGERR_OK);
  }

  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int) override {
    BeginDecode(destination, image, opts, false, true);
    const BITMAPINFOHEADER* h = image->header;
    // Checked before the first write, so a refused depth leaves nothing in the destination.
    if (h->biBitCount != 24) return EndDecode(IMGERR_COLOR_MODE);
    BYTE head[8] = {'T', 'R', 'A', 'W', static_cast<BYTE>(h->biWidth), static_cast<BYTE>(h->biWidth >> 8),
                    static_cast<BYTE>(h->biHeight), static_cast<BYTE>(h->biHeight >> 8)};
    if (destination->Write(head, 8) < 8) return EndDecode(IMGERR_WRITE_FAILED);
    const int stride = ((h->biWidth * 24 + 31) / 32) * 4;
    const auto* pixels = static_cast<const BYTE*>(image->bits);
    for (int y = 0; y < h->biHeight; ++y) {
      const int n = h->biWidth * 3;
      // Memory rows are taken from the last to the first and without their padding, the exact
      // reverse of the placement in Load.
      if (destination->Write(pixels + (h->biHeight - 1 - y) * stride, n) < n) return EndDecode(IMGERR_WRITE_FAILED);
    }
    return EndDecode(IMGERR_OK);
  }

 private:
  int width_ = 0;
  int height_ = 0;
};

// Each extension ends in its own zero and the literal's implicit zero closes the list, so
// "traw\0tr2\0" holds two names. The entry of nulls marks the end, as the table is returned
// without a count.
constexpr ImgFormatDesc kFormats[] = {
    {u"Test Raw Format", u"traw", u"traw\0tr2\0", IMGCAP_READ | IMGCAP_WRITE},
    {u"Test Bitmap Takeover", u"TBMP", u"bmp\0", IMGCAP_READ | IMGCAP_WRITE},
    {u"Test Video Format", u"TVID", u"tvid\0", IMGCAP_READ | IMGCAP_VIDEO},
    {nullptr, nullptr, nullptr, 0},
};

}  // namespace

ZIMG_EXPORT const ImgFormatDesc* ZGetSupportedFormats() { return kFormats; }

// The name is ignored, so every declared format gets the same codec. With nothrow, a failed
// allocation becomes a null pointer and a return of 0 rather than an exception crossing the
// plug-in boundary.
ZIMG_EXPORT int ZCreateImgLoader(ImgLoader** out, LPCWSTR) {
  *out = new (std::nothrow) TestRawCodec;
  return *out != nullptr;
}

// The video entries only show that the registry passes the values through.
ZIMG_EXPORT int ZCreateVideoDemux(void* value, LPCWSTR) {
  *static_cast<int*>(value) = 42;
  return 1;
}

// All three pointers must refer to ints; 4 and 5 behind the last two store 9 behind the first.
ZIMG_EXPORT int ZCreateVideoFormat(void* value, LPCWSTR, void* second, void* third) {
  *static_cast<int*>(value) = *static_cast<int*>(second) + *static_cast<int*>(third);
  return 1;
}

ZIMG_EXPORT int ZCreateOutput(void* first, void*, void*) {
  *static_cast<int*>(first) = 7;
  return 1;
}
