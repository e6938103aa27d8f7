#include "companions/plugins/png/png_codec.h"

#include <algorithm>

#include "companions/plugins/common/over_white.h"
#include "companions/plugins/common/row_placer.h"
#include "companions/plugins/png/png_image_data.h"
#include "companions/plugins/png/png_raw_rows.h"
#include "companions/plugins/png/png_read_steps.h"
#include "companions/plugins/png/png_unfilter.h"
#include "imaging/core/base/mem_block.h"

// How one file's rows become the bitmap's.
struct PngPlan {
  PngTransforms transforms{};
  RowFormat placed = RowFormat::Bgr24;
  int bitmapBits = 24;  // the source depth handed to the sink's AllocateForDepth
  bool alpha = false;   // rows carry alpha, composited over white
  DWORD colors[256] = {};
  int colorCount = 0;
};

namespace {

// Interlaced files are decoded whole before placing; a damaged header must
// not make that buffer absurd.
constexpr std::size_t kMostWholeImageBytes = std::size_t{512} << 20;
constexpr std::size_t kMostInflation = 1032;

void CompositeGrey(const BYTE* greyAlpha, BYTE* out, int width) {
  for (int x = 0; x < width; ++x, greyAlpha += 2) out[x] = OverWhite(greyAlpha[0], greyAlpha[1]);
}

// Screens are mostly opaque, and an opaque pixel stays as it is.
void CompositeColour(const BYTE* bgra, BYTE* out, int width) {
  for (int x = 0; x < width; ++x, bgra += 4, out += 3) {
    if (bgra[3] == 255) {
      out[0] = bgra[0];
      out[1] = bgra[1];
      out[2] = bgra[2];
      continue;
    }
    out[0] = OverWhite(bgra[0], bgra[3]);
    out[1] = OverWhite(bgra[1], bgra[3]);
    out[2] = OverWhite(bgra[2], bgra[3]);
  }
}

void GreyRamp(PngPlan* plan) {
  for (DWORD i = 0; i < 256; ++i) plan->colors[i] = i * 0x010101;
  plan->colorCount = 256;
}

// The palette with each entry's transparency composited over white.
void PaletteColours(png_structp png, png_infop info, PngPlan* plan) {
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
  count = std::min(count, 1 << plan->bitmapBits);
  for (int i = 0; i < count; ++i) {
    const int a = alphas && i < alphaCount ? alphas[i] : 255;
    plan->colors[i] = (DWORD{OverWhite(palette[i].red, a)} << 16) | (DWORD{OverWhite(palette[i].green, a)} << 8) |
                      OverWhite(palette[i].blue, a);
  }
  plan->colorCount = count;
}

PngPlan MakePlan(png_structp png, png_infop info) {
  PngPlan plan;
  const int type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  plan.transforms.strip16 = depth == 16;
  if (type == PNG_COLOR_TYPE_PALETTE) {
    plan.placed = depth >= 8 || depth == 2 ? RowFormat::Index8 : RowFormat::Packed;
    plan.transforms.unpack = depth == 2;
    plan.bitmapBits = depth == 2 ? 8 : depth;
    PaletteColours(png, info, &plan);
  } else if (type == PNG_COLOR_TYPE_GRAY && !trns && depth == 1) {
    plan.placed = RowFormat::Packed;
    plan.bitmapBits = 1;
    plan.colors[1] = 0xFFFFFF;
    plan.colorCount = 2;
  } else if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) {
    plan.placed = RowFormat::Index8;
    plan.bitmapBits = 8;
    plan.transforms.expandGrey = depth < 8;
    plan.transforms.trnsToAlpha = trns;
    plan.alpha = trns || type == PNG_COLOR_TYPE_GRAY_ALPHA;
    GreyRamp(&plan);
  } else {
    plan.placed = RowFormat::Bgr24;
    plan.bitmapBits = 24;
    plan.transforms.bgr = true;
    plan.transforms.trnsToAlpha = trns;
    plan.alpha = trns || type == PNG_COLOR_TYPE_RGB_ALPHA;
  }
  return plan;
}

void FillFacts(png_structp png, png_infop info, ImgBits* facts) {
  facts->origWidth = static_cast<LONG>(png_get_image_width(png, info));
  facts->origHeight = static_cast<LONG>(png_get_image_height(png, info));
  facts->origBitCount = png_get_bit_depth(png, info) * png_get_channels(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  facts->SetEncoding(interlaced ? u"PNG Deflate Interlaced" : u"PNG Deflate");
}

// A non-interlaced image's data inflated at once, restored a row at a time.
class InflatedRows {
 public:
  // False when the data is to be left to the library: the stream's size is
  // unknown, the data is damaged, or the buffers cannot be had.
  bool Inflate(PngDecoder* d, const RawRowLayout& layout, int height) {
    std::uint32_t firstLength = 0;
    if (!PngFirstImageChunk(*d, &firstLength)) return false;
    stride_ = layout.RowBytes() + 1;
    unit_ = layout.FilterUnit();
    if (stride_ > kMostWholeImageBytes / static_cast<std::size_t>(height)) return false;
    const std::size_t size = stride_ * static_cast<std::size_t>(height);
    GatheredData compressed;
    if (!GatherImageData(d->stream, firstLength, kMostWholeImageBytes, &compressed)) return false;
    // Deflate makes at most 258 bytes of 2 bits: less data cannot fill the
    // image, and a small damaged file asks for no big buffer.
    if (size / kMostInflation > compressed.size) return false;
    data_ = MemBlock(size + 1);  // the byte the unfilter may read past the last row
    return data_.get() && InflateImageData(compressed.bytes.get(), compressed.size, data_.get(), size);
  }

  // Row y unfiltered, after every row above it; null for an unknown filter.
  const BYTE* Row(int y) {
    BYTE* const row = data_.get() + stride_ * static_cast<std::size_t>(y);
    const BYTE* prior = y > 0 ? row - stride_ + 1 : nullptr;
    return UnfilterRow(row[0], row + 1, prior, stride_ - 1, unit_) ? row + 1 : nullptr;
  }

 private:
  MemBlock data_;
  std::size_t stride_ = 0;
  int unit_ = 1;
};

ImgError MapError(const PngDecoder& d) {
  if (d.outOfMemory) return IMGERR_NO_MEMORY;
  return d.ended ? IMGERR_READ_FAILED : IMGERR_CORRUPT;
}

}  // namespace

int PngCodec::ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) {
  PngDecoder d;
  const bool ok = PngOpen(&d, source);
  if (ok) FillFacts(d.png, d.info, info);
  PngClose(&d);
  return ok ? 1 : 0;
}

ImgError PngCodec::Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) {
  BeginDecode(source, into, opts, false, false);
  Discard();
  PngDecoder d;
  ImgError result = Decode(&d);
  PngClose(&d);
  return EndDecode(result);
}

ImgError PngCodec::Decode(PngDecoder* d) {
  if (!PngOpen(d, stream)) return MapError(*d);
  FillFacts(d->png, d->info, target);
  const PngPlan plan = MakePlan(d->png, d->info);
  // Taken before the library's view of the rows turns into the transformed one.
  RawRowLayout layout;
  const bool whole = GetRawRowLayout(d->png, d->info, &layout);
  int passes = 1;
  if (!PngUpdate(d, plan.transforms, &passes)) return MapError(*d);

  const int width = target->origWidth, height = target->origHeight;
  const LONG sourceBits = target->origBitCount;
  if (!AllocateForDepth(width, height, plan.bitmapBits, plan.colors, plan.colorCount)) return IMGERR_NO_MEMORY;
  target->origBitCount = sourceBits;
  ImgError result = DecodeRows(d, plan, passes, whole ? &layout : nullptr);
  if (result == IMGERR_OK && Fitting() && !FitDecoded()) result = IMGERR_NO_MEMORY;
  return result;
}

// Rows land in the bitmap when nothing is left to do to them; otherwise in a
// row buffer (an image buffer when interlaced, as each pass adds to every
// row) and are composited and placed from there. A non-interlaced image whose
// stream has a known size is inflated at once; should that fail, the stream
// goes back and the library reads it, so errors are the library's.
ImgError PngCodec::DecodeRows(PngDecoder* d, const PngPlan& plan, int passes, const RawRowLayout* layout) {
  const int width = target->origWidth, height = target->origHeight;
  RowPlacer placer;
  if (!placer.Prepare(target, width, height, plan.placed)) return IMGERR_NO_MEMORY;
  const bool inPlace = placer.Direct() && !plan.alpha;
  const std::size_t rowBytes = png_get_rowbytes(d->png, d->info);
  const std::size_t rowsHeld = passes > 1 ? static_cast<std::size_t>(height) : 1;
  MemBlock heldRows;
  if (!inPlace) {
    if (rowsHeld > 1 && rowBytes > kMostWholeImageBytes / rowsHeld) return IMGERR_NO_MEMORY;
    heldRows = MemBlock(rowBytes * rowsHeld);
    if (!heldRows.get()) return IMGERR_NO_MEMORY;
    if (rowsHeld > 1) std::fill_n(heldRows.get(), rowBytes * rowsHeld, BYTE{0});
  }
  BYTE* const held = heldRows.get();
  auto rowFor = [&](int y) { return inPlace ? placer.Row(y) : held + (rowsHeld > 1 ? rowBytes * y : 0); };
  auto place = [&](int y) {
    if (inPlace) return;
    const BYTE* row = rowFor(y);
    if (!plan.alpha) {
      std::copy_n(row, rowBytes, placer.Row(y));
    } else if (plan.placed == RowFormat::Index8) {
      CompositeGrey(row, placer.Row(y), width);
    } else {
      CompositeColour(row, placer.Row(y), width);
    }
    placer.Place(y);
  };

  if (layout && layout->ShapedBytes(plan.transforms) == rowBytes) {
    const INT start = stream->Tell();
    InflatedRows inflated;
    bool sound = inflated.Inflate(d, *layout, height);
    for (int y = 0; sound && y < height && !CodecAbortRequested(); ++y) {
      const BYTE* raw = inflated.Row(y);
      if (!(sound = raw != nullptr)) break;
      ShapeRawRow(*layout, plan.transforms, raw, rowFor(y));
      place(y);
      Progress(y, height);
    }
    if (sound) return IMGERR_OK;
    if (stream->Seek(start, kSeekBegin) != start) return IMGERR_READ_FAILED;
  }

  ImgError result = IMGERR_OK;
  const int total = passes * height;
  for (int step = 0; step < total && result == IMGERR_OK; ++step) {
    if (CodecAbortRequested()) break;
    const int y = step % height;
    if (!PngReadRow(d, rowFor(y))) result = MapError(*d);
    if (passes == 1) place(y);
    Progress(step, total);
  }
  for (int y = 0; passes > 1 && result == IMGERR_OK && y < height && !CodecAbortRequested(); ++y) place(y);
  return result;
}
