// Icons and bitmaps from a module's resources and from .bmp files.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dib_reader.h"
#include "platform/gdi/icon_object.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/metrics.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/resources.h"

using namespace z::gdi;

namespace {

// A view of resource data, not a copy; null data means the resource was not found.
struct ResourceBytes {
  const BYTE* data = nullptr;
  DWORD size = 0;
};

ResourceBytes FindBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(instance, name, type);
  if (!found) return {};
  HGLOBAL loaded = LoadResource(instance, found);
  return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(instance, found)};
}

// The size is tested first so that the comparison stays inside the data.
bool IsPng(const ResourceBytes& r) { return r.size >= 8 && std::memcmp(r.data, "\x89PNG\r\n\x1a\n", 8) == 0; }

// The group's entries, nearest to the wanted size first (an exact size and,
// among equals, more colours win).
std::vector<GRPICONDIRENTRY> EntriesBySize(const ResourceBytes& group, int cx, int cy) {
  std::vector<GRPICONDIRENTRY> entries;
  // Also covers a group that was not found, whose size is 0, so callers may pass it unchecked.
  if (group.size < sizeof(GRPICONDIR)) return entries;
  GRPICONDIR dir;
  std::memcpy(&dir, group.data, sizeof dir);
  // Stops at the last entry that lies wholly in the data, even when idCount claims more.
  for (WORD i = 0; i < dir.idCount && sizeof dir + (i + 1) * sizeof(GRPICONDIRENTRY) <= group.size; ++i) {
    GRPICONDIRENTRY e;
    std::memcpy(&e, group.data + sizeof dir + i * sizeof e, sizeof e);
    entries.push_back(e);
  }
  // A side is stored in one byte, where 0 stands for 256.
  auto side = [](BYTE v) { return v == 0 ? 256 : static_cast<int>(v); };
  auto score = [&](const GRPICONDIRENTRY& e) {
    // For a wanted 32 x 32, both 16 x 16 and 48 x 48 score 32; the sort then prefers the higher
    // bit count.
    return std::abs(side(e.bWidth) - cx) + std::abs(side(e.bHeight) - cy);
  };
  // Being stable, the sort leaves entries equal in score and depth in the group's order.
  std::stable_sort(entries.begin(), entries.end(), [&](const GRPICONDIRENTRY& a, const GRPICONDIRENTRY& b) {
    return score(a) != score(b) ? score(a) < score(b) : a.wBitCount > b.wBitCount;
  });
  return entries;
}

// A new top-down bitmap of cx x cy from `from` by nearest sampling; 32 bits
// per pixel for images, the same depth for masks.
Bitmap* Resample(const Surface& from, int cx, int cy, int bitCount) {
  BitmapShape shape;
  shape.width = cx;
  shape.height = -cy;
  shape.bitCount = bitCount;
  Bitmap* b = NewBitmap(shape);
  if (!b) return nullptr;
  const Surface to = b->View();
  for (int y = 0; y < cy; ++y) {
    // Rounds down, so the source row stays below from.height: scaling 48 rows to 32, y = 31 reads
    // row 31 * 48 / 32 = 46. The product is taken in 64 bits so that it cannot overflow.
    const int sy = static_cast<int>(static_cast<long long>(y) * from.height / cy);
    for (int x = 0; x < cx; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x) * from.width / cx);
      const DWORD v = ReadPixel(from, sx, sy);
      if (bitCount == 1 || from.format.bitCount == 32) {
        WritePixel(to, x, y, v);  // the index as it is; 32 bits keep the alpha byte
      } else {
        // A 1-bit colour image lands here too, because its target is 32 bits deep and needs
        // colours rather than indexes.
        WritePixel(to, x, y, ColorToPixel(to.format, PixelToColor(from.format, v)));
      }
    }
  }
  return b;
}

// An RT_ICON image: a DIB of twice the icon's height holding the colour rows
// and then the AND mask.
Icon* IconFromImage(const ResourceBytes& r, int cx, int cy) {
  DibLayout layout;
  // The stated height counts both the colour rows and the mask, so less than 2 leaves no icon row.
  if (!ReadDibLayout(r.data, r.size, &layout) || layout.height < 2) return nullptr;
  layout.height /= 2;
  DibLayout maskLayout;
  maskLayout.width = layout.width;
  maskLayout.height = layout.height;
  maskLayout.topDown = layout.topDown;
  maskLayout.bitCount = 1;
  // Mask index 0 is black and 1 is white.
  maskLayout.colors = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  maskLayout.stride = static_cast<std::size_t>(DibStride(layout.width, 1));
  // For a 32 x 32 icon at 32 bits the colour rows take 128 * 32 = 4096 bytes and the mask 4 * 32 =
  // 128.
  const std::size_t colorBytes = layout.stride * layout.height;
  const std::size_t maskBytes = maskLayout.stride * maskLayout.height;
  // Must come before any pixel is read: both surfaces below point straight into the resource, and
  // a missing or cut-off mask rejects the image.
  if (layout.headerBytes + colorBytes + maskBytes > r.size) return nullptr;
  const BYTE* pixels = r.data + layout.headerBytes;
  auto* icon = new Icon();
  icon->image = Resample(DibSurface(layout, pixels), cx, cy, 32);
  icon->mask = Resample(DibSurface(maskLayout, pixels + colorBytes), cx, cy, 1);
  if (!icon->image || !icon->mask) {
    delete icon;
    return nullptr;
  }
  icon->mask->monochrome = true;
  // A 32-bit image counts as having alpha only if some sampled pixel has a nonzero fourth byte.
  // With all of them zero, the flag is left as it was created. The outer loop ends after the first
  // row that has one.
  if (layout.bitCount == 32) {
    const Surface s = icon->image->View();
    for (int y = 0; y < s.height && !icon->alpha; ++y) {
      for (int x = 0; x < s.width; ++x) icon->alpha |= s.Row(y)[x * 4 + 3] != 0;
    }
  }
  return icon;
}

std::u16string GroupName(LPCWSTR name) {
  // A numeric name is not a pointer to text and must not be read as one; 101 becomes "#101". Its
  // characters are ASCII, so they widen one by one.
  if (!IS_INTRESOURCE(name)) return name;
  const std::string number = "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
  return std::u16string(number.begin(), number.end());
}

// Tries the group's entries from best to worst match and returns the first that decodes, scaled to
// cx x cy. A damaged or PNG entry therefore only costs a better match, not the whole icon.
HICON LoadIconImage(HINSTANCE instance, LPCWSTR name, int cx, int cy) {
  if (cx <= 0) cx = GetSystemMetrics(SM_CXICON);
  if (cy <= 0) cy = GetSystemMetrics(SM_CYICON);
  const ResourceBytes group = FindBytes(instance, name, RT_GROUP_ICON);
  if (!group.data) return nullptr;
  for (const GRPICONDIRENTRY& e : EntriesBySize(group, cx, cy)) {
    const ResourceBytes image = FindBytes(instance, MAKEINTRESOURCEW(e.nId), RT_ICON);
    if (!image.data || IsPng(image)) continue;  // compressed images need a PNG decoder
    if (Icon* icon = IconFromImage(image, cx, cy)) {
      icon->sourceModule = instance;
      icon->sourceGroup = GroupName(name);
      return HandleOf<HICON>(Register(icon));
    }
  }
  // Reached when the group exists but none of its entries could be used.
  SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
  return nullptr;
}

// A packed DIB has its pixels directly after the header and colour table, so headerBytes is also
// the pixel offset. Null data, as from a failed lookup, gives null.
HBITMAP BitmapFromPackedDib(const BYTE* data, std::size_t size, bool dibSection) {
  DibLayout layout;
  if (!data || !ReadDibLayout(data, size, &layout)) return nullptr;
  Bitmap* b = BitmapFromDib(layout, data + layout.headerBytes, size - layout.headerBytes);
  if (!b) return nullptr;
  b->isDibSection = dibSection;
  return HandleOf<HBITMAP>(Register(b));
}

// Returns the whole file, or an empty vector for any failure; an empty file looks the same to the
// caller.
std::vector<BYTE> ReadWholeFile(LPCWSTR path) {
  std::vector<BYTE> bytes;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  const DWORD size = GetFileSize(file, nullptr);
  if (size != 0xFFFFFFFF && size > 0) {
    bytes.resize(size);
    DWORD read = 0;
    // A short read counts as a failure, so no partly filled buffer gets out.
    if (!ReadFile(file, bytes.data(), size, &read, nullptr) || read != size) bytes.clear();
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace

std::vector<SIZE> z::gdi::IconGroupSizes(HINSTANCE module, LPCWSTR group) {
  std::vector<SIZE> sizes;
  const ResourceBytes bytes = FindBytes(module, group, RT_GROUP_ICON);
  // A wanted size of 0 x 0 makes the score width plus height, so the sizes come out smallest
  // first.
  for (const GRPICONDIRENTRY& e : EntriesBySize(bytes, 0, 0)) {
    const SIZE size{e.bWidth ? e.bWidth : 256, e.bHeight ? e.bHeight : 256};
    const ResourceBytes image = FindBytes(module, MAKEINTRESOURCEW(e.nId), RT_ICON);
    const bool known =
        std::any_of(sizes.begin(), sizes.end(), [&](SIZE s) { return s.cx == size.cx && s.cy == size.cy; });
    // Leaves out entries that LoadIconImage would skip, and lists a size once even if it exists at
    // several depths.
    if (image.data && !IsPng(image) && !known) sizes.push_back(size);
  }
  return sizes;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadIconImage(instance, name, 0, 0); }

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  const ResourceBytes r = FindBytes(instance, name, RT_BITMAP);
  return BitmapFromPackedDib(r.data, r.size, false);
}

HBITMAP SHLoadDIBitmap(LPCWSTR path) {
  if (!path) return nullptr;
  const std::vector<BYTE> file = ReadWholeFile(path);
  BITMAPFILEHEADER header;
  // Also keeps the subtraction for infoSize from wrapping.
  if (file.size() < sizeof header) return nullptr;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.bfType != 0x4D42) return nullptr;
  const std::size_t infoSize = file.size() - sizeof header;
  DibLayout layout;
  if (!ReadDibLayout(file.data() + sizeof header, infoSize, &layout)) return nullptr;
  // The pixels start at the stated offset, or right after the table when it is 0.
  const std::size_t offset = header.bfOffBits ? header.bfOffBits : sizeof header + layout.headerBytes;
  // The offset comes from the file; past the end, the remaining size below would wrap to a huge
  // number.
  if (offset > file.size()) return nullptr;
  Bitmap* b = BitmapFromDib(layout, file.data() + offset, file.size() - offset);
  if (!b) return nullptr;
  b->isDibSection = true;
  return HandleOf<HBITMAP>(Register(b));
}

// Sends the request to the loader for its type and origin. cx and cy matter only for icons;
// bitmaps keep their own size, and one loaded from a file is marked as a DIB section whatever the
// flags say.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  if (type == IMAGE_ICON) {
    if (flags & LR_LOADFROMFILE) return nullptr;  // icons come from resources only
    return LoadIconImage(instance, name, cx, cy);
  }
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (flags & LR_LOADFROMFILE) return SHLoadDIBitmap(name);
  const ResourceBytes r = FindBytes(instance, name, RT_BITMAP);
  return BitmapFromPackedDib(r.data, r.size, (flags & LR_CREATEDIBSECTION) != 0);
}
