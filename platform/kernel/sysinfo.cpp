// Version, system parameters, idle timer and processor information.
#include "platform/kernel/sysinfo.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"

#include <sys/utsname.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>

namespace {

constexpr DWORD kMajor = 4;
constexpr DWORD kMinor = 20;
constexpr DWORD kBuild = 14847;

// Idle time-outs in seconds, kept for the process's life.
struct IdleTimeouts {
  // Guards the three time-outs below, which GetTimeout and SetTimeout reach from whichever thread
  // calls.
  std::mutex lock;
  DWORD battery = 180;
  DWORD external = 300;
  DWORD wakeup = 60;
};

// Never deleted, so the time-outs stay usable while the process exits.
IdleTimeouts& Timeouts() {
  static IdleTimeouts* timeouts = new IdleTimeouts;
  return *timeouts;
}

// Null until a handler is installed; until then actions not handled here fail.
std::atomic<z::SystemParameterHandler> parameter_handler{nullptr};

using Clock = std::chrono::steady_clock;
// Starts at the time this variable is initialized, so the idle time is meaningful before the first
// reset. The steady clock does not jump when the wall clock is set.
std::atomic<Clock::rep> last_idle_reset{Clock::now().time_since_epoch().count()};

std::string Trimmed(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  std::size_t start = text.find_first_not_of(" \t\r\n");
  // Blank text has no last character to keep, so end is tested before start is used. For "  ab "
  // start is 2 and end is 3, giving 2 characters.
  return end == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

std::string Machine() {
  utsname name{};
  return uname(&name) == 0 ? name.machine : "";
}

std::string ProductName() {
  std::ifstream file("/sys/class/dmi/id/product_name");
  std::string line;
  std::getline(file, line);
  line = Trimmed(line);
  // A missing or blank DMI entry gives a name such as "Linux x86_64" instead.
  return line.empty() ? "Linux " + Machine() : line;
}

// The value of the first "key : value" line of /proc/cpuinfo for one of keys.
std::string CpuInfo(std::initializer_list<const char*> keys) {
  // The keys are in order of preference: the file is read again for each, so an earlier key wins
  // even if a later one stands higher in the file.
  for (const char* key : keys) {
    std::ifstream file("/proc/cpuinfo");
    for (std::string line; std::getline(file, line);) {
      std::size_t colon = line.find(':');
      // Names are padded before the colon, hence the trimming. Splitting at the first colon keeps
      // later ones in the value.
      if (colon != std::string::npos && Trimmed(line.substr(0, colon)) == key) {
        return Trimmed(line.substr(colon + 1));
      }
    }
  }
  return std::string();
}

// N comes from the destination array, so a field of 40 keeps at most 39 units and its terminator.
template <std::size_t N>
void CopyText(WCHAR (&out)[N], const std::string& text) {
  lstrcpynW(out, z::WideFromUtf8(text).c_str(), static_cast<int>(N));
}

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The member pointer selects the time-out, so one function serves all three GET actions.
BOOL GetTimeout(DWORD IdleTimeouts::*field, LPVOID data) {
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  IdleTimeouts& t = Timeouts();
  std::lock_guard guard(t.lock);
  *static_cast<DWORD*>(data) = t.*field;
  return TRUE;
}

BOOL SetTimeout(DWORD IdleTimeouts::*field, UINT seconds) {
  IdleTimeouts& t = Timeouts();
  std::lock_guard guard(t.lock);
  t.*field = seconds;
  return TRUE;
}

BOOL GetOemInfo(UINT bytes, LPVOID data) {
  // The size arrives in bytes: 64 bytes hold 31 characters and the terminator. A longer name is
  // cut and the call still succeeds.
  int capacity = static_cast<int>(bytes / sizeof(WCHAR));
  if (!data || capacity < 1) return Fail(ERROR_INSUFFICIENT_BUFFER);
  lstrcpynW(static_cast<LPWSTR>(data), z::WideFromUtf8(ProductName()).c_str(), capacity);
  return TRUE;
}

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  // The size must match exactly; otherwise nothing is written to the record.
  if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW)) {
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_CE;
  info->szCSDVersion[0] = 0;
  return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID data, UINT winIni) {
  switch (action) {
    case SPI_GETBATTERYIDLETIMEOUT: return GetTimeout(&IdleTimeouts::battery, data);
    case SPI_GETEXTERNALIDLETIMEOUT: return GetTimeout(&IdleTimeouts::external, data);
    case SPI_GETWAKEUPIDLETIMEOUT: return GetTimeout(&IdleTimeouts::wakeup, data);
    case SPI_SETBATTERYIDLETIMEOUT: return SetTimeout(&IdleTimeouts::battery, param);
    case SPI_SETEXTERNALIDLETIMEOUT: return SetTimeout(&IdleTimeouts::external, param);
    case SPI_SETWAKEUPIDLETIMEOUT: return SetTimeout(&IdleTimeouts::wakeup, param);
    case SPI_GETOEMINFO: return GetOemInfo(param, data);
  }
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
  // handler meanwhile.
  if (z::SystemParameterHandler handler = parameter_handler.load()) {
    return handler(action, param, data, winIni);
  }
  return Fail(ERROR_INVALID_PARAMETER);
}

void SystemIdleTimerReset() { last_idle_reset = Clock::now().time_since_epoch().count(); }

BOOL KernelIoControl(DWORD code, LPVOID, DWORD, LPVOID out, DWORD outSize, LPDWORD returned) {
  // Cleared first, so each failure below reports 0 bytes.
  if (returned) *returned = 0;
  if (code != IOCTL_PROCESSOR_INFORMATION) return Fail(ERROR_NOT_SUPPORTED);
  if (!out || outSize < sizeof(PROCESSOR_INFO)) return Fail(ERROR_INSUFFICIENT_BUFFER);
  // Zeroed, so the fields not set below, such as the revisions and the catalog number, read as 0
  // or empty text.
  PROCESSOR_INFO info{};
  info.wVersion = 1;
  std::string machine = Machine();
  // Kernels for different processors label the name differently; if none of these labels is
  // present the machine name is used.
  std::string name = CpuInfo({"model name", "Hardware", "Processor", "cpu model"});
  CopyText(info.szProcessorCore, machine);
  CopyText(info.szProcessorName, name.empty() ? machine : name);
  CopyText(info.szVendor, CpuInfo({"vendor_id", "CPU implementer"}));
  // The fraction is dropped, so "2400.123" gives 2400; without such a line the empty text gives 0.
  info.dwClockSpeed = static_cast<DWORD>(std::strtod(CpuInfo({"cpu MHz"}).c_str(), nullptr));
  // Copied as bytes, so out needs no particular alignment.
  std::memcpy(out, &info, sizeof info);
  if (returned) *returned = sizeof info;
  return TRUE;
}

namespace z {

void SetSystemParameterHandler(SystemParameterHandler handler) { parameter_handler = handler; }

DWORD IdleMilliseconds() {
  Clock::duration since = Clock::now().time_since_epoch() - Clock::duration(last_idle_reset.load());
  // The cast keeps the low 32 bits, so the count starts again from 0 after about 49.7 days.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace z
