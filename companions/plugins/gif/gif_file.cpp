/*
 * Wraps giflib's reading calls around an ImgStream. After Open, NextFrame walks the records up to
 * an image and returns its description; the caller then takes the pixels with ReadRow or passes
 * over them with SkipPixels before asking for the next frame. When the stream gives no more bytes,
 * ended_ is set, which lets the codec tell a short file from a corrupt one.
 */
#include "companions/plugins/gif/gif_file.h"

GifFile::~GifFile() {
  if (gif_) DGifCloseFile(gif_, nullptr);
}

int GifFile::ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  auto* self = static_cast<GifFile*>(gif->UserData);
  int done = 0;
  // A stream may deliver less than asked, so reading goes on until count is met; giflib takes a
  // short total as an error.
  while (done < count) {
    const INT got = self->stream_->Read(out + done, count - done);
    if (got <= 0) {
      self->ended_ = true;
      break;
    }
    done += got;
  }
  return done;
}

bool GifFile::Open(ImgStream* stream) {
  stream_ = stream;
  ended_ = false;
  int error = 0;
  gif_ = DGifOpen(this, ReadBytes, &error);
  // If the size is refused, the handle stays in gif_ for the destructor to close.
  return gif_ != nullptr && gif_->SWidth > 0 && gif_->SHeight > 0;
}

bool GifFile::ReadExtension(GifFrame* frame) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif_, &code, &block) != GIF_OK) return false;
  // The first byte of a block is its length and the data follows it; a graphics control block
  // carries 4 bytes.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) != GIF_OK) return false;
    frame->disposal = control.DisposalMode;
    frame->transparent = control.TransparentColor;
  }
  // The remaining sub-blocks must be read too, or the next record type would be taken from the
  // middle of the extension.
  while (block) {
    if (DGifGetExtensionNext(gif_, &block) != GIF_OK) return false;
  }
  return true;
}

GifStep GifFile::NextFrame(GifFrame* frame) {
  *frame = GifFrame{};
  // Extensions come before the image they describe, so their disposal and transparency gather in
  // frame until the image descriptor completes it.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif_, &type) != GIF_OK) return GifStep::Failed;
    if (type == TERMINATE_RECORD_TYPE) return GifStep::End;
    if (type == EXTENSION_RECORD_TYPE) {
      if (!ReadExtension(frame)) return GifStep::Failed;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif_) != GIF_OK) return GifStep::Failed;
    const GifImageDesc& d = gif_->Image;
    if (d.Width <= 0 || d.Height <= 0) return GifStep::Failed;
    frame->left = d.Left;
    frame->top = d.Top;
    frame->width = d.Width;
    frame->height = d.Height;
    frame->interlaced = d.Interlace;
    // A frame's own table takes precedence over the screen's; with neither, colors is null.
    frame->colors = d.ColorMap ? d.ColorMap : gif_->SColorMap;
    return GifStep::Frame;
  }
}

bool GifFile::ReadRow(BYTE* indices, int width) { return DGifGetLine(gif_, indices, width) == GIF_OK; }

bool GifFile::SkipPixels() {
  int codeSize = 0;
  GifByteType* block = nullptr;
  // Reads the compressed blocks without unpacking them, which is cheaper than decoding rows.
  if (DGifGetCode(gif_, &codeSize, &block) != GIF_OK) return false;
  while (block) {
    if (DGifGetCodeNext(gif_, &block) != GIF_OK) return false;
  }
  return true;
}

int StoredRowToImageRow(int stored, int height, bool interlaced) {
  if (!interlaced) return stored;
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    // With height 10 the passes hold 2, 1, 2 and 5 rows. Stored row 4 is past the first two
    // passes, leaving 1, so it lands on row 2 + 1 * 4 = 6.
    const int rows = kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
    if (stored < rows) return kStart[pass] + stored * kStep[pass];
    stored -= rows;
  }
  return -1;
}
