/*
 * Turns one raw row at a time into output samples by one of three routes. A row that no
 * transformation touches is copied. An 8-bit row of three or four channels with no alpha to add
 * and no grey to expand goes through the red and blue swap, which uses SSSE3 where the processor
 * has it. Other rows are taken apart sample by sample. Unchanged and AddsAlpha serve both
 * ShapedBytes and ShapeRawRow, so the promised length and the bytes written agree; change them
 * together.
 */
#include "companions/plugins/png/png_raw_rows.h"

#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

void SwapRedBlueScalar(const BYTE* in, BYTE* out, int pixelBytes, int count) {
  for (int i = 0; i < count; ++i, in += pixelBytes, out += pixelBytes) {
    const BYTE red = in[0];
    out[0] = in[2];
    out[1] = in[1];
    out[2] = red;
    if (pixelBytes == 4) out[3] = in[3];
  }
}

#if defined(__x86_64__)

__attribute__((target("ssse3"))) void SwapRedBlueSsse3(const BYTE* in, BYTE* out, int pixelBytes, int count) {
  // Entry i names the source byte that lands in byte i. The 3-byte order covers five pixels and
  // leaves byte 15 in place.
  const __m128i order = pixelBytes == 3 ? _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15)
                                        : _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  // Whole pixels per 16-byte load; of 3-byte pixels a sixteenth byte is
  // stored as it was and redone by the next step.
  const std::ptrdiff_t step = 16 / pixelBytes, end = std::ptrdiff_t{count} * pixelBytes;
  std::ptrdiff_t at = 0;  // in bytes
  // A step runs only when all 16 bytes lie inside the row. Seven 3-byte pixels make 21 bytes: one
  // step handles 15 of them, at + 16 is then 31, and the last two pixels go to the scalar loop.
  for (; at + 16 <= end; at += step * pixelBytes) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_shuffle_epi8(v, order));
  }
  SwapRedBlueScalar(in + at, out + at, pixelBytes, count - static_cast<int>(at / pixelBytes));
}

#endif

// Red, green, blue (and alpha) to blue, green, red (and alpha).
void SwapRedBlue(const BYTE* in, BYTE* out, int pixelBytes, int count) {
#if defined(__x86_64__)
  static const bool shuffles = __builtin_cpu_supports("ssse3");
  if (shuffles) return SwapRedBlueSsse3(in, out, pixelBytes, count);
#endif
  SwapRedBlueScalar(in, out, pixelBytes, count);
}

// Other colour types ignore trnsToAlpha and gain no channel.
bool AddsAlpha(const RawRowLayout& l, const PngTransforms& t) {
  return t.trnsToAlpha && (l.colorType == PNG_COLOR_TYPE_GRAY || l.colorType == PNG_COLOR_TYPE_RGB);
}

bool Unchanged(const RawRowLayout& l, const PngTransforms& t) {
  return !t.strip16 && !t.expandGrey && !t.unpack && !AddsAlpha(l, t) && !(t.bgr && l.channels >= 3);
}

unsigned Sample(const BYTE* raw, std::size_t index, int depth) {
  if (depth == 8) return raw[index];
  if (depth == 16) return (unsigned{raw[2 * index]} << 8) | raw[2 * index + 1];
  const std::size_t bit = index * static_cast<std::size_t>(depth);
  // Samples are packed from the high bit down. At depth 2, index 5 starts at bit 10: byte 1,
  // shifted right by 8 - 2 - 2 = 4 and masked with 3.
  return (raw[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

// A pixel matches the tRNS colour in the sample's own bits, as the library
// compares it before any scaling or stripping.
bool Transparent(const RawRowLayout& l, const unsigned* s) {
  const unsigned mask = (1u << l.depth) - 1;
  const png_color_16& c = l.transparent;
  if (l.colorType == PNG_COLOR_TYPE_GRAY) return s[0] == (c.gray & mask);
  return s[0] == (c.red & mask) && s[1] == (c.green & mask) && s[2] == (c.blue & mask);
}

BYTE To8(unsigned sample, int depth, bool scale) {
  // A 16-bit sample comes out as its high byte whether or not scaling is asked for.
  if (depth == 16) return static_cast<BYTE>(sample >> 8);
  if (depth == 8 || !scale) return static_cast<BYTE>(sample);
  // The factor spreads the range evenly up to 255: 85 at depth 2 (0, 85, 170, 255) and 17 at depth
  // 4.
  return static_cast<BYTE>(sample * (255 / ((1u << depth) - 1)));
}

// Any layout, a pixel at a time.
void ShapeEachPixel(const RawRowLayout& l, const PngTransforms& t, const BYTE* raw, BYTE* out) {
  const bool alpha = AddsAlpha(l, t), swap = t.bgr && l.channels >= 3;
  for (int x = 0; x < l.width; ++x) {
    unsigned s[4];
    for (int c = 0; c < l.channels; ++c) s[c] = Sample(raw, static_cast<std::size_t>(x) * l.channels + c, l.depth);
    // Has to come before the swap, since Transparent expects red in s[0], and before To8, which
    // drops low bits.
    const bool clear = alpha && Transparent(l, s);
    if (swap) std::swap(s[0], s[2]);
    for (int c = 0; c < l.channels; ++c) *out++ = To8(s[c], l.depth, t.expandGrey);
    if (alpha) *out++ = clear ? 0 : 255;
  }
}

// As the library does, the bits of a last byte beyond the row's pixels keep
// what the destination held.
void CopyRow(const RawRowLayout& l, const BYTE* raw, BYTE* out) {
  const std::size_t bytes = l.RowBytes();
  // Five 1-bit pixels fill one byte and leave 3 spare bits, so kept becomes 7 and the low three
  // bits of out survive. The last byte of out is therefore read and must already hold a value.
  const int spare = static_cast<int>(bytes * 8 - static_cast<std::size_t>(l.width) * l.channels * l.depth);
  if (spare == 0) {
    std::memcpy(out, raw, bytes);
    return;
  }
  std::memcpy(out, raw, bytes - 1);
  const BYTE kept = static_cast<BYTE>((1u << spare) - 1);
  out[bytes - 1] = static_cast<BYTE>((raw[bytes - 1] & ~kept) | (out[bytes - 1] & kept));
}

}  // namespace

std::size_t RawRowLayout::RowBytes() const { return (static_cast<std::size_t>(width) * channels * depth + 7) / 8; }

int RawRowLayout::FilterUnit() const {
  // 16-bit RGB gives 48 / 8 = 6; a 4-bit palette index shares its byte and gives 1.
  const int bits = channels * depth;
  return bits < 8 ? 1 : bits / 8;
}

std::size_t RawRowLayout::ShapedBytes(const PngTransforms& t) const {
  if (Unchanged(*this, t)) return RowBytes();
  // Changed rows hold one byte per sample: ten 16-bit RGB pixels shrink from 60 bytes to 30, or 40
  // with alpha.
  return static_cast<std::size_t>(width) * (channels + (AddsAlpha(*this, t) ? 1 : 0));
}

// Call this before PngUpdate, because png_read_update_info changes the info to describe the
// transformed rows.
bool GetRawRowLayout(png_structp png, png_infop info, RawRowLayout* layout) {
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) return false;
  layout->width = static_cast<int>(png_get_image_width(png, info));
  layout->colorType = png_get_color_type(png, info);
  layout->depth = png_get_bit_depth(png, info);
  layout->channels = png_get_channels(png, info);
  // Without a tRNS chunk the colour stays zero, so trnsToAlpha must be asked for only when the
  // chunk exists; otherwise black pixels would come out clear.
  layout->transparent = png_color_16{};
  png_color_16p colour = nullptr;
  if (png_get_tRNS(png, info, nullptr, nullptr, &colour) && colour) layout->transparent = *colour;
  return true;
}

void ShapeRawRow(const RawRowLayout& l, const PngTransforms& t, const BYTE* raw, BYTE* out) {
  if (Unchanged(l, t)) {
    CopyRow(l, raw, out);
  } else if (l.depth == 8 && !AddsAlpha(l, t) && !t.expandGrey && (l.channels == 3 || l.channels == 4)) {
    SwapRedBlue(raw, out, l.channels, l.width);
  } else {
    ShapeEachPixel(l, t, raw, out);
  }
}
