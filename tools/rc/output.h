// The C++ source that carries a module's resources and registers them with
// the platform when the module is loaded.
#pragma once

#include "tools/rc/resource.h"

#include <string>
#include <vector>

namespace zrc {

std::string GenerateSource(const std::string& module, const std::string& script,
                           const std::vector<Resource>& resources);

// A make-style dependency line: "target: files...".
std::string DependencyLine(const std::string& target, const std::vector<std::string>& files);

}  // namespace zrc
