/*
 * Takes libpng through opening, choosing transformations, reading rows and closing, with the
 * PngDecoder serving as both its error and its I/O pointer. The callbacks note in the decoder why
 * a call failed before the jump, so the flags explain a false result. PngUpdate comes after
 * PngOpen and before the first row. PngClose is needed even when PngOpen fails, as the structures
 * made so far are still held.
 */
#include "companions/plugins/png/png_read_steps.h"

#include <cstring>

#include "companions/plugins/png/png_image_data.h"

namespace {

// Nothing is logged; the error jumps back to the step that was running.
void OnError(png_structp png, png_const_charp message) {
  auto* d = static_cast<PngDecoder*>(png_get_error_ptr(png));
  // libpng passes only text, so running out of memory is recognised by that word in the message.
  if (message && std::strstr(message, "memory")) d->outOfMemory = true;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep out, size_t count) {
  auto* d = static_cast<PngDecoder*>(png_get_io_ptr(png));
  size_t done = 0;
  while (done < count) {
    const size_t part = count - done < (1u << 30) ? count - done : (1u << 30);
    const INT got = d->stream->Read(out + done, static_cast<INT>(part));
    if (got <= 0) {
      d->ended = true;
      // Does not return: OnError jumps away, so the lines below never see a failed read.
      png_error(png, "truncated");
    }
    done += static_cast<size_t>(got);
  }
  // The library reads every chunk header (and the signature) in one piece.
  if (count == sizeof d->lastHeader) std::memcpy(d->lastHeader, out, count);
}

}  // namespace

bool PngOpen(PngDecoder* d, ImgStream* stream) {
  d->stream = stream;
  d->ended = false;
  d->outOfMemory = false;
  d->info = nullptr;
  std::memset(d->lastHeader, 0, sizeof d->lastHeader);
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, OnError, OnWarning);
  if (!d->png) {
    d->outOfMemory = true;
    return false;
  }
  // What must survive a jump lives in *d; a local changed after setjmp would have no dependable
  // value here.
  if (setjmp(png_jmpbuf(d->png))) return false;
  d->info = png_create_info_struct(d->png);
  // Raised through the library so that OnError finds "memory" in the text and sets outOfMemory.
  if (!d->info) png_error(d->png, "out of memory");
  png_set_read_fn(d->png, d, ReadBytes);
  png_read_info(d->png, d->info);
  return true;
}

bool PngFirstImageChunk(const PngDecoder& d, std::uint32_t* length) {
  return ParseChunkHeader(d.lastHeader, "IDAT", length);
}

bool PngUpdate(PngDecoder* d, const PngTransforms& transforms, int* passes) {
  // The target set by an earlier step died with that function's frame, so it is set anew before
  // any library call.
  if (setjmp(png_jmpbuf(d->png))) return false;
  if (transforms.strip16) png_set_strip_16(d->png);
  if (transforms.expandGrey) png_set_expand_gray_1_2_4_to_8(d->png);
  if (transforms.unpack) png_set_packing(d->png);
  if (transforms.trnsToAlpha) png_set_tRNS_to_alpha(d->png);
  if (transforms.bgr) png_set_bgr(d->png);
  *passes = png_set_interlace_handling(d->png);
  // Comes after all the settings above, because it fixes the row format from them.
  png_read_update_info(d->png, d->info);
  return true;
}

bool PngReadRow(PngDecoder* d, png_bytep row) {
  if (setjmp(png_jmpbuf(d->png))) return false;
  png_read_row(d->png, row, nullptr);
  return true;
}

void PngClose(PngDecoder* d) {
  if (d->png) png_destroy_read_struct(&d->png, d->info ? &d->info : nullptr, nullptr);
  d->png = nullptr;
  d->info = nullptr;
}
