#include "companions/plugins/jpeg/jpeg_codec.h"

#include <algorithm>

#include "companions/plugins/common/row_placer.h"
#include "companions/plugins/jpeg/jpeg_read_bands.h"
#include "companions/plugins/jpeg/jpeg_steps.h"

#include <jerror.h>
#include "imaging/core/base/mem_alloc.h"
#include "imaging/core/base/mem_block.h"

namespace {

ImgError MapError(const JpegDecoder& d) {
  if (d.error.code == JERR_OUT_OF_MEMORY || d.error.code == JERR_NO_BACKING_STORE) return IMGERR_NO_MEMORY;
  if (d.source.ended) return IMGERR_READ_FAILED;
  return IMGERR_CORRUPT;
}

void FillFacts(const jpeg_decompress_struct& info, ImgBits* facts) {
  facts->origWidth = static_cast<LONG>(info.image_width);
  facts->origHeight = static_cast<LONG>(info.image_height);
  facts->origBitCount = info.num_components * 8;
  facts->SetEncoding(info.progressive_mode ? u"Progressive JPEG" : u"Baseline JPEG");
}

bool Cmyk(const jpeg_decompress_struct& info) {
  return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

// CMYK files keep the inverted convention of the program that made them
// popular (an Adobe marker is always written with them); converted as
// (255 - c) * (255 - k) / 255, rounded.
void CmykToBgr(const BYTE* cmyk, BYTE* bgr, int width) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const int k = cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const int product = (255 - cmyk[c]) * k + 128;
      bgr[2 - c] = static_cast<BYTE>(k - (((product >> 8) + product) >> 8));
    }
  }
}

struct GreyTable {
  DWORD entries[256];
  constexpr GreyTable() : entries() {
    for (DWORD i = 0; i < 256; ++i) entries[i] = i * 0x010101;
  }
};
constexpr GreyTable kGrey;

// The stream from start to its end, when its size is known.
bool ReadWhole(ImgStream* stream, INT start, MemBlock* out, std::size_t* size) {
  const INT end = stream->GetSize();
  if (start < 0 || end <= start || stream->Seek(start, kSeekBegin) != start) return false;
  *size = static_cast<std::size_t>(end - start);
  *out = MemBlock(*size);
  return out->get() && stream->Read(out->get(), end - start) == end - start;
}

}  // namespace

int JpegCodec::ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) {
  JpegDecoder d;
  const bool ok = JpegOpen(&d, source);
  if (ok) FillFacts(d.info, info);
  JpegClose(&d);
  return ok ? 1 : 0;
}

ImgError JpegCodec::Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) {
  BeginDecode(source, into, opts, false, false);
  Discard();
  JpegDecoder d;
  ImgError result = Decode(&d);
  JpegClose(&d);
  return EndDecode(result);
}

// The largest reduction of the DCT (1/2, 1/4, 1/8) that still covers the
// fitted size, so that the last step only shrinks a little.
void JpegCodec::ChooseScale(JpegDecoder* d) const {
  if (!Fitting()) return;
  const int w = static_cast<int>(d->info.image_width), h = static_cast<int>(d->info.image_height);
  const FittedSize fit = FitSize(w, h, options.width, options.height);
  for (int denom = 8; denom > 1; denom /= 2) {
    if ((w + denom - 1) / denom >= fit.width && (h + denom - 1) / denom >= fit.height) {
      d->info.scale_num = 1;
      d->info.scale_denom = static_cast<unsigned>(denom);
      return;
    }
  }
}

ImgError JpegCodec::Decode(JpegDecoder* d) {
  const INT start = stream->Tell();
  if (!JpegOpen(d, stream)) return MapError(*d);
  jpeg_decompress_struct& info = d->info;
  FillFacts(info, target);

  const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = Cmyk(info);
  info.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  ChooseScale(d);
  if (!JpegCalcOutput(d)) return MapError(*d);

  const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  const bool allocated = grey ? AllocateForDepth(width, height, 8, kGrey.entries, 256)
                              : AllocateForDepth(width, height, cmyk ? 32 : 24, nullptr, 0);
  if (!allocated) return IMGERR_NO_MEMORY;

  RowPlacer placer;
  if (!placer.Prepare(target, width, height, grey ? RowFormat::Index8 : RowFormat::Bgr24)) return IMGERR_NO_MEMORY;
  // A baseline picture straight into the bitmap may be decoded in bands;
  // otherwise, or when that fails, the stream goes back and it is decoded in one go.
  const int bands = JpegBandCount(height);
  if (bands > 1 && !cmyk && !info.progressive_mode && placer.Direct()) {
    const J_COLOR_SPACE space = info.out_color_space;
    const JpegOutput output{space, info.scale_denom, info.output_width, info.output_height};
    MemBlock file;
    std::size_t size = 0;
    if (ReadWhole(stream, start, &file, &size)) {
      const BandsResult banded =
          DecodeJpegBands(file.get(), size, output, placer, bands, [&](int y) { Progress(y, height); });
      if (banded != BandsResult::Failed) return Fitting() && !FitDecoded() ? IMGERR_NO_MEMORY : IMGERR_OK;
    }
    JpegClose(d);
    if (stream->Seek(start, kSeekBegin) != start || !JpegOpen(d, stream)) return MapError(*d);
    info.out_color_space = space;
    ChooseScale(d);
    if (!JpegCalcOutput(d)) return MapError(*d);
  }

  BYTE* cmykRow = nullptr;
  if (cmyk && !(cmykRow = static_cast<BYTE*>(GetMemAlloc()->Alloc(static_cast<std::size_t>(width) * 4)))) {
    return IMGERR_NO_MEMORY;
  }

  // Once the data has run out the picture is lost; the rows left would be
  // padding, so they are not decoded.
  ImgError result = JpegStart(d) ? IMGERR_OK : MapError(*d);
  for (int y = 0; result == IMGERR_OK && y < height && !CodecAbortRequested() && !d->source.ended; ++y) {
    if (!JpegReadRow(d, cmyk ? cmykRow : placer.Row(y))) {
      result = MapError(*d);
      break;
    }
    if (cmyk) CmykToBgr(cmykRow, placer.Row(y), width);
    placer.Place(y);
    Progress(y, height);
  }
  GetMemAlloc()->Free(cmykRow);
  if (result == IMGERR_OK && d->source.ended) result = IMGERR_READ_FAILED;
  if (result == IMGERR_OK && Fitting() && !FitDecoded()) result = IMGERR_NO_MEMORY;
  return result;
}
