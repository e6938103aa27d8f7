/*
 * Decides whether a page's stored rows can be copied almost directly into bitmap rows, and does
 * that copying. PlainLayout checks the page's tags and fills a TiffPlain with the row format and
 * colour table; PlainRow then turns one stored row at a time into that format. The plan is only
 * usable after PlainLayout returned true, since a refusal may come after some of its fields were
 * set.
 */
#include "companions/plugins/tiff/tiff_plain.h"

#include <cstring>

namespace {

// Old writers stored 8-bit values in the 16-bit colour map.
bool EightBitMap(const std::uint16_t* red, const std::uint16_t* green, const std::uint16_t* blue, int count) {
  for (int i = 0; i < count; ++i) {
    if (red[i] > 255 || green[i] > 255 || blue[i] > 255) return false;
  }
  return true;
}

bool ReadColorMap(TIFF* tiff, TiffPlain* plain) {
  std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) return false;
  // Full-range entries keep their high byte, 65535 becoming 255. If no entry exceeds 255 the
  // values are taken as they are, because a shift by 8 would make them all 0.
  const int shift = EightBitMap(red, green, blue, 256) ? 0 : 8;
  for (int i = 0; i < 256; ++i) {
    plain->colors[i] = (DWORD{static_cast<BYTE>(red[i] >> shift)} << 16) |
                       (DWORD{static_cast<BYTE>(green[i] >> shift)} << 8) | static_cast<BYTE>(blue[i] >> shift);
  }
  plain->colorCount = 256;
  return true;
}

}  // namespace

bool PlainLayout(TIFF* tiff, TiffPlain* plain) {
  std::uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG, photometric = 0, compression = 0;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
  // Photometric has no default to fall back on, so a page without the tag is refused.
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric)) return false;
  if (bits != 8 || planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT || TIFFIsTiled(tiff) ||
      compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) {
    return false;
  }
  if (samples == 3 && photometric == PHOTOMETRIC_RGB) {
    plain->format = RowFormat::Bgr24;
    plain->bitmapBits = 24;
    return true;
  }
  if (samples != 1) return false;
  plain->format = RowFormat::Index8;
  plain->bitmapBits = 8;
  if (photometric == PHOTOMETRIC_PALETTE) return ReadColorMap(tiff, plain);
  if (photometric != PHOTOMETRIC_MINISBLACK) return false;
  // Multiplying repeats the level in all three channels: 0x80 gives 0x808080. Grey stored with 0
  // as white was refused above, as this ramp would invert it.
  for (DWORD i = 0; i < 256; ++i) plain->colors[i] = i * 0x010101;
  plain->colorCount = 256;
  return true;
}

void PlainRow(const TiffPlain& plain, const BYTE* stored, int width, BYTE* out) {
  if (plain.format == RowFormat::Index8) {
    std::memcpy(out, stored, static_cast<std::size_t>(width));
    return;
  }
  for (int x = 0; x < width; ++x, stored += 3, out += 3) {
    // TIFF stores red first and the bitmap row wants blue first.
    out[0] = stored[2], out[1] = stored[1], out[2] = stored[0];
  }
}
