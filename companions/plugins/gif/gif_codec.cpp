/*
 * Decodes one frame of a GIF as a complete picture. LoadFrame scans the file once for a plan,
 * composes the wanted frame on the canvas, and copies the canvas into the target bitmap. Plan and
 * canvas outlive the call, so stepping forward through an animation decodes just the new frames. A
 * failure while drawing spoils the canvas, which makes the next call start from an empty screen.
 */
#include "companions/plugins/gif/gif_codec.h"

#include <cstring>

#include "companions/plugins/common/row_placer.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

void FillFacts(const GifPlan& plan, ImgBits* facts) {
  facts->origWidth = plan.width;
  facts->origHeight = plan.height;
  facts->origBitCount = plan.storedBits;
  facts->frameCount = plan.frameCount;
  facts->SetEncoding(plan.interlaced ? u"GIF LZW Interlaced" : u"GIF LZW");
}

// Tells a source that ran out of bytes from one whose data is damaged.
ImgError Failure(const GifFile& file) { return file.Ended() ? IMGERR_READ_FAILED : IMGERR_CORRUPT; }

}  // namespace

int GifCodec::ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) {
  GifFile file;
  GifPlan plan;
  // Works on a local file and plan, so the frames kept for LoadFrame stay as they are.
  if (!file.Open(source) || PlanGif(file, &plan) != IMGERR_OK) return 0;
  FillFacts(plan, info);
  return 1;
}

ImgError GifCodec::Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) {
  // Forces a new scan, as the kept plan may belong to another source.
  planned_ = false;
  return LoadFrame(source, into, opts, 0);
}

ImgError GifCodec::LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) {
  BeginDecode(source, into, opts, false, false);
  ImgError result = planned_ ? IMGERR_OK : Plan();
  if (result == IMGERR_OK && (index < 0 || index >= plan_.frameCount)) result = IMGERR_BAD_FRAME;
  if (result == IMGERR_OK) {
    FillFacts(plan_, target);
    result = Compose(index);
  }
  if (result == IMGERR_OK) result = Place();
  return EndDecode(result);
}

// The whole file once, then back to its start for the pixels.
ImgError GifCodec::Plan() {
  GifFile file;
  if (!file.Open(stream)) return Failure(file);
  const ImgError result = PlanGif(file, &plan_);
  if (result != IMGERR_OK) return result;
  // Compose opens the stream anew and needs to find the GIF header there.
  if (stream->Seek(0, kSeekBegin) != 0) return IMGERR_READ_FAILED;
  // Set before the canvas is made: if memory runs out, the plan still holds, and Compose retries
  // the spoilt canvas.
  planned_ = true;
  if (!canvas_.Reset(plan_)) return IMGERR_NO_MEMORY;
  return IMGERR_OK;
}

// Frames up to the one drawn last are skipped undecoded; from an earlier
// frame the screen starts again empty.
ImgError GifCodec::Compose(int index) {
  // With frame 5 drawn and 2 wanted, the screen is cleared and 0 to 2 are drawn; with 2 drawn and
  // 5 wanted, 0 to 2 are skipped and 3 to 5 drawn.
  if ((canvas_.Drawn() > index || canvas_.Spoilt()) && !canvas_.Reset(plan_)) return IMGERR_NO_MEMORY;
  if (canvas_.Drawn() == index) return IMGERR_OK;
  GifFile file;
  if (!file.Open(stream)) return Failure(file);
  for (int i = 0; i <= index; ++i) {
    GifFrame frame;
    if (file.NextFrame(&frame) != GifStep::Frame) {
      canvas_.Spoil();
      return Failure(file);
    }
    if (i <= canvas_.Drawn()) {
      // The canvas is untouched so far, so a failure here need not spoil it.
      if (!file.SkipPixels()) return Failure(file);
      continue;
    }
    if (ImgError result = DrawFrame(file, frame); result != IMGERR_OK) {
      canvas_.Spoil();
      return result;
    }
  }
  return IMGERR_OK;
}

ImgError GifCodec::DrawFrame(GifFile& file, const GifFrame& frame) {
  BYTE* row = static_cast<BYTE*>(GetMemAlloc()->Alloc(static_cast<std::size_t>(frame.width)));
  if (!row) return IMGERR_NO_MEMORY;
  canvas_.BeginFrame(frame);
  ImgError result = IMGERR_OK;
  for (int stored = 0; stored < frame.height; ++stored) {
    if (CodecAbortRequested()) {
      result = IMGERR_ABORTED;
      break;
    }
    if (!file.ReadRow(row, frame.width)) {
      result = Failure(file);
      break;
    }
    // Interlaced files store rows out of order, so the stored number is translated to its place in
    // the frame.
    canvas_.PutRow(StoredRowToImageRow(stored, frame.height, frame.interlaced), row);
  }
  GetMemAlloc()->Free(row);
  // An unfinished frame is not counted as drawn.
  if (result == IMGERR_OK) canvas_.EndFrame();
  return result;
}

ImgError GifCodec::Place() {
  const int width = plan_.width, height = plan_.height;
  const int depth = plan_.indexed ? 8 : 24;
  // The bitmap may come out smaller than the screen; the placer below thins rows and columns to
  // fit.
  if (!AllocateForDepth(width, height, depth, plan_.colors, plan_.colorCount)) return IMGERR_NO_MEMORY;
  target->origBitCount = plan_.storedBits;
  RowPlacer placer;
  if (!placer.Prepare(target, width, height, plan_.indexed ? RowFormat::Index8 : RowFormat::Bgr24)) {
    return IMGERR_NO_MEMORY;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * canvas_.BytesPerPixel();
  for (int y = 0; y < height && !CodecAbortRequested(); ++y) {
    // Skips the copy for rows that a reduced bitmap drops.
    if (!placer.Wanted(y)) continue;
    // Fits either destination, because the canvas uses the same 1 or 3 bytes per pixel as the
    // placer's format.
    std::memcpy(placer.Row(y), canvas_.Row(y), rowBytes);
    placer.Place(y);
    Progress(y, height);
  }
  if (Fitting() && !FitDecoded()) return IMGERR_NO_MEMORY;
  return IMGERR_OK;
}
