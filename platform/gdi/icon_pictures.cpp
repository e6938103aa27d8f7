/*
 * Turns icons into ARGB pictures for the desktop. An icon that remembers its source group is
 * loaded again at each of the group's sizes, and each temporary icon is converted and destroyed in
 * turn. If that yields nothing, the icon's own image is converted instead. The program's icon
 * takes the same group path, without that fallback.
 */
#include "platform/gdi/icon_pictures.h"

#include "platform/gdi/icon_object.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

namespace z::gdi {

namespace {

// The alpha channel shapes 32-bit images that have one; the AND mask the others.
z::display::IconImage PictureOf(const Icon& icon) {
  const Surface image = icon.image->View(), mask = icon.mask->View();
  z::display::IconImage out;
  out.width = image.width;
  out.height = image.height;
  out.argb.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const COLORREF c = PixelToColor(image.format, ReadPixel(image, x, y));
      // The alpha byte is read straight from the row, as a COLORREF carries none; icon.alpha is
      // set only for 32-bit images, so four bytes per pixel holds. A mask bit of 1 means
      // transparent.
      const std::uint32_t alpha = icon.alpha ? image.Row(y)[x * 4 + 3] : (ReadPixel(mask, x, y) ? 0 : 255);
      const std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      // Fully transparent pixels become 0, dropping their colour; opaque red becomes 0xFFFF0000.
      out.argb.push_back(alpha ? (alpha << 24) | rgb : 0);
    }
  }
  return out;
}

std::vector<z::display::IconImage> GroupPictures(HINSTANCE module, LPCWSTR group) {
  std::vector<z::display::IconImage> pictures;
  for (const SIZE& size : IconGroupSizes(module, group)) {
    HANDLE loaded = LoadImageW(module, group, IMAGE_ICON, size.cx, size.cy, 0);
    // A size that fails to load is skipped. The picture is a copy, so the icon can be destroyed
    // right after.
    if (const Icon* icon = FindAs<Icon>(loaded)) pictures.push_back(PictureOf(*icon));
    DestroyIcon(static_cast<HICON>(loaded));
  }
  return pictures;
}

}  // namespace

std::vector<z::display::IconImage> IconPictures(HICON handle) {
  const Icon* icon = FindAs<Icon>(handle);
  // A cursor is stored as an Icon with isIcon false and gives no pictures.
  if (!icon || !icon->isIcon) return {};
  if (!icon->sourceGroup.empty()) {
    std::vector<z::display::IconImage> pictures = GroupPictures(icon->sourceModule, icon->sourceGroup.c_str());
    if (!pictures.empty()) return pictures;
  }
  return {PictureOf(*icon)};
}

std::vector<z::display::IconImage> ProgramIconPictures() {
  const WORD group = z::LowestResourceId(nullptr, RT_GROUP_ICON);
  return group ? GroupPictures(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(group))
               : std::vector<z::display::IconImage>{};
}

}  // namespace z::gdi
