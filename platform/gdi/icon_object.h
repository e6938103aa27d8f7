// An icon: an image and its AND mask.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/bitmap_object.h"

namespace z::gdi {

struct Icon final : GdiObject {
  static constexpr ObjectKind kKind = ObjectKind::Icon;
  Icon() : GdiObject(kKind) {}
  ~Icon() override;

  Bitmap* image = nullptr;  // owned, not in the handle table
  Bitmap* mask = nullptr;   // owned, 1 bit per pixel; 1 keeps the destination
  bool alpha = false;       // a 32-bit image whose alpha channel carries the shape
  bool isIcon = true;
  POINT hotspot{0, 0};
  // The group it was loaded from (a number as "#101"), empty for icons made
  // from bitmaps: a desktop shows the group's images at their own sizes.
  HINSTANCE sourceModule = nullptr;
  std::u16string sourceGroup;
};

// The sizes of a module's icon group whose images can be decoded, each once.
std::vector<SIZE> IconGroupSizes(HINSTANCE module, LPCWSTR group);

}  // namespace z::gdi
