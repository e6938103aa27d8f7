/*
 * Converts rows of true-colour pixels from a format given by channel masks into one of the
 * PixelBuffer layouts. ConvertPixels is the entry: it decides whether the work is worth several
 * threads and hands bands of rows to ConvertRows. That picks one path for the whole band: a plain
 * copy for equal formats, a packing loop for 32-bit to 24-bit, or GenericRow, which takes each
 * pixel apart through Channel. Source and target must not overlap, and both must stay in place
 * until ConvertPixels returns.
 */
#include "platform/display/pixels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace z::display {

// The mask 0x07E0 gives shift 5 and 6 bits. An empty mask gets shift 0, since countr_zero would
// return 32, too far to shift a 32-bit value.
Channel::Channel(DWORD m) : shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)), mask(m) {}

int BytesPerPixel(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Bgrx32: return 4;
    case PixelLayout::Bgr24: return 3;
    case PixelLayout::Rgb565:
    case PixelLayout::Rgb555: return 2;
  }
  return 4;
}

MaskedFormat FormatOf(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Bgrx32: return {32, 0xFF0000, 0x00FF00, 0x0000FF};
    case PixelLayout::Bgr24: return {24, 0xFF0000, 0x00FF00, 0x0000FF};
    case PixelLayout::Rgb565: return {16, 0xF800, 0x07E0, 0x001F};
    case PixelLayout::Rgb555: return {16, 0x7C00, 0x03E0, 0x001F};
  }
  return {};
}

namespace {

bool SameFormat(const MaskedFormat& a, const MaskedFormat& b) {
  return a.bitsPerPixel == b.bitsPerPixel && a.red == b.red && a.green == b.green && a.blue == b.blue &&
         a.msbFirst == b.msbFirst;
}

bool IsXrgb32(const MaskedFormat& f) {
  return f.bitsPerPixel == 32 && f.red == 0xFF0000 && f.green == 0xFF00 && f.blue == 0xFF && !f.msbFirst;
}

// The bytes 12 34 (hex) read as 0x1234 with msbFirst and as 0x3412 without.
DWORD LoadPixel(const BYTE* p, int bytes, bool msbFirst) {
  DWORD v = 0;
  if (msbFirst) {
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  } else {
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  }
  return v;
}

// The low byte goes first, which matches the formats of FormatOf: none of them sets msbFirst.
void StorePixel(BYTE* p, int bytes, DWORD v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// 0x00RRGGBB words into blue, green, red bytes: the capture's hot loop.
void Xrgb32ToBgr24Scalar(const BYTE* src, BYTE* dst, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
    DWORD a, b, c, d;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + 4, 4);
    std::memcpy(&c, src + 8, 4);
    std::memcpy(&d, src + 12, 4);
    // Four pixels fill three words, each topped up from the next pixel. With a = 0x00112233 and b
    // = 0x00445566, w0 is 0x66112233, stored as 33 22 11 66: all of a, then the blue of b. This
    // relies on a little-endian machine.
    DWORD w0 = (a & 0xFFFFFF) | (b << 24);
    DWORD w1 = ((b >> 8) & 0xFFFF) | (c << 16);
    DWORD w2 = ((c >> 16) & 0xFF) | (d << 8);
    std::memcpy(dst, &w0, 4);
    std::memcpy(dst + 4, &w1, 4);
    std::memcpy(dst + 8, &w2, 4);
  }
  for (; x < width; ++x, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
}

#if defined(__x86_64__)
// Sixteen pixels a step: each 16-byte load loses its fourth bytes in one
// shuffle, and the four 12-byte results are joined into three stores.
__attribute__((target("ssse3"))) void Xrgb32ToBgr24Ssse3(const BYTE* src, BYTE* dst, int width) {
  // The indices skip bytes 3, 7, 11 and 15. An index of -1 writes a zero, so the last four bytes
  // are clear and the shifted results can be joined with OR.
  const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 16 <= width; x += 16, src += 64, dst += 48) {
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), drop);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16)), drop);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32)), drop);
    const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 48)), drop);
    // The three stores hold 12 bytes of a with 4 of b, 8 of b with 8 of c, and 4 of c with 12 of
    // d.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  // The pointers have already moved on, so the scalar loop takes just the 0 to 15 pixels left
  // over.
  Xrgb32ToBgr24Scalar(src, dst, width - x);
}
#endif

void Xrgb32ToBgr24(const BYTE* src, BYTE* dst, int width) {
#if defined(__x86_64__)
  // The processor is asked once. The SSSE3 version may run only after this test, because its
  // instructions fault on a processor without them.
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) return Xrgb32ToBgr24Ssse3(src, dst, width);
#endif
  Xrgb32ToBgr24Scalar(src, dst, width);
}

void GenericRow(const BYTE* src, const MaskedFormat& from, BYTE* dst, const MaskedFormat& to, int width) {
  const Channel r(from.red), g(from.green), b(from.blue);
  const Channel tr(to.red), tg(to.green), tb(to.blue);
  const int inBytes = from.bitsPerPixel / 8, outBytes = to.bitsPerPixel / 8;
  for (int x = 0; x < width; ++x, src += inBytes, dst += outBytes) {
    DWORD p = LoadPixel(src, inBytes, from.msbFirst);
    // Each channel passes through 8 bits. Full red in Rgb565, 0xF800, is 31 in its channel, widens
    // to 248 | 7 = 255 and lands in Bgrx32 as 0xFF0000.
    StorePixel(dst, outBytes, tr.From8(r.To8(p)) | tg.From8(g.To8(p)) | tb.From8(b.To8(p)));
  }
}

}  // namespace

namespace {

void ConvertRows(const BYTE* src, std::ptrdiff_t srcStride, const MaskedFormat& from, const PixelBuffer& to,
                 int firstRow, int endRow) {
  const MaskedFormat target = FormatOf(to.layout);
  const std::size_t rowBytes = static_cast<std::size_t>(to.width) * BytesPerPixel(to.layout);
  const bool same = SameFormat(from, target), packed = IsXrgb32(from) && to.layout == PixelLayout::Bgr24;
  for (int y = firstRow; y < endRow; ++y) {
    // The stride is signed: a negative one walks a bottom-up picture, with src at its top row.
    const BYTE* in = src + y * srcStride;
    BYTE* out = to.bits + y * to.stride;
    if (same) {
      std::memcpy(out, in, rowBytes);
    } else if (packed) {
      Xrgb32ToBgr24(in, out, to.width);
    } else {
      GenericRow(in, from, out, target, to.width);
    }
  }
}

// A whole screen is more than one core can move at memory speed: large
// conversions run in bands on a few threads.
constexpr long long kPixelsPerBand = 1 << 19;
constexpr unsigned kMaxBands = 4;

}  // namespace

void ConvertPixels(const BYTE* src, std::ptrdiff_t srcStride, const MaskedFormat& from, const PixelBuffer& to) {
  const long long pixels = static_cast<long long>(to.width) * to.height;
  // A screen read converts each small band as it arrives: those never ask
  // how many cores there are (a file read each time).
  if (pixels < 2 * kPixelsPerBand || to.height < 2) return ConvertRows(src, srcStride, from, to, 0, to.height);
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  // With 8 cores, 1920 x 1080 is 2073600 pixels, or 3 whole bands of 524288, so three bands of 360
  // rows run.
  const int bands = static_cast<int>(std::min<long long>({pixels / kPixelsPerBand, kMaxBands, cores, to.height}));
  if (bands <= 1) return ConvertRows(src, srcStride, from, to, 0, to.height);
  // Rounding up leaves no row over. Later bands may be short or empty: 5 rows in 4 bands give 2,
  // 2, 1 and none.
  const int rowsPerBand = (to.height + bands - 1) / bands;
  std::vector<std::thread> helpers;
  for (int b = 1; b < bands; ++b) {
    const int first = b * rowsPerBand, end = std::min(to.height, first + rowsPerBand);
    try {
      // The thread gets references to from and to rather than copies, which holds because the
      // helpers are joined before this function returns.
      helpers.emplace_back(ConvertRows, src, srcStride, std::cref(from), std::cref(to), first, end);
    } catch (...) {
      ConvertRows(src, srcStride, from, to, first, end);  // no thread to be had: do it here
    }
  }
  // The calling thread converts the first band itself, so one helper fewer is needed.
  ConvertRows(src, srcStride, from, to, 0, std::min(to.height, rowsPerBand));
  for (std::thread& t : helpers) t.join();
}

}  // namespace z::display
