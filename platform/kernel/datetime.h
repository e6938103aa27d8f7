// Time: system time is UTC, local time follows the host's time zone. File
// times count 100 ns since 1601-01-01 UTC.
#pragma once

#include "platform/kernel/types.h"

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
// Fail (ERROR_INVALID_PARAMETER) on fields out of range or years before 1601.
BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time);
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
