/*
 * Splits an output pattern once into the text before the number, the text after it and the
 * number's layout; Name then joins them for each frame.
 */
#include "tools/zimg/frame_pattern.h"

#include <string>

namespace {

constexpr int kWidestNumber = 9;

}  // namespace

std::optional<FramePattern> FramePattern::Parse(std::string_view pattern) {
  FramePattern p;
  bool found = false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    std::string& text = found ? p.after_ : p.before_;
    if (pattern[i] != '%') {
      text += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      text += '%';
      ++i;
      continue;
    }
    if (found) return std::nullopt;
    std::size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '0') p.zeros_ = true, ++j;
    // The width is tested before each further digit, so it never passes 99 and cannot overflow;
    // "%12d" reaches 12 and is refused below.
    while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && p.width_ <= kWidestNumber) {
      p.width_ = p.width_ * 10 + (pattern[j++] - '0');
    }
    if (j >= pattern.size() || pattern[j] != 'd' || p.width_ > kWidestNumber) return std::nullopt;
    found = true;
    i = j;
  }
  if (!found) return std::nullopt;
  return p;
}

std::string FramePattern::Name(int frame) const {
  std::string number = std::to_string(frame);
  // The width is a minimum: with "%03d" frame 7 becomes "007" and frame 1000 stays "1000".
  if (static_cast<int>(number.size()) < width_) {
    number.insert(0, static_cast<std::size_t>(width_) - number.size(), zeros_ ? '0' : ' ');
  }
  return before_ + number + after_;
}
