#include "companions/plugins/webp/webp_frames.h"

#include "imaging/core/base/mem_alloc.h"

namespace {

// Files and canvases beyond these are refused before they are read or made.
constexpr std::size_t kMostFileBytes = std::size_t{256} << 20;
constexpr std::int64_t kMostCanvasBytes = std::int64_t{256} << 20;
constexpr std::size_t kReadStep = std::size_t{1} << 20;

// The rest of the stream in one block from the allocator.
ImgError ReadWhole(ImgStream* stream, BYTE** data, std::size_t* size) {
  MemAlloc* memory = GetMemAlloc();
  std::size_t capacity = 0, used = 0;
  BYTE* block = nullptr;
  for (;;) {
    if (used == capacity) {
      if (capacity >= kMostFileBytes) {
        memory->Free(block);
        return IMGERR_NO_MEMORY;
      }
      BYTE* grown = static_cast<BYTE*>(memory->Realloc(block, capacity + kReadStep));
      if (!grown) {
        memory->Free(block);
        return IMGERR_NO_MEMORY;
      }
      block = grown;
      capacity += kReadStep;
    }
    const INT got = stream->Read(block + used, static_cast<INT>(capacity - used));
    if (got <= 0) break;
    used += static_cast<std::size_t>(got);
  }
  *data = block;
  *size = used;
  return IMGERR_OK;
}

const char16_t* EncodingOf(const WebPBitstreamFeatures& f) {
  if (f.has_animation) return u"WebP Animated";
  return f.format == 2 ? u"WebP Lossless" : u"WebP Lossy";
}

}  // namespace

WebpFrames::~WebpFrames() { Close(); }

void WebpFrames::Close() {
  if (decoder_) WebPAnimDecoderDelete(decoder_);
  decoder_ = nullptr;
  GetMemAlloc()->Free(data_);
  data_ = nullptr;
  canvas_ = nullptr;
  decoded_ = -1;
}

ImgError WebpFrames::Open(ImgStream* stream) {
  Close();
  BYTE* data = nullptr;
  std::size_t size = 0;
  if (ImgError result = ReadWhole(stream, &data, &size); result != IMGERR_OK) return result;
  data_ = data;
  size_ = size;
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data_, size_, &features);
  if (status != VP8_STATUS_OK) {
    Close();
    return status == VP8_STATUS_NOT_ENOUGH_DATA ? IMGERR_READ_FAILED : IMGERR_CORRUPT;
  }
  facts_.width = features.width;
  facts_.height = features.height;
  facts_.alpha = features.has_alpha != 0;
  facts_.encoding = EncodingOf(features);
  if (std::int64_t{facts_.width} * facts_.height * 4 > kMostCanvasBytes) {
    Close();
    return IMGERR_NO_MEMORY;
  }
  if (!StartDecoder()) {
    Close();
    return IMGERR_CORRUPT;
  }
  WebPAnimInfo info;
  if (!WebPAnimDecoderGetInfo(decoder_, &info) || info.frame_count == 0) {
    Close();
    return IMGERR_CORRUPT;
  }
  facts_.frameCount = static_cast<int>(info.frame_count);
  return IMGERR_OK;
}

bool WebpFrames::StartDecoder() {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_BGRA;
  options.use_threads = 1;
  const WebPData file{data_, size_};
  decoder_ = WebPAnimDecoderNew(&file, &options);
  return decoder_ != nullptr;
}

const BYTE* WebpFrames::Frame(int index) {
  if (!decoder_ || index < 0 || index >= facts_.frameCount) return nullptr;
  if (index == decoded_) return canvas_;
  if (index < decoded_) {
    WebPAnimDecoderReset(decoder_);
    decoded_ = -1;
  }
  while (decoded_ < index) {
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder_, &canvas, &timestamp)) {
      WebPAnimDecoderReset(decoder_);
      decoded_ = -1;
      canvas_ = nullptr;
      return nullptr;
    }
    canvas_ = canvas;
    ++decoded_;
  }
  return canvas_;
}
