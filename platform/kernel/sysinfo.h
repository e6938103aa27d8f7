// System information and device services.
#pragma once

#include "platform/kernel/types.h"

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOW) == 276);
using LPOSVERSIONINFOW = OSVERSIONINFOW*;
constexpr DWORD VER_PLATFORM_WIN32_CE = 3;

// Version 4.20 of the platform; fails with ERROR_INSUFFICIENT_BUFFER unless
// dwOSVersionInfoSize is set to the record's size.
BOOL GetVersionExW(LPOSVERSIONINFOW info);

constexpr UINT SPI_SETBATTERYIDLETIMEOUT = 251;
constexpr UINT SPI_GETBATTERYIDLETIMEOUT = 252;
constexpr UINT SPI_SETEXTERNALIDLETIMEOUT = 253;
constexpr UINT SPI_GETEXTERNALIDLETIMEOUT = 254;
constexpr UINT SPI_SETWAKEUPIDLETIMEOUT = 255;
constexpr UINT SPI_GETWAKEUPIDLETIMEOUT = 256;
constexpr UINT SPI_GETOEMINFO = 258;
constexpr UINT SPIF_UPDATEINIFILE = 0x1;
constexpr UINT SPIF_SENDCHANGE = 0x2;

// Handled here: the idle time-outs (SET: the seconds in param; GET: a DWORD
// at data), kept in the layer for the process's life; SPI_GETOEMINFO: the
// machine's product name (DMI) as text into data of param bytes. Every other
// action goes to the handler installed with SetSystemParameterHandler (the
// window manager answers the display's), else fails with
// ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfoW(UINT action, UINT param, LPVOID data, UINT winIni);

// Records the time of the reset; the idle time (IdleMilliseconds) counts
// from the last one.
void SystemIdleTimerReset();

// Processor information, 576 bytes out: core and name from /proc/cpuinfo.
constexpr DWORD IOCTL_PROCESSOR_INFORMATION = 0x01010064;
struct PROCESSOR_INFO {
  WORD wVersion;  // 1
  WCHAR szProcessorCore[40];
  WORD wCoreRevision;
  WCHAR szProcessorName[40];
  WORD wProcessorRevision;
  WCHAR szCatalogNumber[100];
  WCHAR szVendor[100];
  DWORD dwInstructionSet;
  DWORD dwClockSpeed;  // MHz
};
static_assert(offsetof(PROCESSOR_INFO, szProcessorName) == 84);
static_assert(offsetof(PROCESSOR_INFO, dwInstructionSet) == 568);
static_assert(sizeof(PROCESSOR_INFO) == 576);
// Other codes fail with ERROR_NOT_SUPPORTED.
BOOL KernelIoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned);

namespace z {

using SystemParameterHandler = BOOL (*)(UINT action, UINT param, LPVOID data, UINT winIni);
void SetSystemParameterHandler(SystemParameterHandler handler);

// Milliseconds since the last SystemIdleTimerReset (or the start).
DWORD IdleMilliseconds();

}  // namespace z
