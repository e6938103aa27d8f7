#include "companions/plugins/png/png_unfilter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

enum Filter : BYTE { kNone, kSub, kUp, kAverage, kPaeth };

BYTE PaethPredictor(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<BYTE>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

void Sub(BYTE* row, std::size_t size, int unit) {
  for (std::size_t i = unit; i < size; ++i) row[i] = static_cast<BYTE>(row[i] + row[i - unit]);
}

void Up(BYTE* row, const BYTE* prior, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
}

void Average(BYTE* row, const BYTE* prior, std::size_t size, int unit) {
  for (std::size_t i = 0; i < size; ++i) {
    const int left = i >= static_cast<std::size_t>(unit) ? row[i - unit] : 0;
    row[i] = static_cast<BYTE>(row[i] + ((left + (prior ? prior[i] : 0)) >> 1));
  }
}

void PaethScalar(BYTE* row, const BYTE* prior, std::size_t size, int unit) {
  const std::size_t first = static_cast<std::size_t>(unit) < size ? unit : size;
  for (std::size_t i = 0; i < first; ++i) row[i] = static_cast<BYTE>(row[i] + prior[i]);
  for (std::size_t i = first; i < size; ++i) {
    row[i] = static_cast<BYTE>(row[i] + PaethPredictor(row[i - unit], prior[i], prior[i - unit]));
  }
}

#if defined(__x86_64__)

// Four bytes whatever the pixel's size: a narrower load would be assembled
// on the stack and stall the chain.
__m128i LoadPixel(const BYTE* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, sizeof v);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
}

template <int kUnit>
void StorePixel(BYTE* p, __m128i lanes) {
  const std::uint32_t v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
  std::memcpy(p, &v, kUnit);
}

// Pixels of 3 or 4 bytes, one pixel per step with its channels side by side
// in 16-bit lanes: the chain from one pixel to the next is what limits the
// filter, and absolute values and blends of one instruction keep it short.
template <int kUnit>
__attribute__((target("sse4.1"))) void PaethPixelsSse41(BYTE* row, const BYTE* prior, std::size_t size) {
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  for (std::size_t i = 0; i + kUnit <= size; i += kUnit) {
    const __m128i b = LoadPixel(prior + i);
    const __m128i pa = _mm_sub_epi16(b, c), pb = _mm_sub_epi16(a, c);
    const __m128i absA = _mm_abs_epi16(pa), absB = _mm_abs_epi16(pb), absC = _mm_abs_epi16(_mm_add_epi16(pa, pb));
    const __m128i notA = _mm_cmpgt_epi16(absA, _mm_min_epi16(absB, absC));
    const __m128i bOrC = _mm_blendv_epi8(b, c, _mm_cmpgt_epi16(absB, absC));
    // Bytewise: the sum wraps as the format wants and the high bytes stay 0.
    a = _mm_add_epi8(LoadPixel(row + i), _mm_blendv_epi8(a, bOrC, notA));
    StorePixel<kUnit>(row + i, a);
    c = b;
  }
}

bool HaveSse41() {
  static const bool have = __builtin_cpu_supports("sse4.1");
  return have;
}

#endif

void Paeth(BYTE* row, const BYTE* prior, std::size_t size, int unit) {
#if defined(__x86_64__)
  if (unit == 3 && HaveSse41()) return PaethPixelsSse41<3>(row, prior, size);
  if (unit == 4 && HaveSse41()) return PaethPixelsSse41<4>(row, prior, size);
#endif
  PaethScalar(row, prior, size, unit);
}

}  // namespace

bool UnfilterRow(BYTE type, BYTE* row, const BYTE* prior, std::size_t size, int unit) {
  switch (type) {
    case kNone:
      return true;
    case kSub:
      Sub(row, size, unit);
      return true;
    // Above the first row lies a row of zeros.
    case kUp:
      if (prior) Up(row, prior, size);
      return true;
    case kAverage:
      Average(row, prior, size, unit);
      return true;
    case kPaeth:
      if (prior) {
        Paeth(row, prior, size, unit);
      } else {
        Sub(row, size, unit);
      }
      return true;
    default:
      return false;
  }
}
