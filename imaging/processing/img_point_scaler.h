// Nearest-lower sampling through two precomputed offset tables in 22.10
// fixed point: serves every zoom factor.
#pragma once

#include "imaging/processing/img_scaler.h"

// Keeps the state that point sampling needs between Prepare and Run: copies of both regions, the
// colour table pointer and the row and column offset tables. Prepare has to come first, because
// Run is given only pixel addresses and no sizes, steps or zoom.
class ImgPointScaler final : public ImgScaler {
 public:
  ImgPointScaler(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue);
  bool Prepare(const ImgScaleRegion& source, const ImgScaleRegion& destination, double zoom,
               const RGBQUAD* colorTable) override;
  ImgScaler* SetTables(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) override;
  bool Run(void* destinationBits, const void* const* sourceBits) override;
  void Destroy() override;

 private:
  // Private, so a stack object or a delete from outside the class does not compile; owners end an
  // instance through Destroy.
  ~ImgPointScaler();
  void ReleaseTables();
  template <int SrcBits, int DstBits>
  void Convert(std::uint8_t* destination, const std::uint8_t* source) const;
  // Destination rows firstRow up to endRow.
  template <int SrcBits, int DstBits>
  void ConvertRows(std::uint8_t* destination, const std::uint8_t* source, int firstRow, int endRow) const;

  const RGBQUAD* colorTable_ = nullptr;
  ImgScaleRegion source_{};
  ImgScaleRegion destination_{};
  const std::uint8_t* red_;
  const std::uint8_t* green_;
  const std::uint8_t* blue_;
  std::int32_t* rowOffsets_ = nullptr;
  std::int32_t* columnOffsets_ = nullptr;
  std::int32_t capacity_ = 0;
  bool prepared_ = false;
};
