// Output names of `zimg frames`: a pattern with one decimal conversion
// ("%d", or "%03d" and the like) that the frame number fills; "%%" stands
// for a percent sign.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class FramePattern {
 public:
  // Nothing when the pattern has no conversion, more than one, or another kind.
  static std::optional<FramePattern> Parse(std::string_view pattern);
  std::string Name(int frame) const;

 private:
  std::string before_;
  std::string after_;
  bool zeros_ = false;
  int width_ = 0;
};
