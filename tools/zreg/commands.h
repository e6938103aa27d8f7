// The zreg commands. Each returns the exit status (0 success, 1 failure)
// and explains a failure on stderr.
#pragma once

#include "tools/zreg/reg_text.h"

#include <string>

namespace zreg {

int List(const KeyName& key);
int Get(const KeyName& key, const std::string& name);
int SetDword(const KeyName& key, const std::string& name, DWORD value);
int SetString(const KeyName& key, const std::string& name, const std::string& text);
int DeleteKey(const KeyName& key);
int DeleteValue(const KeyName& key, const std::string& name);
// The key and everything below it; with no key, the whole registry.
int Export(const KeyName* key);

}  // namespace zreg
