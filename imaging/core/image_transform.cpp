// Colour reduction, scaled and turned copies, and colour adjustment of an
// Image, through process-wide processing objects shared by all images.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "imaging/core/base/fit_rect.h"
#include "imaging/core/base/processing_abort.h"
#include "imaging/core/image.h"
#include "imaging/processing/img_color_adjust.h"
#include "imaging/processing/img_color_reducer.h"
#include "imaging/processing/img_octree.h"
#include "imaging/processing/img_scaler.h"
#include "imaging/processing/img_view_layout.h"

namespace {

// Created on first need, released with the last Image.
struct SharedProcessing {
  ImgColorReducer* diffuser = nullptr;
  ImgScaler* boxScaler = nullptr;
  ImgScaler* pointScaler = nullptr;
  // Both scalers take pointers to these tables once, when they are made, so this object has to
  // outlive them.
  ImgColorAdjust* tables = nullptr;
};
SharedProcessing shared;

constexpr ImgAdjustParams kNoAdjustment{};

bool IsNeutral(const ImgAdjustParams& p) { return ImgColorAdjust::SameParams(p, kNoAdjustment); }

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double value) { return static_cast<int>(std::round(value)); }

// A negative biHeight marks a DIB stored from the top row down; its size is the absolute value.
int HeightOf(const BITMAPINFOHEADER* header) { return header->biHeight < 0 ? -header->biHeight : header->biHeight; }

// Read from the header: loading reduces colours before the layout fields are set.
std::size_t PixelBytes(const BITMAPINFOHEADER* header) {
  // DIB rows are padded to a multiple of four bytes: 5 pixels at 16 bits take 12 bytes, not 10.
  return static_cast<std::size_t>(DibStride(header->biWidth, header->biBitCount)) * HeightOf(header);
}

// Depths below 8 bits count as 1 byte, where the plain division would give 0; 16 bits give 2 and
// 24 give 3.
int BytesPerPixel(const BITMAPINFOHEADER* header) { return header->biBitCount >= 8 ? header->biBitCount / 8 : 1; }
int Stride(const BITMAPINFOHEADER* header) { return static_cast<int>(DibStride(header->biWidth, header->biBitCount)); }

// The shared scaler of the asked kind, made on first need with the shared tables.
ImgScaler* SharedScaler(bool box) {
  // A reference to the shared slot, so the create call below fills the slot itself and later calls
  // find the scaler there.
  ImgScaler*& scaler = box ? shared.boxScaler : shared.pointScaler;
  if (scaler == nullptr) {
    // Must not be null: PrepareSharedTables has to succeed before this function is called.
    ImgColorAdjust* t = shared.tables;
    if (box) ImgCreateBoxScaler(&scaler, t->Red(), t->Green(), t->Blue());
    else ImgCreatePointScaler(&scaler, t->Red(), t->Green(), t->Blue());
  }
  return scaler;
}

// The shared tables built from adjust (null: none); false without tables.
bool PrepareSharedTables(const ImgAdjustParams* adjust) {
  if (shared.tables == nullptr) {
    shared.tables = new (std::nothrow) ImgColorAdjust(kNoAdjustment);
    if (shared.tables == nullptr) return false;
  }
  // Rebuilt on each call, also for a null adjust, because the tables may still hold the adjustment
  // of an earlier copy.
  shared.tables->Rebuild(adjust ? *adjust : kNoAdjustment, false);
  return shared.tables->HasTables();
}

// What a scaler's Prepare needs for one copy. The zoom here can differ slightly from the one asked
// for, as CopyRegions derives it again from whole pixels.
struct ScaleRegions {
  ImgScaleRegion source;
  ImgScaleRegion destination;
  double zoom;
};

// The regions that copy rect of source, turned by angle, into destination at zoom.
ScaleRegions CopyRegions(const Image& source, const Image& destination, double zoom, int angle, const RECT& rect) {
  const int ws = source.bits.header->biWidth;
  const int hs = HeightOf(source.bits.header);
  const int wd = destination.bits.header->biWidth;
  const int hd = HeightOf(destination.bits.header);
  const int turn = NormalizeAngle(angle);
  const bool swapped = turn == 90 || turn == 270;
  // The rectangle's size as it lies after the turn, so it compares directly with the destination.
  // A 100 x 50 rect turned by 90 gives rw 50 and rh 100.
  const int rw = swapped ? rect.bottom - rect.top : rect.right - rect.left;
  const int rh = swapped ? rect.right - rect.left : rect.bottom - rect.top;
  const double inverse = 1 / zoom;
  // The source pixels the destination covers, held to the rectangle because rounding can ask for
  // more. A width of 101 at zoom 0.5 makes 51 columns, which map back to 102 and are cut to 101.
  const int cw = std::min(Round(wd * inverse), rw);
  const int ch = std::min(Round(hd * inverse), rh);
  ScaleRegions r{};
  // Taken from the longer side, where rounding weighs least. In the example of 101 columns, with a
  // smaller height, it becomes 51 / 101, about 0.505, instead of 0.5.
  r.zoom = cw > ch ? static_cast<double>(wd) / cw : static_cast<double>(hd) / ch;
  const int b = BytesPerPixel(destination.bits.header);
  const int s = Stride(destination.bits.header);
  ImgScaleRegion& d = r.destination;
  // The unturned case: one source column moves b bytes, one source row moves a whole stride,
  // starting at offset 0. The turned cases below only change the steps, the counts and the start.
  d = {wd, hd, destination.bits.header->biBitCount, b, s, 0, 0, wd, hd, 0};
  int firstColumn = rect.left;
  // Rows count from the bottom, as a bottom-up DIB stores them: in a picture 100 high, a rect
  // whose bottom is 30 starts at row 70.
  int firstRow = hs - rect.bottom;
  switch (turn) {
    case 90:
      // Source columns run along destination rows, so a column step is one stride and a row step
      // goes one pixel back. The start is the last pixel of the first stored row: with 25 columns
      // of 2 bytes, offset 48.
      d.columns = hd, d.rows = wd, d.columnStep = s, d.rowStep = -b, d.baseOffset = (wd - 1) * b;
      firstColumn = rect.right - ch, firstRow = hs - rect.top - cw;
      break;
    case 180:
      // Both steps are negative, so writing starts at the last pixel of the last stored row and
      // ends at offset 0.
      d.columnStep = -b, d.rowStep = -s, d.baseOffset = (hd - 1) * s + (wd - 1) * b;
      firstColumn = rect.right - cw;
      break;
    case 270:
      d.columns = hd, d.rows = wd, d.columnStep = -s, d.rowStep = b, d.baseOffset = (hd - 1) * s;
      break;
    default:
      // Anchored at the top edge: if ch rounds to less than the rect's height, the rows left out
      // are at the bottom.
      firstRow = hs - rect.top - ch;
      break;
  }
  const double converterInverse = 1 / r.zoom;
  // The counts follow the source's orientation, since columns and rows were swapped above for
  // quarter turns. The limits keep reading inside the picture: from column 60 of 100, at most 40
  // remain.
  r.source = {ws, hs, source.bits.header->biBitCount, BytesPerPixel(source.bits.header),
              Stride(source.bits.header), firstColumn, firstRow,
              std::min(Round(d.columns * converterInverse), ws - firstColumn),
              std::min(Round(d.rows * converterInverse), hs - firstRow), 0};
  return r;
}

// The part of the picture inside rect (null: all of it).
RECT ClipToPicture(const RECT* rect, int width, int height) {
  RECT whole{0, 0, width, height};
  if (rect == nullptr) return whole;
  // A rect wholly outside collapses to an empty one: left 120 and right 150 in a width of 100 both
  // become 100. ScaleCopy then refuses the zero width.
  return {std::clamp<LONG>(rect->left, 0, width), std::clamp<LONG>(rect->top, 0, height),
          std::clamp<LONG>(rect->right, 0, width), std::clamp<LONG>(rect->bottom, 0, height)};
}

bool Aborted() { return processingAbortFlag.load() != 0; }

}  // namespace

void Image::ReleaseSharedProcessing() {
  // The scalers go before the tables they point to. Clearing the record at the end lets a later
  // operation make everything anew.
  if (shared.diffuser) shared.diffuser->Destroy();
  if (shared.boxScaler) shared.boxScaler->Destroy();
  if (shared.pointScaler) shared.pointScaler->Destroy();
  if (shared.tables) {
    shared.tables->ReleaseTables();
    delete shared.tables;
  }
  shared = {};
}

bool Image::SharedProcessingExists() {
  return shared.diffuser || shared.boxScaler || shared.pointScaler || shared.tables;
}

ImgError Image::ReduceColours(int count) {
  const BITMAPINFOHEADER* header = bits.header;
  if (header == nullptr || bits.bits == nullptr) return IMGERR_OK;
  const int bitCount = header->biBitCount;
  // The lower limit grows with the depth: at 16 bits counts up to 128 change nothing, at 24 bits
  // counts up to 192. IMGERR_OK therefore does not mean that colours were reduced.
  if (bitCount <= 8 || count <= 8 * bitCount) return IMGERR_OK;
  // An abort meant for an earlier operation must not stop this one.
  processingAbortFlag.exchange(0);
  if (count == 4096) return DiffuseTo4096();
  if (count <= 256) return MapToPalette(count);
  return IMGERR_OK;
}

// Works in place, with bits as both source and target, which is why it needs a backup of the
// pixels. If the reducer cannot be made or prepared, the picture stays as it is and the result is
// still IMGERR_OK.
ImgError Image::DiffuseTo4096() {
  if (shared.diffuser == nullptr && !ImgCreateColorReducer(IMG_REDUCER_ERROR_DIFFUSION, &shared.diffuser)) {
    return IMGERR_OK;
  }
  if (shared.diffuser == nullptr || !shared.diffuser->Prepare(bits, bits, 4096)) return IMGERR_OK;
  // A stopped reduction puts the picture back as it was.
  const std::size_t size = PixelBytes(bits.header);
  void* original = GetMemAlloc()->Alloc(size);
  if (original == nullptr) return IMGERR_NO_MEMORY;
  std::memcpy(original, bits.bits, size);
  ImgError result = IMGERR_OK;
  if (shared.diffuser->Run()) {
    if (Aborted()) {
      std::memcpy(bits.bits, original, size);
      result = IMGERR_ABORTED;
    } else {
      bits.flags |= IMGBITS_REDUCED_TO_4096;
    }
  }
  GetMemAlloc()->Free(original);
  return result;
}

// Unlike DiffuseTo4096 this writes into a second, 8-bit image, which replaces the picture only
// after a full run. A stopped run thus needs no restoring.
ImgError Image::MapToPalette(int count) {
  RGBQUAD* table = ImgCreatePalette(bits, static_cast<unsigned>(count));
  if (table == nullptr) return IMGERR_OK;
  ImgError result = IMGERR_OK;
  Image palette;
  // 256 entries are handed over whatever count is, so the table must have that full length; only
  // the mapper is told the real count.
  if (!palette.Create(bits.header->biWidth, bits.header->biHeight, 8, reinterpret_cast<const DWORD*>(table), 256)) {
    result = IMGERR_NO_MEMORY;
  } else {
    ImgColorReducerHandle mapper;
    ImgCreateColorReducer(IMG_REDUCER_PALETTE_MAPPING, mapper.Out());
    if (mapper && mapper->Prepare(bits, palette.bits, count) && mapper->Run()) {
      if (Aborted()) result = IMGERR_ABORTED;
      else TakeOver(&palette);
    }
  }
  GetMemAlloc()->Free(table);
  return result;
}

ImgError Image::ScaleToFit(Image* destination, const SIZE* box, DWORD flags) {
  if (bits.header == nullptr || bits.bits == nullptr) return IMGERR_NO_IMAGE;
  int w = bits.header->biWidth;
  int h = HeightOf(bits.header);
  RECT rect{0, 0, w, h};
  // Only a picture larger than the box is fitted, so this method never enlarges; otherwise w and h
  // stay and the zoom is 1.
  if (box && (w > box->cx || h > box->cy)) {
    SIZE fitted = *box;
    FitRect(&fitted, &rect, (flags & IMGSCALE_SQUARE_CROP) && bits.header->biBitCount > 4);
    w = fitted.cx;
    h = fitted.cy;
  }
  // Also keeps the divisions below from a zero divisor.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return IMGERR_NO_IMAGE;
  // The longer side sets the zoom: 800 x 600 fitted to 400 x 300 gives 400 / 800 = 0.5.
  const double zoom = w > h ? static_cast<double>(w) / (rect.right - rect.left)
                            : static_cast<double>(h) / (rect.bottom - rect.top);
  return ScaleCopy(destination, zoom, 0, &rect, nullptr, flags);
}

// Makes the destination first, then the tables, the scaler and the regions, and runs last.
// Failures after the first check empty the destination, so no half-made copy remains. The
// destination must be another image, since creating it would replace the pixels still to be read.
ImgError Image::ScaleCopy(Image* destination, double zoom, int angle, const RECT* rect,
                          const ImgAdjustParams* adjust, DWORD flags) {
  if (zoom >= 1.0) flags &= ~IMGSCALE_SMOOTH;
  if (angle < 0) angle = 0;
  if (bits.header == nullptr || bits.bits == nullptr || destination == this) return IMGERR_NO_IMAGE;
  const RECT r = ClipToPicture(rect, bits.header->biWidth, HeightOf(bits.header));
  // Sizes that round to nothing or beyond what a bitmap can hold have no copy.
  const double width = std::round((r.right - r.left) * zoom);
  const double height = std::round((r.bottom - r.top) * zoom);
  // Written as a negated test so that a NaN zoom fails as well. Passing it also means each side is
  // below 1e9, so the casts to LONG below cannot overflow.
  if (!(width >= 1 && height >= 1 && width * height < 1e9)) {
    destination->Empty(true);
    return IMGERR_NO_IMAGE;
  }
  // Has to agree with the swap in CopyRegions: 90 and 270 exchange the sides, 0 and 180 do not.
  const bool swapped = angle % 180 != 0;
  const int depth = (flags & IMGSCALE_TRUE_COLOR) ? 24 : 16;
  if (!destination->Create(static_cast<LONG>(swapped ? height : width), static_cast<LONG>(swapped ? width : height),
                           depth, nullptr, 0)) {
    destination->Empty(true);
    return IMGERR_NO_MEMORY;
  }
  // The order matters: SharedScaler reads the shared tables, so it is called only once they exist.
  ImgScaler* converter = PrepareSharedTables(adjust) ? SharedScaler(flags & IMGSCALE_SMOOTH) : nullptr;
  if (converter == nullptr) {
    destination->Empty(true);
    return IMGERR_NO_MEMORY;
  }
  const ScaleRegions regions = CopyRegions(*this, *destination, zoom, angle, r);
  if (!converter->Prepare(regions.source, regions.destination, regions.zoom, DibColors(bits.header))) {
    destination->Empty(true);
    return bits.header->biBitCount == 32 ? IMGERR_32BIT : IMGERR_COLOR_MODE;
  }
  const void* source = bits.bits;
  converter->Run(destination->bits.bits, &source);
  return IMGERR_OK;
}

// Changes 16-bit pictures in place and leaves other depths alone. It uses tables and a scaler of
// its own, so the shared ones keep their contents.
void Image::AdjustColours(const ImgAdjustParams& adjust) {
  if (IsNeutral(adjust) || bits.header == nullptr || bits.bits == nullptr || bits.header->biBitCount != 16) return;
  ImgColorAdjust tables(adjust);
  if (!tables.HasTables()) return;
  ImgScaler* made = nullptr;
  ImgCreatePointScaler(&made, tables.Red(), tables.Green(), tables.Blue());
  // Declared after tables and so destroyed before them, while the table pointers it was given are
  // still valid.
  ImgScalerHandle scaler(made);
  if (!scaler) return;
  const int width = bits.header->biWidth;
  const int height = HeightOf(bits.header);
  // One region serves as source and destination at zoom 1, so each pixel lands where it was read.
  // The layout fields bytesPerPixel and stride must already match the header.
  const ImgScaleRegion whole{width, height, 16, bytesPerPixel, stride, 0, 0, width, height, 0};
  if (!scaler->Prepare(whole, whole, 1.0, nullptr)) return;
  const void* source = bits.bits;
  scaler->Run(bits.bits, &source);
}
