/*
 * Fills three 1024-byte lookup tables, kept in one aligned block in the order red, green, blue.
 * Construction obtains the block and forces a first Rebuild; later rebuilds rewrite the same
 * block, so table pointers handed out earlier stay usable until ReleaseTables. Each level goes
 * through gamma, brightness, contrast and then inversion.
 */
#include "imaging/processing/img_color_adjust.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "imaging/core/base/mem_alloc.h"

namespace {

constexpr std::size_t kBlockSize = std::size_t{3} * ImgColorAdjust::kSpan;

ImgAdjustParams Uniform(int gamma, int contrast, int brightness, int invert) {
  ImgAdjustParams p{};
  p.redGamma = p.greenGamma = p.blueGamma = static_cast<std::int8_t>(gamma);
  p.contrast = static_cast<std::int8_t>(contrast);
  p.brightness = static_cast<std::int8_t>(brightness);
  p.invert = invert;
  return p;
}

// One level through gamma, brightness and contrast, in the precisions the
// tables have always been built with.
unsigned AdjustLevel(int level, double exponent, int brightness, int contrast) {
  const double y = std::pow(level * (1.0 / 255), exponent) * 255;
  const float z = static_cast<float>(y + 0.5) + static_cast<float>(brightness) - static_cast<float>(contrast);
  // Contrast 20 maps 20..235 onto the full range: level 128 at neutral gamma gives (128.5 - 20) *
  // 255 / 215 = 128.7, stored as 128. An 8-bit contrast keeps the divisor between 1 and 511.
  float w = static_cast<float>(static_cast<double>(z) * 255 / (255 - 2 * contrast));
  if (w > 255.0f) w = 255.0f;
  if (!(w >= 0.0f)) w = 0.0f;
  return static_cast<unsigned>(w);
}

}  // namespace

ImgColorAdjust::ImgColorAdjust(const ImgAdjustParams& params) : params_(params) {
  ObtainTables();
  // Forced, because params_ already equals the argument and the comparison would leave the tables
  // unfilled.
  Rebuild(params_, true);
}

ImgColorAdjust::ImgColorAdjust(int gamma, int contrast, int brightness, int invert)
    : ImgColorAdjust(Uniform(gamma, contrast, brightness, invert)) {}

ImgColorAdjust::~ImgColorAdjust() { ReleaseTables(); }

void ImgColorAdjust::ObtainTables() {
  block_ = static_cast<std::uint8_t*>(GetMemAlloc()->AllocAligned(kBlockSize, 4));
  base_ = block_ ? block_ + kMargin : nullptr;
}

void ImgColorAdjust::ReleaseTables() {
  if (block_) GetMemAlloc()->FreeAligned(block_);
  block_ = nullptr;
  base_ = nullptr;
}

bool ImgColorAdjust::SameParams(const ImgAdjustParams& a, const ImgAdjustParams& b) {
  return a.redGamma == b.redGamma && a.greenGamma == b.greenGamma && a.blueGamma == b.blueGamma &&
         a.contrast == b.contrast && a.brightness == b.brightness && a.invert == b.invert;
}

bool ImgColorAdjust::Rebuild(const ImgAdjustParams& params, bool force) {
  if (!force && SameParams(params, params_)) return false;
  params_ = params;
  if (!HasTables()) return false;
  BuildChannel(base_, params_.redGamma);
  // With equal gammas the channels are identical, so the whole span is copied, margins included.
  if (params_.redGamma == params_.greenGamma && params_.redGamma == params_.blueGamma) {
    std::memcpy(base_ + kSpan - kMargin, base_ - kMargin, kSpan);
    std::memcpy(base_ + 2 * kSpan - kMargin, base_ - kMargin, kSpan);
  } else {
    BuildChannel(base_ + kSpan, params_.greenGamma);
    BuildChannel(base_ + 2 * kSpan, params_.blueGamma);
  }
  return true;
}

void ImgColorAdjust::BuildChannel(std::uint8_t* levels, int gamma) const {
  // Gamma 127 gives an exponent of about 0.5. Gamma -128 falls just below zero and is held there;
  // the infinite exponent then sends levels below 255 to 0 before brightness is added.
  float factor = 1.0f + static_cast<float>(gamma) * 0.0078431377f;
  if (factor < 0.0f) factor = 0.0f;
  const double exponent = factor == 0.0f ? std::numeric_limits<double>::infinity() : 1.0 / factor;
  for (int i = 0; i < 256; ++i) {
    const unsigned value = AdjustLevel(i, exponent, params_.brightness, params_.contrast);
    levels[i] = static_cast<std::uint8_t>(params_.invert ? 255 - (value & 0xFF) : value);
  }
  // Filled last, so the margins repeat the finished end levels, inversion included; 384 + 256 +
  // 384 makes up the span.
  std::memset(levels - kMargin, levels[0], kMargin);
  std::memset(levels + 256, levels[255], kMargin);
}
