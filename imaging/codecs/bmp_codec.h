// The built-in codec: reads and writes Windows and OS/2 bitmaps (1, 2, 4, 8,
// 16, 24 and 32 bits per pixel; 12-, 40- and 64-byte info headers; RLE8,
// RLE4 and 16/32-bit bit fields; bare bitmaps without a file header) and, in
// WBMP mode, reads wireless bitmaps.
#pragma once

#include "imaging/formats/codec/img_loader.h"
#include "io/img_stream.h"
#include "platform/gdi/bitmaps.h"

class RowScaler;
struct PixelMasks;

class BmpCodec final : public ImgLoader {
 public:
  explicit BmpCodec(bool wbmp) : wbmp_(wbmp) {}

  ImgError Load(ImgStream* source, ImgBits* into, ImgLoadOptions* opts) override;
  int ReadInfo(ImgStream* source, ImgBits* info, ImgLoadOptions* opts) override;
  ImgError Save(ImgStream* destination, ImgBits* image, ImgLoadOptions* opts, int quality) override;

 private:
  int ReadBmpInfo(ImgStream* source, ImgBits* info);
  int ReadWbmpInfo(ImgStream* source, ImgBits* info);
  ImgError LoadBmp();
  ImgError LoadWbmp();
  bool ReadMasks(PixelMasks& masks);
  int ReadColorTable(DWORD (&colors)[256]);
  ImgError ReadRows(RowScaler& rows, const PixelMasks& masks);
  ImgError ReadUncompressedRows(RowScaler& rows, int rowBytes, const PixelMasks& masks);
  int RowsWithData(int rowBytes, int height);
  void ReadRleRows(RowScaler& rows);
  bool RleRows() const;
  void SeekToPixels();
  ImgError WriteBmp(const ImgBits& image);

  BITMAPINFOHEADER info_{};  // the file's info header in its 40-byte form (WBMP: size = header length)
  INT start_ = 0;            // stream position where the file (or the bare info header) begins
  bool wbmp_;
  INT headerSize_ = 0;       // the info header's size as the file had it
  INT dataOffset_ = 0;       // the file header's offset of the pixel data; 0 without file header
  bool fileHeader_ = false;  // the stream began with "BM"
};

// The factory of the built-in module: a BmpCodec, in WBMP mode when name's
// extension is "wbmp". 1 with the codec in *out, or 0 and null.
int CreateBuiltinLoader(ImgLoader** out, LPCWSTR name);
