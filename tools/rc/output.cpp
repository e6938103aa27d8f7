/*
 * Renders resources as C++ text and file lists as make text. GenerateSource makes two passes over
 * the same vector: the first defines byte and name arrays, the second a table pointing at them.
 * The index i in the array names joins the two passes, so both must see the same order.
 */
#include "tools/rc/output.h"

#include <cstdio>
#include <sstream>

namespace zrc {
namespace {

void Bytes(std::ostringstream& out, const std::vector<std::uint8_t>& data) {
  char hex[8];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%02x,", data[i]);
    out << (i % 16 == 0 ? "\n    " : "") << hex;
  }
}

// Code units are written as numbers, so no character needs quoting: "AB" becomes
// {0x0041,0x0042,0}. The final 0 terminates the string and keeps an empty one valid.
void WideString(std::ostringstream& out, const std::u16string& text) {
  out << "{";
  char code[12];
  for (char16_t c : text) {
    std::snprintf(code, sizeof code, "0x%04x,", static_cast<unsigned>(c));
    out << code;
  }
  out << "0}";
}

}  // namespace

std::string GenerateSource(const std::string& module, const std::string& script,
                           const std::vector<Resource>& resources) {
  std::ostringstream out;
  out << "// Resources of " << module << ", compiled by zrc from " << script << ".\n"
      << "// Generated at build time: edit the script, not this file.\n";
  // A script without resources yields just the comment lines, which still compile and register
  // nothing.
  if (resources.empty()) return out.str();
  out << "#include \"platform/kernel/resources.h\"\n\n#include <iterator>\n\nnamespace {\n\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    // At least one byte: C++ has no empty arrays; the entry keeps the real size.
    out << "alignas(8) const unsigned char kData" << i << "[] = {";
    Bytes(out, r.data.empty() ? std::vector<std::uint8_t>{0} : r.data);
    out << "\n};\n";
    // Numbered types and names live in the table itself; an array is needed for text ones alone.
    if (!r.type.isNumber) {
      out << "const char16_t kType" << i << "[] = ";
      WideString(out, r.type.text);
      out << ";\n";
    }
    if (!r.name.isNumber) {
      out << "const char16_t kName" << i << "[] = ";
      WideString(out, r.name.text);
      out << ";\n";
    }
  }
  out << "\nconst z::ResourceEntry kResources[] = {\n";
  for (std::size_t i = 0; i < resources.size(); ++i) {
    const Resource& r = resources[i];
    // A dialog numbered 101 with 60 bytes at index 0 gives {nullptr, 5, nullptr, 101, kData0, 60}.
    // A null pointer marks a numeric id.
    out << "    {" << (r.type.isNumber ? "nullptr" : "kType" + std::to_string(i)) << ", " << r.type.number
        << ", " << (r.name.isNumber ? "nullptr" : "kName" + std::to_string(i)) << ", " << r.name.number
        << ", kData" << i << ", " << r.data.size() << "},\n";
  }
  // The registration object is defined after the table it passes on, and its destructor hands back
  // the same address when the module goes away.
  out << "};\n\n"
      << "// Registered while the module is loaded.\n"
      << "struct Registration {\n"
      << "  Registration() { z::RegisterModuleResources(kResources, kResources, std::size(kResources)); }\n"
      << "  ~Registration() { z::UnregisterModuleResources(kResources); }\n"
      << "} registration;\n\n"
      << "}  // namespace\n";
  return out.str();
}

std::string DependencyLine(const std::string& target, const std::vector<std::string>& files) {
  auto escape = [](const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == ' ' || c == '#' || c == '$') out += '\\';
      out += c;
    }
    return out;
  };
  std::string line = escape(target) + ":";
  for (const std::string& f : files) line += " " + escape(f);
  return line + "\n";
}

}  // namespace zrc
