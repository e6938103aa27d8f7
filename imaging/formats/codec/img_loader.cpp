/*
 * Gives codecs the shared part of a load: budget checks, allocation of the target bitmap,
 * shrinking and the final clean-up. BeginDecode must come first, because it copies the options and
 * resets the state that the Allocate operations, Progress and EndDecode read. Until EndDecode
 * reports success, target stays set, so a failed load or a destroyed codec gives up its pixels
 * unless keepPixels is set. The abort flag is one per module, so a BeginDecode in one codec clears
 * it for the others too.
 */
#include "imaging/formats/codec/img_loader.h"

#include <algorithm>
#include <cstdlib>

#include "imaging/core/base/mem_alloc.h"
#include "imaging/core/base/stretch_copy.h"

std::atomic<std::int32_t> codecAbortFlag{0};

void RaiseCodecAbort() { codecAbortFlag.exchange(1); }

namespace {

// Sizes below this in both directions count as a thumbnail request.
constexpr int kSmallTargetLimit = 160;
// Halving for lack of memory stops once both sides are below this.
constexpr int kSmallestReduced = 50;
// Shrinking a decoded picture by halves gives up at this size.
constexpr int kSmallestHalved = 320;

// Counts the colours a header has room for: none above 8 bits, and with biClrUsed 0 the full
// table, so 4 bits give 1 << 4 = 16.
int ColorTableEntries(const BITMAPINFOHEADER* header) {
  if (header->biBitCount > 8) return 0;
  return header->biClrUsed ? static_cast<int>(header->biClrUsed) : 1 << header->biBitCount;
}

}  // namespace

ImgLoader::ImgLoader()
    : options(DefaultLoadOptions()),
      stream(nullptr),
      target(nullptr),
      minWidth(0),
      minHeight(0),
      keepPixels(0),
      smallTarget(0) {}

// A call made in a destructor cannot reach an override, so whatever a derived Discard adds has to
// be done in the derived destructor.
ImgLoader::~ImgLoader() { ImgLoader::Discard(); }

ImgError ImgLoader::LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) {
  if (index != 0) return IMGERR_NEWER_VERSION;
  return Load(source, into, opts);
}

ImgError ImgLoader::Save(ImgStream*, ImgBits*, ImgLoadOptions*, int) { return IMGERR_SAVE_UNSUPPORTED; }

void ImgLoader::Discard() {
  if (target && !keepPixels) target->ReleasePixels();
}

void ImgLoader::Release() { delete this; }

// Longer side is compared with longer and shorter with shorter, so the orientation of the box does
// not matter, and the larger ratio wins so that both sides are covered. For 1000 x 800 and a 100 x
// 100 box, a is 0.1 and b is 0.125, which gives 125 x 100.
FittedSize ImgLoader::FitSize(int width, int height, int requestedWidth, int requestedHeight) {
  if (width <= 0 || height <= 0) return {width, height};
  float a = static_cast<float>(std::max(requestedWidth, requestedHeight)) / static_cast<float>(std::max(width, height));
  float b = static_cast<float>(std::min(requestedWidth, requestedHeight)) / static_cast<float>(std::min(width, height));
  float s = std::max(a, b);
  if (s < 0.8f) {
    return {static_cast<int>(static_cast<float>(width) * s + 0.5f), static_cast<int>(static_cast<float>(height) * s + 0.5f)};
  }
  return {width, height};
}

void ImgLoader::BeginDecode(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, bool keepReserved,
                            bool keep) {
  if (opts) {
    // Clears the field in the caller's own record, not just in the copy.
    if (!keepReserved) opts->reserved1 = 0;
    options = *opts;
    options.size = sizeof(ImgLoadOptions);
  } else {
    options = DefaultLoadOptions();
  }
  stream = source;
  target = into;
  keepPixels = keep ? 1 : 0;
  minWidth = minHeight = 0;
  overBudget_ = false;
  // An abort raised before this point is forgotten; one raised later ends this load.
  codecAbortFlag.exchange(0);

  smallTarget = 0;
  // The signs are removed before any fitting, since Fitting needs a width above 0. With
  // IMGOPT_LARGE_THUMB, -100 x -100 ends up as 200 x 200 with smallTarget 1.
  if (options.width < 0 && options.height < 0) {
    options.width = -options.width;
    options.height = -options.height;
    smallTarget = 1;
  } else if (options.width >= 1 && options.width <= kSmallTargetLimit && options.height <= kSmallTargetLimit) {
    smallTarget = 1;
  }
  if (smallTarget && (options.flags & IMGOPT_LARGE_THUMB)) {
    options.width *= 2;
    options.height *= 2;
  }
}

bool ImgLoader::WithinPixelBudget(int width, int height) {
  const DWORD limit = options.maxPixels == 0 ? kDefaultMaxPixels : options.maxPixels;
  // Widening to 64 bits before abs keeps the most negative int valid and the product free of
  // overflow. Exactly 16384 x 16384 still passes the default limit.
  const auto pixels = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(width))) *
                      static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(height)));
  if (limit == kNoPixelLimit || pixels <= limit) return true;
  overBudget_ = true;
  return false;
}

bool ImgLoader::AllocateTarget(int width, int height, int bitCount, const DWORD* colors, int colorCount) {
  if (!WithinPixelBudget(width, height)) return false;
  BITMAPINFOHEADER* header = target->header;
  // A bitmap of the same shape is reused with its old pixel contents, and only the colours are
  // replaced. Its colour table must be large enough for the copy.
  if (header && target->bitmap && header->biWidth == width && header->biHeight == std::abs(height) &&
      header->biBitCount == bitCount && ColorTableEntries(header) >= colorCount) {
    if (colors && colorCount > 0) std::copy_n(colors, colorCount, reinterpret_cast<DWORD*>(DibColors(header)));
    return true;
  }
  // The old pixels go; the facts about the source and the flags stay (a
  // reset here would lose the mark of a reduced decode on every retry).
  if (target->bitmap && !keepPixels) GetMemAlloc()->FreeDib(&target->dib);
  return GetMemAlloc()->CreateDib(&target->dib, width, height, bitCount, colors, colorCount) != 0;
}

bool ImgLoader::AllocateReduced(int width, int height, int bitCount, const DWORD* colors, int colorCount) {
  // The full size is tested before fitting or halving, so a picture over the budget is refused
  // even if its reduced form would be small.
  if (!WithinPixelBudget(width, height)) return false;
  if (bitCount < 8 || (options.flags & IMGOPT_NO_REDUCE)) {
    return AllocateTarget(width, height, bitCount, colors, colorCount);
  }
  FittedSize size{width, height};
  if (Fitting()) size = FitSize(width, height, options.width, options.height);
  auto belowMinimum = [this](int w, int h) { return minWidth && (w <= minWidth || h <= minHeight); };
  if (belowMinimum(width, height)) return false;

  // Each failed attempt halves both sides. A 400 x 300 picture is tried at 200 x 150, 100 x 75 and
  // 50 x 37, then given up at 25 x 18, where both sides are below 50.
  while (!AllocateTarget(size.width, size.height, bitCount, colors, colorCount)) {
    target->flags = IMGBITS_DECODED_SMALLER;
    size.width >>= 1;
    size.height >>= 1;
    if ((size.width < kSmallestReduced && size.height < kSmallestReduced) || size.width == 0 ||
        size.height == 0 || belowMinimum(size.width, size.height)) {
      return false;
    }
  }
  return true;
}

bool ImgLoader::AllocateForDepth(int width, int height, int sourceBitCount, const DWORD* colors, int colorCount) {
  if (!WithinPixelBudget(width, height)) return false;
  // A 32-bit source is stored with 24 bits, or with 16 when IMGOPT_TRUE_COLOR is not set;
  // origBitCount still records 32.
  int depth = std::min(sourceBitCount, 24);
  if (depth > 16 && !(options.flags & IMGOPT_TRUE_COLOR)) depth = 16;

  bool exempt = (options.flags & IMGOPT_KEEP_BILEVEL) && sourceBitCount == 1;
  bool ok;
  if ((options.flags & IMGOPT_FIT) && !exempt) {
    ok = AllocateReduced(width, height, depth, colors, colorCount);
  } else {
    ok = AllocateTarget(width, height, depth, colors, colorCount);
    if (!ok) {
      target->flags = IMGBITS_DECODED_SMALLER;
      // The full size has just failed, so the search goes on from half of it. Depths below 8 bits
      // get this one further attempt, because AllocateReduced does not halve them.
      if (!(options.flags & IMGOPT_NO_REDUCE)) ok = AllocateReduced(width / 2, height / 2, depth, colors, colorCount);
    }
  }
  target->origBitCount = sourceBitCount;
  return ok;
}

bool ImgLoader::FitDecoded() {
  if (!target || !target->bitmap || !target->header) return false;
  const int width = target->header->biWidth;
  const int height = target->header->biHeight;
  if ((options.flags & IMGOPT_KEEP_BILEVEL) && target->header->biBitCount == 1) return true;
  if (Fitting()) {
    FittedSize size = FitSize(width, height, options.width, options.height);
    if (size.width >= width && size.height >= height) return true;
    return TakeStretchedCopy(size.width, size.height);
  }
  // Without a size to fit, the picture shrinks to at least half, and further while the copy fails.
  // From 2000 x 1000 the attempts are 1000 x 500, 500 x 250 and 250 x 125.
  for (int w = width / 2, h = height / 2;; w /= 2, h /= 2) {
    if (TakeStretchedCopy(w, h)) return true;
    if (w <= kSmallestHalved && h <= kSmallestHalved) return false;
  }
}

// The target's pixels become a 24-bit copy at width x height; the facts
// about the source stay.
bool ImgLoader::TakeStretchedCopy(int width, int height) {
  SIZE size{width, height};
  BITMAPINFOHEADER* header = nullptr;
  void* bits = nullptr;
  HBITMAP bitmap = StretchCopy(target, &size, &header, &bits, 0);
  if (!bitmap) return false;
  // The copy exists before the old pixels are given up, so a failed stretch leaves the target as
  // it was. The saved record still holds the old bitmap's handles, so dib has to be replaced as
  // soon as the record is put back.
  ImgBits facts = *target;
  Discard();
  *target = facts;
  target->dib = DibDesc{header, bitmap, bits};
  return true;
}

int ImgLoader::Progress(int row, int rowCount) {
  // An abort also answers 1 and skips the callback; decoders learn of it from CodecAbortRequested
  // and EndDecode.
  if (!options.progress || CodecAbortRequested()) return 1;
  int info[3] = {row, rowCount, target ? target->origWidth : 0};
  return options.progress(1, info, 0, options.userData);
}

ImgError ImgLoader::EndDecode(ImgError result) {
  // An abort overrides even a finished load, whose pixels are then discarded.
  if (CodecAbortRequested()) {
    result = IMGERR_ABORTED;
  } else if (overBudget_ && result != IMGERR_OK) {
    result = IMGERR_TOO_LARGE;
  }
  // Forgetting the target first makes Discard do nothing, which leaves the finished pixels with
  // the caller.
  if (result == 0) target = nullptr;
  Discard();
  return result;
}
