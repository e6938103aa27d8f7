// A font object: the description it was made from and, once used, the
// realized font (faces, sizes, metrics) that draws it.
#pragma once

#include <memory>

#include "platform/gdi/fonts.h"
#include "platform/gdi/object.h"

namespace z::gdi {

class RealizedFont;

struct Font final : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Font;
  explicit Font(const LOGFONTW& lf);
  ~Font() override;

  LOGFONTW description;
  // Realized on first use; null when no face at all can be found.
  RealizedFont* Realize();

 private:
  std::unique_ptr<RealizedFont> realized_;
  bool tried_ = false;
};

}  // namespace z::gdi
