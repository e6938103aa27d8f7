// Maps a 16- or 24-bit picture onto the 256-entry colour table of an 8-bit
// picture: every pixel gets the index of the nearest colour, with a cache
// keyed by the pixel's 5-5-5 colour that lives for one Run.
#pragma once

#include <cstdint>

#include "imaging/processing/img_color_reducer.h"

class ImgPaletteMapper final : public ImgColorReducer {
 public:
  // Source of 16 or 24 bits, destination of 8 bits with 256 colours, same size.
  bool Prepare(const ImgBits& source, const ImgBits& destination, int colorCount) override;
  bool Run() override;
  void Destroy() override;

  // The nearest of the 256 entries of table; ties go to the lowest index.
  static std::uint8_t NearestIndex(const RGBQUAD* table, unsigned red, unsigned green, unsigned blue);

 private:
  ~ImgPaletteMapper() = default;
  template <int Bits>
  void MapRows(std::int32_t* cache);

  const RGBQUAD* colorTable_ = nullptr;
  const std::uint8_t* sourceBits_ = nullptr;
  std::uint8_t* destinationBits_ = nullptr;
  int height_ = 0;
  int width_ = 0;
  int sourceBitCount_ = 0;
  std::int64_t sourceStride_ = 0;
  std::int64_t destinationStride_ = 0;
};
