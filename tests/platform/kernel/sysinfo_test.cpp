/*
 * Queries the version, idle timeouts, machine and processor names and idle time, and compares them
 * with fixed values or with what Linux reports under /sys and /proc. Timeouts and the parameter
 * handler are state of the whole process, so the handler test takes its own handler out again
 * before it ends.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/sysinfo.h"
#include "platform/kernel/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// A file that is missing or unreadable gives an empty string, which NamesTheMachine takes to mean
// that the host has no product name to compare with.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\n')) line.pop_back();
  return line;
}

TEST(SystemInfo, ReportsPlatformVersion) {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 4u);
  EXPECT_EQ(info.dwMinorVersion, 20u);
  EXPECT_GT(info.dwBuildNumber, 0u);
  // The caller states the size of its structure; one that does not cover the fields must be
  // refused, even though the structure itself is fine.
  info.dwOSVersionInfoSize = 0;
  EXPECT_FALSE(GetVersionExW(&info));
}

TEST(SystemInfo, KeepsIdleTimeouts) {
  const struct {
    UINT set, get;
  } pairs[] = {{SPI_SETBATTERYIDLETIMEOUT, SPI_GETBATTERYIDLETIMEOUT},
               {SPI_SETEXTERNALIDLETIMEOUT, SPI_GETEXTERNALIDLETIMEOUT},
               {SPI_SETWAKEUPIDLETIMEOUT, SPI_GETWAKEUPIDLETIMEOUT}};
  DWORD value = 0;
  for (const auto& p : pairs) {
    // All three are set before one is read, each to a value of its own made from the action code.
    // Settings that shared one store would overwrite each other and fail below.
    ASSERT_TRUE(SystemParametersInfoW(p.set, 32000 + p.set, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
  }
  for (const auto& p : pairs) {
    ASSERT_TRUE(SystemParametersInfoW(p.get, 0, &value, 0));
    EXPECT_EQ(value, 32000 + p.set);
  }
  EXPECT_FALSE(SystemParametersInfoW(12345, 0, &value, 0));
}

TEST(SystemInfo, HandsOtherParametersToTheInstalledHandler) {
  z::SetSystemParameterHandler([](UINT action, UINT, LPVOID data, UINT) -> BOOL {
    // Returning FALSE passes the refusal on to the caller, so only action 48 succeeds while this
    // handler is in place.
    if (action != 48) return FALSE;
    *static_cast<DWORD*>(data) = 7;
    return TRUE;
  });
  DWORD value = 0;
  EXPECT_TRUE(SystemParametersInfoW(48, 0, &value, 0));
  EXPECT_EQ(value, 7u);
  z::SetSystemParameterHandler(nullptr);
  EXPECT_FALSE(SystemParametersInfoW(48, 0, &value, 0));
}

TEST(SystemInfo, NamesTheMachine) {
  WCHAR oem[32];
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, oem, 0));
  std::string product = FirstLine("/sys/class/dmi/id/product_name");
  if (!product.empty()) {
    EXPECT_EQ(z::Utf8FromWide(oem), product.substr(0, 31));
  } else {
    EXPECT_GT(lstrlenW(oem), 0);
  }
  WCHAR tiny[4];
  // The size is in bytes: 8 here, which is four characters and leaves room for three and the
  // terminator.
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETOEMINFO, sizeof tiny, tiny, 0));
  EXPECT_LE(lstrlenW(tiny), 3);
}

TEST(SystemInfo, DescribesTheProcessor) {
  PROCESSOR_INFO info{};
  DWORD returned = 0;
  ASSERT_TRUE(KernelIoControl(IOCTL_PROCESSOR_INFORMATION, nullptr, 0, &info, sizeof info, &returned));
  EXPECT_EQ(returned, 576u);
  EXPECT_EQ(info.wVersion, 1);
  EXPECT_GT(lstrlenW(info.szProcessorName), 0);
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) {
      // Skips the colon and the blank after it. The name is then cut to the 39 characters that fit
      // with a terminator, and the loop stops because the line is repeated for each processor.
      std::string name = line.substr(line.find(':') + 2);
      EXPECT_EQ(z::Utf8FromWide(info.szProcessorName), name.substr(0, 39));
      break;
    }
  }
  char small[100];
  // A buffer of 100 bytes is too small for the structure, which must be reported instead of being
  // filled in part.
  EXPECT_FALSE(KernelIoControl(IOCTL_PROCESSOR_INFORMATION, nullptr, 0, small, sizeof small, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(KernelIoControl(0x01010000, nullptr, 0, &info, sizeof info, &returned));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

TEST(SystemInfo, CountsIdleTimeFromTheLastReset) {
  SystemIdleTimerReset();
  EXPECT_LT(z::IdleMilliseconds(), 1000u);
}

}  // namespace
