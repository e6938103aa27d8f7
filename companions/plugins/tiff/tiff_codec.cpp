/*
 * Decodes one TIFF page into the target bitmap through libtiff. LoadFrame opens the file; Decode
 * selects the page, records its facts, checks its size and picks one of two routes. DecodePlain
 * reads scanline by scanline where PlainLayout accepts the page, while DecodeRgba lets libtiff
 * convert the whole page to 32-bit pixels, which Place blends over white. Both routes hand rows to
 * a RowPlacer and finish with FitDecoded when fitting is on. ReadInfo stops once the facts are
 * known.
 */
#include "companions/plugins/tiff/tiff_codec.h"

#include <cstdint>

#include "companions/plugins/common/row_placer.h"
#include "imaging/core/base/mem_alloc.h"

namespace {

// A page may be read whole as 32-bit colour; larger ones are refused before
// anything is allocated.
constexpr std::int64_t kMostPageBytes = std::int64_t{256} << 20;

struct PageFacts {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitCount = 0;
  const char16_t* encoding = u"TIFF";
};

const char16_t* EncodingOf(int compression) {
  switch (compression) {
    case COMPRESSION_NONE: return u"TIFF Uncompressed";
    case COMPRESSION_LZW: return u"TIFF LZW";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return u"TIFF Deflate";
    case COMPRESSION_PACKBITS: return u"TIFF PackBits";
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG: return u"TIFF JPEG";
    case COMPRESSION_CCITTRLE:
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4: return u"TIFF CCITT";
    default: return u"TIFF";
  }
}

bool ReadPageFacts(TIFF* tiff, PageFacts* facts) {
  // libtiff stores through untyped variadic pointers, so these must be exactly 16 bits wide, and
  // the width and height in PageFacts 32.
  std::uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &facts->width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &facts->height)) {
    return false;
  }
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  // Counts the whole pixel: three samples of 8 bits make 24.
  facts->bitCount = bits * samples;
  facts->encoding = EncodingOf(compression);
  // The upper limits let later code cast both sizes to signed 32-bit values without loss.
  return facts->width > 0 && facts->height > 0 && facts->width <= 0x7FFFFFFF && facts->height <= 0x7FFFFFFF;
}

void FillFacts(const PageFacts& page, int pages, ImgBits* facts) {
  facts->origWidth = static_cast<LONG>(page.width);
  facts->origHeight = static_cast<LONG>(page.height);
  facts->origBitCount = page.bitCount;
  facts->frameCount = pages;
  facts->SetEncoding(page.encoding);
}

// libtiff hands out colour premultiplied by alpha; over white it gains
// what the alpha leaves uncovered.
BYTE PremultipliedOverWhite(std::uint32_t value, std::uint32_t alpha) {
  // Adding 255 first keeps the unsigned sum from going below zero. A value of 100 at alpha 128
  // gives 100 + 255 - 128 = 227; a value above its alpha would pass 255 and is clamped.
  const std::uint32_t sum = value + 255 - alpha;
  return static_cast<BYTE>(sum > 255 ? 255 : sum);
}

// Tells a source that ran out of data from one whose content libtiff rejected.
ImgError Failure(const TiffFile& file) { return file.Ended() ? IMGERR_READ_FAILED : IMGERR_CORRUPT; }

}  // namespace

int TiffCodec::ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions*) {
  TiffFile file;
  PageFacts page;
  // Opening leaves the first page current, so the facts describe that page while the count covers
  // the file.
  if (!file.Open(source, "r") || !ReadPageFacts(file.Get(), &page)) return 0;
  FillFacts(page, TIFFNumberOfDirectories(file.Get()), info);
  return 1;
}

ImgError TiffCodec::Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) {
  return LoadFrame(source, into, opts, 0);
}

// Pages are independent: each is found from the file's start.
ImgError TiffCodec::LoadFrame(ImgStream* source, ImgBits* into, ImgLoadOptions* opts, int index) {
  BeginDecode(source, into, opts, false, false);
  TiffFile file;
  return EndDecode(file.Open(stream, "r") ? Decode(file, index) : Failure(file));
}

ImgError TiffCodec::Decode(TiffFile& file, int index) {
  TIFF* tiff = file.Get();
  const int pages = TIFFNumberOfDirectories(tiff);
  if (index < 0 || index >= pages) return IMGERR_BAD_FRAME;
  // Page 0 is already current after opening and needs no seek.
  if (index > 0 && !TIFFSetDirectory(tiff, static_cast<tdir_t>(index))) return Failure(file);
  PageFacts page;
  if (!ReadPageFacts(tiff, &page)) return IMGERR_CORRUPT;
  // Done before the size test, so the target carries the page's facts even when the page is then
  // refused.
  FillFacts(page, pages, target);
  // Four bytes per pixel against 256 MiB: 8192 by 8192 is exactly the limit and still passes, one
  // more row does not.
  if (std::int64_t{page.width} * page.height * 4 > kMostPageBytes) return IMGERR_NO_MEMORY;
  const int width = static_cast<int>(page.width), height = static_cast<int>(page.height);
  TiffPlain plain;
  return PlainLayout(tiff, &plain) ? DecodePlain(file, plain, width, height) : DecodeRgba(file, width, height);
}

ImgError TiffCodec::DecodeRgba(TiffFile& file, int width, int height) {
  TIFF* tiff = file.Get();
  char why[1024] = {};
  if (!TIFFRGBAImageOK(tiff, why)) return IMGERR_COLOR_MODE;
  const std::int64_t bytes = std::int64_t{width} * height * 4;
  auto* abgr = static_cast<std::uint32_t*>(GetMemAlloc()->Alloc(static_cast<std::size_t>(bytes)));
  if (!abgr) return IMGERR_NO_MEMORY;
  // From here failures are carried in result rather than returned, so that the buffer is freed on
  // each path.
  ImgError result = IMGERR_OK;
  // The top-left orientation makes row 0 the top one, as Place expects. The final 1 stops at the
  // first error, so a damaged page fails instead of coming out partly filled.
  if (!TIFFReadRGBAImageOriented(tiff, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), abgr,
                                 ORIENTATION_TOPLEFT, 1)) {
    result = Failure(file);
  }
  if (result == IMGERR_OK) result = Place(abgr, width, height);
  GetMemAlloc()->Free(abgr);
  return result;
}

ImgError TiffCodec::DecodePlain(TiffFile& file, const TiffPlain& plain, int width, int height) {
  TIFF* tiff = file.Get();
  // Saved and put back around AllocateForDepth, so that origBitCount keeps the file's depth from
  // FillFacts rather than the bitmap's.
  const LONG storedBits = target->origBitCount;
  if (!AllocateForDepth(width, height, plain.bitmapBits, plain.colors, plain.colorCount)) return IMGERR_NO_MEMORY;
  target->origBitCount = storedBits;
  RowPlacer placer;
  if (!placer.Prepare(target, width, height, plain.format)) return IMGERR_NO_MEMORY;
  const tmsize_t rowBytes = TIFFScanlineSize(tiff);
  const int pixelBytes = plain.format == RowFormat::Index8 ? 1 : 3;
  // PlainRow is asked for width pixels from this buffer, so a shorter scanline is refused: 100
  // pixels need 100 bytes as indices and 300 as colour.
  if (rowBytes < static_cast<tmsize_t>(width) * pixelBytes) return IMGERR_CORRUPT;
  BYTE* stored = static_cast<BYTE*>(GetMemAlloc()->Alloc(static_cast<std::size_t>(rowBytes)));
  if (!stored) return IMGERR_NO_MEMORY;
  ImgError result = IMGERR_OK;
  // An abort request ends the loop but leaves result at IMGERR_OK, so the rows placed so far are
  // kept and fitted.
  for (int y = 0; y < height && result == IMGERR_OK && !CodecAbortRequested(); ++y) {
    // Rows the placer does not want are read all the same, because compressed data has to be
    // decoded in sequence; only their conversion is skipped.
    if (TIFFReadScanline(tiff, stored, static_cast<std::uint32_t>(y), 0) != 1) {
      result = Failure(file);
      break;
    }
    if (!placer.Wanted(y)) continue;
    PlainRow(plain, stored, width, placer.Row(y));
    placer.Place(y);
    Progress(y, height);
  }
  GetMemAlloc()->Free(stored);
  // Fitting waits for the whole loop and is skipped after a failed read.
  if (result == IMGERR_OK && Fitting() && !FitDecoded()) result = IMGERR_NO_MEMORY;
  return result;
}

ImgError TiffCodec::Place(const std::uint32_t* abgr, int width, int height) {
  // As in DecodePlain, the file's depth has to outlast the allocation of a 24-bit bitmap.
  const LONG storedBits = target->origBitCount;
  if (!AllocateForDepth(width, height, 24, nullptr, 0)) return IMGERR_NO_MEMORY;
  target->origBitCount = storedBits;
  RowPlacer placer;
  if (!placer.Prepare(target, width, height, RowFormat::Bgr24)) return IMGERR_NO_MEMORY;
  for (int y = 0; y < height && !CodecAbortRequested(); ++y) {
    // The whole page is in memory already, so an unwanted row costs nothing here.
    if (!placer.Wanted(y)) continue;
    const std::uint32_t* in = abgr + static_cast<std::size_t>(y) * width;
    BYTE* out = placer.Row(y);
    for (int x = 0; x < width; ++x, out += 3) {
      const std::uint32_t p = in[x];
      const std::uint32_t a = TIFFGetA(p);
      out[0] = PremultipliedOverWhite(TIFFGetB(p), a);
      out[1] = PremultipliedOverWhite(TIFFGetG(p), a);
      out[2] = PremultipliedOverWhite(TIFFGetR(p), a);
    }
    placer.Place(y);
    Progress(y, height);
  }
  // Also reached after an abort, with whatever rows were placed by then.
  if (Fitting() && !FitDecoded()) return IMGERR_NO_MEMORY;
  return IMGERR_OK;
}
