/*
 * Converts between the registry's keys and values and their text on the command line. ParseKeyName
 * works inward, finding the root in a table and tidying the rest of the path. ShowValue and
 * ExportLine work outward from the same type and bytes: the first aims at a reader, the second
 * names the type in each line. Both turn to hex bytes when a 32-bit number does not have its
 * regular size.
 */
#include "tools/zreg/reg_text.h"

#include "platform/kernel/text.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace zreg {

namespace {

struct RootName {
  const char* shorter;
  const char* longer;
  HKEY root;
};

const RootName kRoots[] = {
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Comparing sizes first keeps "HKL" from matching "HKLM" and bounds strncasecmp, since a
  // string_view need not end in a terminator.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Non-empty components joined by single backslashes.
std::string TidyPath(std::string_view path) {
  std::string tidy;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) {
      if (!tidy.empty()) tidy += '\\';
      tidy += path.substr(start, end - start);
    }
    start = end + 1;
  }
  return tidy;
}

// The UTF-16 strings in the bytes, each up to its terminator.
std::vector<std::u16string> Strings(const std::vector<BYTE>& bytes) {
  // Halving drops an odd last byte: 5 bytes give 2 units.
  std::u16string all(bytes.size() / 2, u'\0');
  std::memcpy(all.data(), bytes.data(), all.size() * 2);
  std::vector<std::u16string> strings;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(u'\0', start);
    // Data without a final terminator still yields its last string, running to the end.
    if (end == std::u16string::npos) end = all.size();
    if (end == start) break;  // the list's closing terminator
    strings.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

// A REG_SZ that text can stand for exactly: even size, one terminator, at the end.
bool IsPlainString(const ValueData& value) {
  const auto& b = value.bytes;
  // The size test stands first because the later ones index back from the end.
  if (b.size() < 2 || b.size() % 2 != 0 || b[b.size() - 1] != 0 || b[b.size() - 2] != 0) return false;
  // Looks at whole units before the last one. The bytes 61 00 00 00 62 00 00 00 fail at i = 2, so
  // such a value is exported in hex and the part after the inner terminator is not lost.
  for (size_t i = 0; i + 2 < b.size(); i += 2) {
    if (b[i] == 0 && b[i + 1] == 0) return false;
  }
  return true;
}

std::string Hex(const std::vector<BYTE>& bytes, const char* separator) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    if (i > 0) text += separator;
    text += digits;
  }
  return text;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The caller must have checked that there are exactly four bytes, as both callers here do.
DWORD Dword(const std::vector<BYTE>& bytes) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

}  // namespace

bool ParseKeyName(const std::string& text, KeyName* key) {
  const size_t slash = text.find('\\');
  // Without a backslash the position is npos and substr takes the whole text, so a bare "HKLM"
  // parses as a root with an empty path.
  const std::string_view root = std::string_view(text).substr(0, slash);
  for (const RootName& r : kRoots) {
    if (SameIgnoringCase(root, r.shorter) || SameIgnoringCase(root, r.longer)) {
      key->root = r.root;
      // Stores the long form whichever one was typed, so Full prints the same name for both.
      key->root_name = r.longer;
      key->path = slash == std::string::npos ? "" : TidyPath(std::string_view(text).substr(slash + 1));
      return true;
    }
  }
  return false;
}

std::string TypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: {
      char text[24];
      std::snprintf(text, sizeof text, "type 0x%x", type);
      return text;
    }
  }
}

std::string ShowValue(const ValueData& value) {
  switch (value.type) {
    case REG_DWORD:
      if (value.bytes.size() == sizeof(DWORD)) return std::to_string(Dword(value.bytes));
      // A number of the wrong size leaves the switch and is shown as hex bytes.
      break;
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
      std::string text;
      for (const auto& s : Strings(value.bytes)) {
        if (!text.empty()) text += '\n';
        text += z::Utf8FromWide(s);
      }
      return text;
    }
  }
  return Hex(value.bytes, " ");
}

std::string ExportLine(const std::string& name, const ValueData& value) {
  std::string line = name.empty() ? "@=" : Quoted(name) + "=";
  if (value.type == REG_DWORD && value.bytes.size() == sizeof(DWORD)) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", Dword(value.bytes));
    return line + digits;
  }
  if (value.type == REG_SZ && IsPlainString(value)) return line + Quoted(ShowValue(value));
  if (value.type == REG_BINARY) return line + "hex:" + Hex(value.bytes, ",");
  char kind[24];
  // The type number is itself in hex, so a REG_EXPAND_SZ, type 2, starts with hex(2):.
  std::snprintf(kind, sizeof kind, "hex(%x):", value.type);
  return line + kind + Hex(value.bytes, ",");
}

}  // namespace zreg
