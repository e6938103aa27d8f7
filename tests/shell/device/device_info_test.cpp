// The device's model and processor, and files beside the program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/kernel/kernel.h"
#include "shell/device_info.h"
#include "shell/module_sibling.h"

namespace {

// The tests read the host's own sources, the DMI product name and /proc/cpuinfo, and compare them
// with what the device functions report. Trailing spaces and carriage returns are cut off, and an
// unreadable file gives an empty line, which selects the OEM fallback in the model test.
std::string FirstLine(const char* path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST(GetDeviceModel, DmiProductNameElseTheOemInformation) {
  WCHAR model[64];
  GetDeviceModel(model);
  const std::string dmi = FirstLine("/sys/class/dmi/id/product_name");
  if (!dmi.empty()) {
    // The buffer holds 64 characters, so a long name is cut to 63 plus the terminating zero.
    EXPECT_EQ(z::Utf8FromWide(model), dmi.substr(0, 63));
  } else {
    WCHAR oem[64] = {};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, 64, oem, 0));
    EXPECT_EQ(std::u16string(model), std::u16string(oem));
  }
  EXPECT_NE(model[0], 0);
}

TEST(GetDeviceModel, TheDeviceLibraryLiesBesideTheProgram) {
  HMODULE library = LoadLibraryW(u"iPAQUtil.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "iPAQGetModelID"), nullptr);
  FreeLibrary(library);
}

TEST(IsPxaProcessor, FollowsTheProcessorName) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  const std::string text((std::istreambuf_iterator<char>(cpuinfo)), {});
  const bool pxa = text.find("PXA") != std::string::npos;
  EXPECT_EQ(IsPxaProcessor() != 0, pxa);
  // The second call must give the same answer as the first.
  EXPECT_EQ(IsPxaProcessor() != 0, pxa);  // kept
}

TEST(GetModuleSiblingPath, ReplacesTheProgramsName) {
  WCHAR path[MAX_PATH];
  ASSERT_TRUE(GetModuleSiblingPath(path, u"ZUpdate.exe", nullptr));
  // The host path is converted to the device's form before the comparison.
  EXPECT_EQ(std::u16string(path), z::DevicePath(ZERKO_BIN_DIR "/ZUpdate.exe"));
}

}  // namespace
