#include "tools/zimg/capture_module.h"

#include <system_error>
#include <utility>

#include "imaging/formats/img_format_registry.h"

FormatModulePreload::FormatModulePreload(std::u16string name) : name_(std::move(name)) {
  try {
    worker_ = std::thread([this] { LoadFormatModule(name_.c_str()); });
  } catch (const std::system_error&) {
    // Without a thread the save finds and loads the module itself.
  }
}

FormatModulePreload::~FormatModulePreload() { Wait(); }

void FormatModulePreload::Wait() {
  if (worker_.joinable()) worker_.join();
}
