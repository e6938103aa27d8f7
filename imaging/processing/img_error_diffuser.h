// 4096 colours: every channel keeps its upper four bits, the quantization
// error spread with Floyd-Steinberg weights over a serpentine scan.
#pragma once

#include <cstdint>

#include "imaging/processing/img_color_reducer.h"

class ImgErrorDiffuser final : public ImgColorReducer {
 public:
  // Source and destination must have the same size and depth; they may be one picture.
  bool Prepare(const ImgBits& source, const ImgBits& destination, int colorCount) override;
  // False, pixels untouched, for a format other than 16, 24 or 8-bit grey.
  bool Run() override;
  void Destroy() override;

 private:
  ~ImgErrorDiffuser();
  void ReleaseBuffer();
  template <int Bits>
  void DiffuseRow(const std::uint8_t* source, std::uint8_t* destination, int direction, std::int32_t* current,
                  std::int32_t* below);

  const std::uint8_t* sourceBits_ = nullptr;
  std::uint8_t* destinationBits_ = nullptr;
  bool grey_ = false;
  std::int32_t* errors_ = nullptr;   // two rows of (width + 2) elements of three accumulators
  std::int32_t* secondRow_ = nullptr;
  int colorTableSize_ = 0;
  int bitCount_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::int64_t sourceStride_ = 0;
  std::int64_t destinationStride_ = 0;
  int bytesPerPixel_ = 0;
  int rowLength_ = 0;                // integers per error row
  int lastElementOffset_ = 0;
};
