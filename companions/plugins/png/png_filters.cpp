#include "companions/plugins/png/png_filters.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The vector helpers are inlined into the row loop, where their registers stay.
BYTE Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<BYTE>(a);
  return static_cast<BYTE>(pb <= pc ? b : c);
}

// The byte's cost as a signed difference: |x| for x < 128, 256 - x above.
std::uint64_t Cost(BYTE v) { return v < 128 ? v : 256 - v; }

[[gnu::always_inline]] inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The Paeth predictor of eight 16-bit lanes.
[[gnu::always_inline]] inline __m128i Paeth16(__m128i a, __m128i b, __m128i c) {
  const __m128i pa = Abs16(_mm_sub_epi16(b, c));
  const __m128i pb = Abs16(_mm_sub_epi16(a, c));
  const __m128i pc = Abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i useC = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(useC, b), _mm_and_si128(useC, c));
  return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

[[gnu::always_inline]] inline __m128i PaethBytes(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
  const __m128i high = Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
  return _mm_packus_epi16(low, high);
}

// floor((a + b) / 2): the rounding-up average less the carried-off bit.
[[gnu::always_inline]] inline __m128i Average(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

[[gnu::always_inline]] inline __m128i Costs(__m128i v) {
  const __m128i magnitude = _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
  return _mm_sad_epu8(magnitude, _mm_setzero_si128());
}

std::uint64_t Total(__m128i sums) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

__m128i Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

}  // namespace

RowFilter::RowFilter(std::size_t bytes, int unit, bool adaptive, BYTE* scratch)
    : bytes_(bytes), unit_(unit), adaptive_(adaptive), scratch_(scratch) {}

void RowFilter::Filter(const BYTE* row, const BYTE* previous, BYTE* out) const {
  if (!adaptive_) {
    out[0] = kFilterNone;
    std::memcpy(out + 1, row, bytes_);
    return;
  }
  BYTE* sub = scratch_ + bytes_ * kFilterSub;
  BYTE* up = scratch_ + bytes_ * kFilterUp;
  BYTE* avg = scratch_ + bytes_ * kFilterAverage;
  BYTE* paeth = scratch_ + bytes_ * kFilterPaeth;
  std::uint64_t cost[kFilterCount] = {};

  // The first pixel has no left neighbour (a = c = 0).
  const std::size_t lead = static_cast<std::size_t>(unit_) < bytes_ ? static_cast<std::size_t>(unit_) : bytes_;
  for (std::size_t i = 0; i < lead; ++i) {
    const int b = previous ? previous[i] : 0;
    sub[i] = row[i];
    up[i] = static_cast<BYTE>(row[i] - b);
    avg[i] = static_cast<BYTE>(row[i] - (b >> 1));
    paeth[i] = static_cast<BYTE>(row[i] - b);  // Paeth(0, b, 0) is b
  }
  std::size_t i = lead;
  if (previous) {
    __m128i sums[kFilterCount] = {};
    for (; i + 16 <= bytes_; i += 16) {
      const __m128i x = Load(row + i), a = Load(row + i - unit_);
      const __m128i b = Load(previous + i), c = Load(previous + i - unit_);
      const __m128i s = _mm_sub_epi8(x, a), u = _mm_sub_epi8(x, b);
      const __m128i v = _mm_sub_epi8(x, Average(a, b)), p = _mm_sub_epi8(x, PaethBytes(a, b, c));
      Store(sub + i, s), Store(up + i, u), Store(avg + i, v), Store(paeth + i, p);
      sums[kFilterNone] = _mm_add_epi64(sums[kFilterNone], Costs(x));
      sums[kFilterSub] = _mm_add_epi64(sums[kFilterSub], Costs(s));
      sums[kFilterUp] = _mm_add_epi64(sums[kFilterUp], Costs(u));
      sums[kFilterAverage] = _mm_add_epi64(sums[kFilterAverage], Costs(v));
      sums[kFilterPaeth] = _mm_add_epi64(sums[kFilterPaeth], Costs(p));
    }
    for (int f = 0; f < kFilterCount; ++f) cost[f] = Total(sums[f]);
  }
  const std::size_t vectorEnd = i;
  for (; i < bytes_; ++i) {
    const int a = row[i - unit_], b = previous ? previous[i] : 0, c = previous ? previous[i - unit_] : 0;
    sub[i] = static_cast<BYTE>(row[i] - a);
    up[i] = static_cast<BYTE>(row[i] - b);
    avg[i] = static_cast<BYTE>(row[i] - ((a + b) >> 1));
    paeth[i] = static_cast<BYTE>(row[i] - Paeth(a, b, c));
  }
  // Costs of what the vector loop did not count: the lead and the tail.
  auto addCosts = [&](std::size_t from, std::size_t to) {
    for (std::size_t j = from; j < to; ++j) {
      cost[kFilterNone] += Cost(row[j]);
      cost[kFilterSub] += Cost(sub[j]);
      cost[kFilterUp] += Cost(up[j]);
      cost[kFilterAverage] += Cost(avg[j]);
      cost[kFilterPaeth] += Cost(paeth[j]);
    }
  };
  addCosts(0, lead);
  addCosts(vectorEnd, bytes_);

  int best = kFilterNone;
  for (int f = kFilterSub; f < kFilterCount; ++f) {
    if (cost[f] < cost[best]) best = f;
  }
  out[0] = static_cast<BYTE>(best);
  std::memcpy(out + 1, best == kFilterNone ? row : scratch_ + bytes_ * best, bytes_);
}
