// Gamma, contrast, brightness and inversion as three byte lookup tables, one
// per channel, through which the scalers pass every pixel they write. Each
// table may be indexed from -384 to 639 around its level 0 and always yields
// a valid byte, so scalers can index with out-of-range values unchecked.
#pragma once

#include <cstdint>

struct ImgAdjustParams {
  std::int8_t redGamma;    // gamma step, -128..127; 0 is neutral
  std::int8_t greenGamma;
  std::int8_t blueGamma;
  std::int8_t contrast;    // positive stretches the range, negative compresses it
  std::int8_t brightness;  // added to every level before the contrast stretch
  std::uint8_t padding[3];
  std::int32_t invert;     // non-zero: every level v becomes 255 - v
};
static_assert(sizeof(ImgAdjustParams) == 12);

class ImgColorAdjust {
 public:
  // Span of one channel's table, and the distance of its level 0 from the
  // start of that span.
  static constexpr int kSpan = 1024;
  static constexpr int kMargin = 384;

  explicit ImgColorAdjust(const ImgAdjustParams& params);
  ImgColorAdjust(int gamma, int contrast, int brightness, int invert);
  ImgColorAdjust(const ImgColorAdjust&) = delete;
  ImgColorAdjust& operator=(const ImgColorAdjust&) = delete;
  ~ImgColorAdjust();

  // Takes new parameters and rebuilds; false (and nothing changes) when
  // they equal the stored ones and force is false, or without tables.
  bool Rebuild(const ImgAdjustParams& params, bool force);
  void ReleaseTables();
  static bool SameParams(const ImgAdjustParams& a, const ImgAdjustParams& b);

  // False when the table block could not be obtained; the tables are null then.
  bool HasTables() const { return base_ != nullptr; }
  const std::uint8_t* Red() const { return base_; }
  const std::uint8_t* Green() const { return base_ ? base_ + kSpan : nullptr; }
  const std::uint8_t* Blue() const { return base_ ? base_ + 2 * kSpan : nullptr; }
  const ImgAdjustParams& Params() const { return params_; }

 private:
  void ObtainTables();
  void BuildChannel(std::uint8_t* levels, int gamma) const;

  ImgAdjustParams params_;
  std::uint8_t* block_ = nullptr;
  std::uint8_t* base_ = nullptr;
};
