/*
 * Turns a raw row into a filter-type byte followed by the filtered bytes. In adaptive mode Filter
 * prices five filters over the whole row, taking each result byte as a signed magnitude, and then
 * runs only the cheapest again to write the output. Each filter has a vector and a scalar form,
 * which must agree byte for byte because both contribute to one row's cost and output. A zeroed
 * scratch row stands in for the missing row above the first.
 */
#include "companions/plugins/png/png_filters.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The vector helpers are inlined into the row loops, where their registers stay.
BYTE Paeth(int a, int b, int c) {
  // The distances from a + b - c to a, b and c, simplified. For a=10, b=20, c=12 the estimate is
  // 18 and the distances are 8, 2 and 6, so b is predicted. Ties prefer a, then b, and a decoder
  // must break them alike.
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<BYTE>(a);
  return static_cast<BYTE>(pb <= pc ? b : c);
}

[[gnu::always_inline]] inline __m128i Abs16(__m128i v) {
  // Lanes here stay within -510 to 510, so negating one cannot overflow.
  return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v));
}

// The Paeth predictor of eight 16-bit lanes.
[[gnu::always_inline]] inline __m128i Paeth16(__m128i a, __m128i b, __m128i c) {
  const __m128i pa = Abs16(_mm_sub_epi16(b, c));
  const __m128i pb = Abs16(_mm_sub_epi16(a, c));
  const __m128i pc = Abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));
  // Strict comparisons keep the scalar tie order: a loses only to a strictly smaller distance, and
  // b only to a strictly smaller pc.
  const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  const __m128i useC = _mm_cmpgt_epi16(pb, pc);
  const __m128i bOrC = _mm_or_si128(_mm_andnot_si128(useC, b), _mm_and_si128(useC, c));
  return _mm_or_si128(_mm_andnot_si128(notA, a), _mm_and_si128(notA, bOrC));
}

[[gnu::always_inline]] inline __m128i PaethBytes(__m128i a, __m128i b, __m128i c) {
  // Differences of bytes need more than 8 bits, so both halves are widened. Packing back loses
  // nothing, as each lane is one of the input bytes.
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
  const __m128i high = Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
  return _mm_packus_epi16(low, high);
}

// floor((a + b) / 2): the rounding-up average less the carried-off bit.
[[gnu::always_inline]] inline __m128i Average(__m128i a, __m128i b) {
  // The inputs' lowest bits differ exactly when the sum is odd, which is when the average was
  // rounded up: 3 and 4 average to 4, less 1 gives 3.
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

// Bytes x of a row with left neighbour a, the byte above b and its left c.
template <PngFilter F>
[[gnu::always_inline]] inline __m128i Filtered(__m128i x, __m128i a, __m128i b, __m128i c) {
  if constexpr (F == kFilterNone) return x;
  if constexpr (F == kFilterSub) return _mm_sub_epi8(x, a);
  if constexpr (F == kFilterUp) return _mm_sub_epi8(x, b);
  if constexpr (F == kFilterAverage) return _mm_sub_epi8(x, Average(a, b));
  if constexpr (F == kFilterPaeth) return _mm_sub_epi8(x, PaethBytes(a, b, c));
}

template <PngFilter F>
BYTE Filtered(int x, int a, int b, int c) {
  if constexpr (F == kFilterNone) return static_cast<BYTE>(x);
  if constexpr (F == kFilterSub) return static_cast<BYTE>(x - a);
  if constexpr (F == kFilterUp) return static_cast<BYTE>(x - b);
  if constexpr (F == kFilterAverage) return static_cast<BYTE>(x - ((a + b) >> 1));
  if constexpr (F == kFilterPaeth) return static_cast<BYTE>(x - Paeth(a, b, c));
}

// The byte's cost as a signed difference: |x| for x < 128, 256 - x above.
std::uint64_t Cost(BYTE v) { return v < 128 ? v : 256u - v; }

[[gnu::always_inline]] inline __m128i Costs(__m128i v) {
  // Negation wraps, so the unsigned minimum is the magnitude: 250 becomes 6. The sum against zero
  // then leaves one total in each 64-bit half.
  const __m128i magnitude = _mm_min_epu8(v, _mm_sub_epi8(_mm_setzero_si128(), v));
  return _mm_sad_epu8(magnitude, _mm_setzero_si128());
}

std::uint64_t Total(__m128i sums) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

__m128i Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One row walked in three parts: the first pixel (no left neighbour), whole
// 16-byte groups, and the rest.
struct RowParts {
  std::size_t lead;
  std::size_t vectorEnd;
};

RowParts Split(std::size_t bytes, int unit) {
  // A row no longer than one pixel is all lead, leaving the other parts empty. With 100 bytes and
  // a unit of 3, lead is 3, vectorEnd is 99 and one byte remains.
  const std::size_t lead = static_cast<std::size_t>(unit) < bytes ? static_cast<std::size_t>(unit) : bytes;
  return {lead, lead + (bytes - lead) / 16 * 16};
}

template <PngFilter F>
void ScalarCosts(const BYTE* row, const BYTE* up, int unit, std::size_t from, std::size_t to, std::uint64_t& cost) {
  for (std::size_t i = from; i < to; ++i) {
    // The first pixel's missing left neighbours count as zero, so this loop serves both the lead
    // and the tail.
    const int a = i >= static_cast<std::size_t>(unit) ? row[i - unit] : 0;
    const int c = i >= static_cast<std::size_t>(unit) ? up[i - unit] : 0;
    cost += Cost(Filtered<F>(row[i], a, up[i], c));
  }
}

template <PngFilter F>
void Apply(const BYTE* row, const BYTE* up, int unit, const RowParts& parts, std::size_t bytes, BYTE* out) {
  for (std::size_t i = 0; i < parts.lead; ++i) out[i] = Filtered<F>(row[i], 0, up[i], 0);
  for (std::size_t i = parts.lead; i < parts.vectorEnd; i += 16) {
    // Neighbours come from the raw rows, not from out, so sixteen bytes can be filtered
    // independently; out must not overlap row. Loading at i - unit stays inside the row because
    // this loop runs only when lead equals unit.
    const __m128i v = Filtered<F>(Load(row + i), Load(row + i - unit), Load(up + i), Load(up + i - unit));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
  for (std::size_t i = parts.vectorEnd; i < bytes; ++i) {
    out[i] = Filtered<F>(row[i], row[i - unit], up[i], up[i - unit]);
  }
}

}  // namespace

RowFilter::RowFilter(std::size_t bytes, int unit, bool adaptive, BYTE* scratch)
    : bytes_(bytes), unit_(unit), adaptive_(adaptive), scratch_(scratch) {
  // The caller owns scratch, which must hold at least bytes_ bytes and outlive the filter. Zeroing
  // it once is enough, since Filter only reads it.
  std::memset(scratch_, 0, bytes_);
}

// First the five costs in one pass, then the cheapest filter written out.
void RowFilter::Filter(const BYTE* row, const BYTE* previous, BYTE* out) const {
  // Even an unfiltered row carries its type byte, so out needs bytes_ + 1 bytes in either mode.
  if (!adaptive_) {
    out[0] = kFilterNone;
    std::memcpy(out + 1, row, bytes_);
    return;
  }
  const BYTE* up = previous ? previous : scratch_;  // the row above the first is zeros
  const RowParts parts = Split(bytes_, unit_);
  __m128i sums[kFilterCount] = {};
  for (std::size_t i = parts.lead; i < parts.vectorEnd; i += 16) {
    const __m128i x = Load(row + i), a = Load(row + i - unit_), b = Load(up + i), c = Load(up + i - unit_);
    sums[kFilterNone] = _mm_add_epi64(sums[kFilterNone], Costs(x));
    sums[kFilterSub] = _mm_add_epi64(sums[kFilterSub], Costs(Filtered<kFilterSub>(x, a, b, c)));
    sums[kFilterUp] = _mm_add_epi64(sums[kFilterUp], Costs(Filtered<kFilterUp>(x, a, b, c)));
    sums[kFilterAverage] = _mm_add_epi64(sums[kFilterAverage], Costs(Filtered<kFilterAverage>(x, a, b, c)));
    sums[kFilterPaeth] = _mm_add_epi64(sums[kFilterPaeth], Costs(Filtered<kFilterPaeth>(x, a, b, c)));
  }
  std::uint64_t cost[kFilterCount];
  for (int f = 0; f < kFilterCount; ++f) cost[f] = Total(sums[f]);
  auto scalar = [&](std::size_t from, std::size_t to) {
    ScalarCosts<kFilterNone>(row, up, unit_, from, to, cost[kFilterNone]);
    ScalarCosts<kFilterSub>(row, up, unit_, from, to, cost[kFilterSub]);
    ScalarCosts<kFilterUp>(row, up, unit_, from, to, cost[kFilterUp]);
    ScalarCosts<kFilterAverage>(row, up, unit_, from, to, cost[kFilterAverage]);
    ScalarCosts<kFilterPaeth>(row, up, unit_, from, to, cost[kFilterPaeth]);
  };
  // The lead and tail are added to the vector totals, so each byte is priced exactly once per
  // filter.
  scalar(0, parts.lead);
  scalar(parts.vectorEnd, bytes_);

  int best = kFilterNone;
  for (int f = kFilterSub; f < kFilterCount; ++f) {
    // On a tie the earlier filter stays: an all-zero row under an all-zero row costs 0 with every
    // filter and is stored with kFilterNone.
    if (cost[f] < cost[best]) best = f;
  }
  out[0] = static_cast<BYTE>(best);
  BYTE* filtered = out + 1;
  switch (best) {
    case kFilterNone: std::memcpy(filtered, row, bytes_); break;
    case kFilterSub: Apply<kFilterSub>(row, up, unit_, parts, bytes_, filtered); break;
    case kFilterUp: Apply<kFilterUp>(row, up, unit_, parts, bytes_, filtered); break;
    case kFilterAverage: Apply<kFilterAverage>(row, up, unit_, parts, bytes_, filtered); break;
    default: Apply<kFilterPaeth>(row, up, unit_, parts, bytes_, filtered); break;
  }
}
