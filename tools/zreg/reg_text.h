// How zreg names keys and shows values.
#pragma once

#include "platform/kernel/registry.h"

#include <string>
#include <vector>

namespace zreg {

struct KeyName {
  HKEY root = nullptr;
  std::string root_name;  // the long form: "HKEY_LOCAL_MACHINE"
  std::string path;       // below the root, backslashes tidied; may be empty
  std::string Full() const { return path.empty() ? root_name : root_name + "\\" + path; }
};

// "HKLM\Software\Zerko" or "HKEY_LOCAL_MACHINE\Software\Zerko" (roots in any
// case). False for an unknown root.
bool ParseKeyName(const std::string& text, KeyName* key);

struct ValueData {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
};

// "REG_DWORD", ..., or "type 0x1234".
std::string TypeName(DWORD type);

// As `get` prints it: a 32-bit number in decimal, text as text (each string
// of a multi-string on its own line), anything else as hex bytes.
std::string ShowValue(const ValueData& value);

// One line of an export: "name"=dword:0000005f, "name"="text", @=...,
// "name"=hex(7):61,00,...
std::string ExportLine(const std::string& name, const ValueData& value);

}  // namespace zreg
