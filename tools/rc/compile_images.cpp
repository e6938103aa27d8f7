/*
 * Splits icon files into separate resources and strips bitmap files down to their DIB. Sizes are
 * checked before the bytes are read, since ReadWord and ReadDword index without a range test. Both
 * entry points report a bad file through *error and return false.
 */
#include "platform/kernel/resources.h"
#include "tools/rc/compile.h"

#include <cstring>

namespace zrc {
namespace {

WORD ReadWord(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}

DWORD ReadDword(const std::vector<std::uint8_t>& b, std::size_t at) {
  return ReadWord(b, at) | (static_cast<DWORD>(ReadWord(b, at + 2)) << 16);
}

constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;  // in the file: the image's offset, not an id
constexpr std::size_t kDibHeaderSize = 40;

}  // namespace

bool CompileIcon(const std::vector<std::uint8_t>& file, const ResId& name, WORD* nextIconId,
                 std::vector<Resource>* out, std::string* error) {
  if (file.size() < kIconDirSize || ReadWord(file, 0) != 0 || ReadWord(file, 2) != 1 ||
      ReadWord(file, 4) == 0) {
    *error = "not an icon file";
    return false;
  }
  WORD count = ReadWord(file, 4);
  // One image needs 6 + 16 = 22 bytes. Past this test the directory reads in the loop stay inside
  // the file.
  if (file.size() < kIconDirSize + count * kIconEntrySize) {
    *error = "icon file cut short";
    return false;
  }
  ByteWriter group;
  group.Word(0);
  group.Word(1);
  group.Word(count);
  for (WORD i = 0; i < count; ++i) {
    std::size_t entry = kIconDirSize + i * kIconEntrySize;
    DWORD size = ReadDword(file, entry + 8);
    DWORD offset = ReadDword(file, entry + 12);
    // Testing offset first keeps the subtraction from wrapping. In a 100-byte file, offset 90 with
    // size 20 fails because 20 > 10.
    if (offset > file.size() || size > file.size() - offset || size == 0) {
      *error = "icon image " + std::to_string(i) + " lies outside the file";
      return false;
    }
    std::vector<std::uint8_t> image(file.begin() + offset, file.begin() + offset + size);
    WORD planes = ReadWord(file, entry + 4);
    WORD bitCount = ReadWord(file, entry + 6);
    // Entries may leave these 0; a DIB image states them in its header.
    if (bitCount == 0 && image.size() >= kDibHeaderSize && ReadDword(image, 0) == kDibHeaderSize) {
      planes = ReadWord(image, 12);
      bitCount = ReadWord(image, 14);
    }
    // This id links the group entry to the RT_ICON pushed below. The caller's counter moves on, so
    // the next icon file continues the numbering.
    WORD id = (*nextIconId)++;
    for (std::size_t k = 0; k < 4; ++k) group.Byte(file[entry + k]);  // width, height, colours, reserved
    group.Word(planes);
    group.Word(bitCount);
    group.Dword(size);
    group.Word(id);
    out->push_back(Resource{ResId::Number(3), ResId::Number(id), std::move(image)});
  }
  static_assert(sizeof(GRPICONDIR) == kIconDirSize && sizeof(GRPICONDIRENTRY) == 14);
  // The group follows once every image has passed. After a failure, images already pushed stay in
  // *out.
  out->push_back(Resource{ResId::Number(14), name, std::move(group.bytes())});
  return true;
}

bool CompileBitmap(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>* out,
                   std::string* error) {
  constexpr std::size_t kFileHeader = 14;
  if (file.size() < kFileHeader + kDibHeaderSize || file[0] != 'B' || file[1] != 'M') {
    *error = "not a bitmap file";
    return false;
  }
  // The size test above leaves at least 40 bytes here, enough for the DIB header.
  out->assign(file.begin() + kFileHeader, file.end());
  return true;
}

}  // namespace zrc
