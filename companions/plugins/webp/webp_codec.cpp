/*
 * Decodes WebP frames into 24-bit bitmaps, blending alpha over white. Load and LoadFrame open
 * frames_, publish the file's facts on the target and pass the composed canvas to Place, which
 * allocates the bitmap and fills it row by row. frames_ stays open between calls, so a later
 * LoadFrame decodes from memory, while another Load replaces its contents.
 */
#include "companions/plugins/webp/webp_codec.h"

#include "companions/plugins/common/over_white.h"
#include "companions/plugins/common/row_placer.h"

namespace {

void FillFacts(const WebpFacts& facts, ImgBits* out) {
  out->origWidth = facts.width;
  out->origHeight = facts.height;
  out->origBitCount = facts.alpha ? 32 : 24;
  out->frameCount = facts.frameCount;
  out->SetEncoding(facts.encoding);
}

}  // namespace

int WebpCodec::ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) {
  // A local reader, so asking for facts leaves the file held in frames_ and its decoding position
  // alone.
  WebpFrames frames;
  if (frames.Read(source) != IMGERR_OK) return 0;
  FillFacts(frames.Facts(), info);
  return 1;
}

ImgError WebpCodec::Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) {
  BeginDecode(source, into, opts, false, false);
  ImgError result = frames_.Open(stream);
  if (result == IMGERR_OK) {
    FillFacts(frames_.Facts(), target);
    const BYTE* canvas = frames_.Frame(0);
    result = canvas ? Place(canvas) : IMGERR_CORRUPT;
  }
  return EndDecode(result);
}

// Later frames come from the bytes read by Load; the stream is not read again.
ImgError WebpCodec::LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) {
  // Without an earlier Load, frame 0 is a plain Load; another index opens the file first and then
  // joins the common path.
  if (!frames_.IsOpen()) {
    if (index == 0) return Load(source, into, opts);
    BeginDecode(source, into, opts, false, false);
    ImgError opened = frames_.Open(stream);
    if (opened != IMGERR_OK) return EndDecode(opened);
  } else {
    BeginDecode(source, into, opts, false, false);
  }
  if (index < 0 || index >= frames_.Facts().frameCount) return EndDecode(IMGERR_BAD_FRAME);
  FillFacts(frames_.Facts(), target);
  const BYTE* canvas = frames_.Frame(index);
  return EndDecode(canvas ? Place(canvas) : IMGERR_CORRUPT);
}

ImgError WebpCodec::Place(const BYTE* bgra) {
  const int width = frames_.Facts().width, height = frames_.Facts().height;
  // Kept across the allocation and put back after it, so that a file with alpha still reports 32
  // bits although the bitmap is made with 24.
  const LONG storedBits = target->origBitCount;
  if (!AllocateForDepth(width, height, 24, nullptr, 0)) return IMGERR_NO_MEMORY;
  target->origBitCount = storedBits;
  RowPlacer placer;
  if (!placer.Prepare(target, width, height, RowFormat::Bgr24)) return IMGERR_NO_MEMORY;
  for (int y = 0; y < height && !CodecAbortRequested(); ++y) {
    // Rows the placer does not want are skipped before the blending is spent on them.
    if (!placer.Wanted(y)) continue;
    const BYTE* in = bgra + static_cast<std::size_t>(y) * width * 4;
    BYTE* out = placer.Row(y);
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      const int a = in[3];
      out[0] = OverWhite(in[0], a);
      out[1] = OverWhite(in[1], a);
      out[2] = OverWhite(in[2], a);
    }
    placer.Place(y);
    Progress(y, height);
  }
  if (Fitting() && !FitDecoded()) return IMGERR_NO_MEMORY;
  return IMGERR_OK;
}
