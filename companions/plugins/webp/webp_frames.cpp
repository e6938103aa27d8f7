/*
 * Holds a whole WebP file in memory and decodes its frames on demand into one canvas. Read loads
 * the bytes and fills facts_; Open adds the canvas and, for animations, the decoder; Frame then
 * decodes as far as needed and returns the canvas. That pointer belongs to the object, and its
 * contents change with the next frame decoded. A failed Read or Open leaves the object closed.
 */
#include "companions/plugins/webp/webp_frames.h"

#include <cstring>

#include "imaging/core/base/mem_alloc.h"

namespace {

// Files and canvases beyond these are refused before they are read or made.
constexpr std::size_t kMostFileBytes = std::size_t{256} << 20;
// The limit itself is allowed: 8192 by 8192 pixels at 4 bytes make exactly 256 MiB.
constexpr std::int64_t kMostCanvasBytes = std::int64_t{256} << 20;
constexpr std::size_t kReadStep = std::size_t{1} << 20;

// The rest of the stream in one block from the allocator.
ImgError ReadWhole(ImgStream* stream, BYTE** data, std::size_t* size) {
  MemAlloc* memory = GetMemAlloc();
  std::size_t capacity = 0, used = 0;
  BYTE* block = nullptr;
  for (;;) {
    if (used == capacity) {
      // A block filled to the limit is refused without another read, so the largest file accepted
      // is one byte short of 256 MiB.
      if (capacity >= kMostFileBytes) {
        memory->Free(block);
        return IMGERR_NO_MEMORY;
      }
      BYTE* grown = static_cast<BYTE*>(block ? memory->Realloc(block, capacity + kReadStep) : memory->Alloc(kReadStep));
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
  // Animation is tested first because its frames may mix both kinds and format then names neither.
  if (f.has_animation) return u"WebP Animated";
  return f.format == 2 ? u"WebP Lossless" : u"WebP Lossy";
}

}  // namespace

WebpFrames::~WebpFrames() { Close(); }

void WebpFrames::Close() {
  // The decoder goes before the bytes, because it reads from data_ without a copy of its own.
  // Close also serves half-opened objects, and a null data_ is what makes IsOpen false.
  if (decoder_) WebPAnimDecoderDelete(decoder_);
  decoder_ = nullptr;
  GetMemAlloc()->Free(data_);
  GetMemAlloc()->Free(canvas_);
  data_ = nullptr;
  canvas_ = nullptr;
  decoded_ = -1;
}

ImgError WebpFrames::Read(ImgStream* stream) {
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
    // Too few bytes for the header counts as a read failure, other bad headers as corruption. An
    // empty stream gets here with size 0 and is a read failure.
    return status == VP8_STATUS_NOT_ENOUGH_DATA ? IMGERR_READ_FAILED : IMGERR_CORRUPT;
  }
  facts_.width = features.width;
  facts_.height = features.height;
  facts_.alpha = features.has_alpha != 0;
  facts_.encoding = EncodingOf(features);
  facts_.animated = features.has_animation != 0;
  facts_.frameCount = 1;
  if (!facts_.animated) return IMGERR_OK;
  const WebPData file{data_, size_};
  // The features do not tell the number of frames, so the container is parsed for it. A file that
  // cannot be parsed counts 0 frames and is refused below.
  WebPDemuxer* demux = WebPDemux(&file);
  facts_.frameCount = demux ? static_cast<int>(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT)) : 0;
  WebPDemuxDelete(demux);
  if (facts_.frameCount > 0) return IMGERR_OK;
  Close();
  return IMGERR_CORRUPT;
}

ImgError WebpFrames::Open(ImgStream* stream) {
  if (ImgError result = Read(stream); result != IMGERR_OK) return result;
  // Widened before multiplying, so large dimensions cannot overflow int ahead of the limit check.
  const std::int64_t canvasBytes = std::int64_t{facts_.width} * facts_.height * 4;
  if (canvasBytes > kMostCanvasBytes) {
    Close();
    return IMGERR_NO_MEMORY;
  }
  canvasBytes_ = static_cast<std::size_t>(canvasBytes);
  canvas_ = static_cast<BYTE*>(GetMemAlloc()->Alloc(canvasBytes_));
  if (!canvas_) {
    Close();
    return IMGERR_NO_MEMORY;
  }
  if (!facts_.animated) return IMGERR_OK;
  WebPAnimInfo info;
  // The decoder must agree with the facts: DecodeNext copies canvasBytes_ from the decoder's
  // canvas, so a smaller one there would be read past its end.
  if (!StartDecoder() || !WebPAnimDecoderGetInfo(decoder_, &info) ||
      static_cast<int>(info.frame_count) != facts_.frameCount || static_cast<int>(info.canvas_width) != facts_.width ||
      static_cast<int>(info.canvas_height) != facts_.height) {
    Close();
    return IMGERR_CORRUPT;
  }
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

bool WebpFrames::DecodeStill() {
  return WebPDecodeBGRAInto(data_, size_, canvas_, canvasBytes_, facts_.width * 4) != nullptr;
}

bool WebpFrames::DecodeNext() {
  uint8_t* composed = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder_, &composed, &timestamp)) return false;
  // The composed picture lives in the decoder's own buffer, which the next call or a reset may
  // change, so it is copied out.
  std::memcpy(canvas_, composed, canvasBytes_);
  return true;
}

// Animation frames build on those before them, so reaching one means decoding all between. With
// frame 5 on the canvas, asking for 7 decodes 6 and 7, asking for 2 resets and decodes 0, 1 and 2,
// and asking for 5 again decodes nothing.
const BYTE* WebpFrames::Frame(int index) {
  if (!canvas_ || index < 0 || index >= facts_.frameCount) return nullptr;
  if (index == decoded_) return canvas_;
  if (!decoder_) {
    // No decoder means a still file, whose only valid index is 0.
    decoded_ = DecodeStill() ? 0 : -1;
    return decoded_ == 0 ? canvas_ : nullptr;
  }
  if (index < decoded_) {
    WebPAnimDecoderReset(decoder_);
    decoded_ = -1;
  }
  while (decoded_ < index) {
    if (!DecodeNext()) {
      // Resetting after a failure keeps decoder and decoded_ in step, so the next request starts
      // again from frame 0.
      WebPAnimDecoderReset(decoder_);
      decoded_ = -1;
      return nullptr;
    }
    ++decoded_;
  }
  return canvas_;
}
