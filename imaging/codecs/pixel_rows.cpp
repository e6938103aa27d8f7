#include "imaging/codecs/pixel_rows.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void PackRow565Scalar(const BYTE* in, int inBytes, WORD* out, int count) {
  for (int i = 0; i < count; ++i, in += inBytes) out[i] = Pack565(in);
}

void DropFourthBytesScalar(const BYTE* in, BYTE* out, int count) {
  // Word stores for all but the last pixel, whose fourth byte would fall beyond the row.
  for (int i = 0; i + 1 < count; ++i, in += 4, out += 3) std::memcpy(out, in, 4);
  if (count > 0) std::memcpy(out, in, 3);
}

#if defined(__x86_64__)

// Byte shuffles are what make 3-byte pixels cheap; every x86-64 of the last
// fifteen years has them, and the others take the scalar loops.
bool HaveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}

// Four 32-bit lanes of blue, green, red to 5-6-5 in the low half of each lane.
__attribute__((target("ssse3"))) inline __m128i Pack565Lanes(__m128i v) {
  __m128i r = _mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xF800));
  __m128i g = _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x07E0));
  __m128i b = _mm_and_si128(_mm_srli_epi32(v, 3), _mm_set1_epi32(0x001F));
  return _mm_or_si128(_mm_or_si128(r, g), b);
}

__attribute__((target("ssse3"))) void PackRow565Ssse3(const BYTE* in, int inBytes, WORD* out, int count) {
  const __m128i spread = inBytes == 3 ? _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1)
                                      : _mm_setr_epi8(0, 1, 2, -1, 4, 5, 6, -1, 8, 9, 10, -1, 12, 13, 14, -1);
  const __m128i lowHalves = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * inBytes));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (i + 4) * inBytes));
    a = _mm_shuffle_epi8(Pack565Lanes(_mm_shuffle_epi8(a, spread)), lowHalves);
    b = _mm_shuffle_epi8(Pack565Lanes(_mm_shuffle_epi8(b, spread)), lowHalves);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi64(a, b));
  }
  PackRow565Scalar(in + i * inBytes, inBytes, out + i, count - i);
}

__attribute__((target("ssse3"))) void DropFourthBytesSsse3(const BYTE* in, BYTE* out, int count) {
  const __m128i squeeze = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int i = 0;
  // Each store writes 16 bytes of which 12 count; stop while it stays inside the row.
  for (; i + 6 <= count; i += 4) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * i), _mm_shuffle_epi8(v, squeeze));
  }
  DropFourthBytesScalar(in + 4 * i, out + 3 * i, count - i);
}

#endif

}  // namespace

void PackRow565(const BYTE* in, int inBytes, WORD* out, int count) {
#if defined(__x86_64__)
  if (HaveSsse3()) return PackRow565Ssse3(in, inBytes, out, count);
#endif
  PackRow565Scalar(in, inBytes, out, count);
}

void DropFourthBytes(const BYTE* in, BYTE* out, int count) {
#if defined(__x86_64__)
  if (HaveSsse3()) return DropFourthBytesSsse3(in, out, count);
#endif
  DropFourthBytesScalar(in, out, count);
}
