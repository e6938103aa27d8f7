// Shrinking by area averaging: every destination pixel is the mean of the
// source area it covers, with 1/512 weights at the area's edges. Refuses
// zoom factors above 1.
#pragma once

#include "imaging/processing/img_scaler.h"

class ImgBoxScaler final : public ImgScaler {
 public:
  ImgBoxScaler(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue);
  bool Prepare(const ImgScaleRegion& source, const ImgScaleRegion& destination, double zoom,
               const RGBQUAD* colorTable) override;
  ImgScaler* SetTables(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) override;
  bool Run(void* destinationBits, const void* const* sourceBits) override;
  void Destroy() override;

 private:
  ~ImgBoxScaler();
  void ReleaseBuffers();
  bool GrowBuffers(std::int32_t elements, std::int32_t weights);
  template <int SrcBits, int DstBits>
  void Convert(std::uint8_t* destination, const std::uint8_t* source);
  // Destination rows firstRow up to endRow (the last band: to the end) with
  // the given accumulator rows.
  template <int SrcBits, int DstBits>
  void ConvertBand(std::uint8_t* destination, const std::uint8_t* source, int firstRow, int endRow,
                   std::int64_t* current, std::int64_t* next, bool yield) const;
  int BandCount() const;
  // The step when it is a whole number of source pixels the source region
  // covers for every destination pixel, else 0.
  int WholeStep() const;
  // False, having written nothing, without memory for the sums.
  template <int SrcBits, int DstBits>
  bool ConvertWholeSteps(std::uint8_t* destination, const std::uint8_t* source, int bands) const;
  template <int SrcBits, int DstBits>
  void ConvertWholeBand(std::uint8_t* destination, const std::uint8_t* source, int firstRow, int endRow, int block,
                        const std::uint8_t* means, std::uint16_t* sums, std::uint8_t* pixels, bool yield) const;

  const RGBQUAD* colorTable_ = nullptr;
  ImgScaleRegion source_{};
  ImgScaleRegion destination_{};
  const std::uint8_t* red_;
  const std::uint8_t* green_;
  const std::uint8_t* blue_;
  double zoom_ = 1.0;
  // Sums of blue, green, red per element in 1/512 of a source pixel area;
  // 64 bits wide so that very small zooms cannot overflow them.
  std::int64_t* currentRow_ = nullptr;
  std::int64_t* nextRow_ = nullptr;
  std::int32_t* columnWeights_ = nullptr;
  std::int32_t accumulatorCapacity_ = 0;
  std::int32_t weightCapacity_ = 0;
  bool partialColumn_ = false;
  bool prepared_ = false;
};
