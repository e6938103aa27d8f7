// Scaling (and, through the destination's steps, turning) a region of a 1-,
// 2-, 4-, 8-, 16- or 24-bit picture into a 5-6-5 destination, each channel
// passed through a byte lookup table. A destination region of bit count 24
// receives the same values as 8-bit blue, green, red bytes instead.
#pragma once

#include <cstdint>

#include "platform/gdi/bitmaps.h"
#include "platform/kernel/types.h"

// Destination pixel (row k, column j) lives at bits + baseOffset + k * rowStep
// + j * columnStep; rotations come from the choice of these three.
struct ImgScaleRegion {
  std::int32_t width;
  std::int32_t height;
  std::int32_t bitCount;
  std::int32_t columnStep;   // source: bytes per pixel (1 below 8 bits: column values are pixel indices)
  std::int32_t rowStep;      // source: row stride
  std::int32_t firstColumn;  // source only; destination 0
  std::int32_t firstRow;     // source only, in storage order; destination 0
  std::int32_t columns;      // source: region columns; destination: columns to produce
  std::int32_t rows;
  std::int32_t baseOffset;   // destination only: offset of column 0, row 0
};
static_assert(sizeof(ImgScaleRegion) == 40);

class ImgScaler {
 public:
  // Sizes tables and buffers for these regions and keeps copies of them and
  // of the colour table pointer. zoom: destination pixels per source pixel.
  virtual bool Prepare(const ImgScaleRegion& source, const ImgScaleRegion& destination, double zoom,
                       const RGBQUAD* colorTable) = 0;
  virtual ImgScaler* SetTables(const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue) = 0;
  // Produces every pixel of the destination region.
  virtual bool Run(void* destinationBits, const void* const* sourceBits) = 0;
  virtual void Destroy() = 0;

 protected:
  ~ImgScaler() = default;
};

// Store a converter in out and return true, or null and false without memory.
bool ImgCreatePointScaler(ImgScaler** out, const std::uint8_t* red, const std::uint8_t* green,
                          const std::uint8_t* blue);
bool ImgCreateBoxScaler(ImgScaler** out, const std::uint8_t* red, const std::uint8_t* green,
                        const std::uint8_t* blue);

// Owns a converter made by a factory; ends it through its Destroy.
class ImgScalerHandle {
 public:
  ImgScalerHandle() = default;
  explicit ImgScalerHandle(ImgScaler* scaler) : scaler_(scaler) {}
  ImgScalerHandle(const ImgScalerHandle&) = delete;
  ImgScalerHandle& operator=(const ImgScalerHandle&) = delete;
  ~ImgScalerHandle() { Reset(); }
  void Reset(ImgScaler* scaler = nullptr) {
    if (scaler_) scaler_->Destroy();
    scaler_ = scaler;
  }
  ImgScaler* get() const { return scaler_; }
  ImgScaler* operator->() const { return scaler_; }
  explicit operator bool() const { return scaler_ != nullptr; }

 private:
  ImgScaler* scaler_ = nullptr;
};
