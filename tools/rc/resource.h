// What a resource script compiles to: typed, named blocks of bytes.
#pragma once

#include "platform/kernel/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zrc {

// A resource type or name: a number, or an upper-case string.
struct ResId {
  bool isNumber = true;
  WORD number = 0;
  std::u16string text;

  static ResId Number(WORD n) { return ResId{true, n, {}}; }
  static ResId Text(std::u16string s);
  bool operator==(const ResId& other) const = default;
};

struct Resource {
  ResId type;
  ResId name;
  std::vector<std::uint8_t> data;
};

// Little-endian bytes in the platform's record layouts.
class ByteWriter {
 public:
  void Byte(std::uint8_t v) { bytes_.push_back(v); }
  void Word(std::uint16_t v) {
    Byte(static_cast<std::uint8_t>(v));
    Byte(static_cast<std::uint8_t>(v >> 8));
  }
  void Dword(std::uint32_t v) {
    Word(static_cast<std::uint16_t>(v));
    Word(static_cast<std::uint16_t>(v >> 16));
  }
  // Zero-ended UTF-16.
  void String(const std::u16string& s) {
    for (char16_t c : s) Word(c);
    Word(0);
  }
  void Append(const std::vector<std::uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  void Align(std::size_t n) {
    while (bytes_.size() % n) Byte(0);
  }
  std::size_t size() const { return bytes_.size(); }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace zrc
