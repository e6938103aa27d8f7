/*
 * Writes a bitmap as a PNG in the order the format demands: signature, IHDR, PLTE for palette
 * images, image data, IEND. Save views the bitmap as a DibView, PngRows presents it as file rows,
 * and a single PngChunkWriter is handed through all the steps. Once BeginDecode has run, each way
 * out passes its result through EndDecode.
 */
#include "companions/plugins/png/png_chunks.h"
#include "companions/plugins/png/png_codec.h"
#include "companions/plugins/png/png_deflate.h"
#include "companions/plugins/png/png_encoder_settings.h"

namespace {

constexpr BYTE kColourTypeRgb = 2;
constexpr BYTE kColourTypePalette = 3;

bool WriteHeader(PngChunkWriter& out, const PngRows& rows) {
  // Bytes 10 to 12 stay zero, which stands for deflate, the standard filter set and no
  // interlacing.
  BYTE ihdr[13] = {};
  PutBe32(ihdr, static_cast<std::uint32_t>(rows.Width()));
  PutBe32(ihdr + 4, static_cast<std::uint32_t>(rows.Height()));
  ihdr[8] = static_cast<BYTE>(rows.BitDepth());
  ihdr[9] = rows.Palette() ? kColourTypePalette : kColourTypeRgb;
  return out.Chunk("IHDR", ihdr, sizeof ihdr);
}

// Every index the depth can hold gets an entry, so that no pixel points
// past the palette; entries the image does not define are black.
bool WritePalette(PngChunkWriter& out, const DibView& dib) {
  BYTE plte[3 * 256] = {};
  const int entries = 1 << dib.bitCount;
  // Bounded both ways, as the image may define more or fewer colours than the depth holds. A 4-bit
  // image with 10 colours still writes 16 entries, 48 bytes.
  for (int i = 0; i < dib.colorCount && i < entries; ++i) {
    plte[3 * i] = dib.colors[i].rgbRed;
    plte[3 * i + 1] = dib.colors[i].rgbGreen;
    plte[3 * i + 2] = dib.colors[i].rgbBlue;
  }
  return out.Chunk("PLTE", plte, 3 * static_cast<std::size_t>(entries));
}

}  // namespace

ImgError PngCodec::Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int) {
  if (!image->header || !image->bits) return IMGERR_NO_IMAGE;
  BeginDecode(destination, image, opts, false, true);
  DibView dib;
  if (!ViewDib(*image, &dib)) return EndDecode(IMGERR_COLOR_MODE);
  const PngRows rows(dib);
  PngChunkWriter out(stream);
  if (!out.Signature() || !WriteHeader(out, rows) || (rows.Palette() && !WritePalette(out, dib))) {
    return EndDecode(IMGERR_WRITE_FAILED);
  }
  const ImgError data = WritePngImageData(rows, PngEncoderThreads(), &out);
  if (data != IMGERR_OK) return EndDecode(data);
  return EndDecode(out.Chunk("IEND", nullptr, 0) ? IMGERR_OK : IMGERR_WRITE_FAILED);
}
