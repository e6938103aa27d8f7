// Calendar times and file times (100 ns since 1601-01-01 UTC).
#include "platform/kernel/datetime.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/hostfs.h"

#include <ctime>

using z::kernel::FileTimeValue;
using z::kernel::kUnixEpochInFileTime;
using z::kernel::MakeFileTime;

namespace {

constexpr ULONGLONG kTicksPerMs = 10000;
constexpr ULONGLONG kTicksPerDay = 86400ULL * 1000 * kTicksPerMs;

// Days from 1601-01-01 to y-m-d of the proleptic Gregorian calendar.
long long DaysFrom1601(int y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end, and January and February belong
  // to the year before. 1601-01-01 becomes year 1600, era 4, day 306 of the era: 584694 - 719468 +
  // 134774 = 0.
  y -= m <= 2;
  long long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March span 153 days, so the integer division yields the month starts: 0 for
  // March, 31 for April.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  constexpr long long k1601 = -134774;  // 1601-01-01 counted from 1970-01-01
  return era * 146097 + static_cast<long long>(doe) - 719468 - k1601;
}

void DateFromDays(long long days, SYSTEMTIME* t) {
  long long z = days - 134774 + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  auto doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, so the last day of a leap year is not counted
  // into the next.
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  unsigned d = doy - (153 * mp + 2) / 5 + 1;
  unsigned m = mp < 10 ? mp + 3 : mp - 9;
  t->wYear = static_cast<WORD>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
  t->wMonth = static_cast<WORD>(m);
  t->wDay = static_cast<WORD>(d);
  t->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// The month is tested before DaysInMonth uses it as an index. Year 30827 is the last whole year
// whose file times stay below the top bit, which FileTimeToSystemTime refuses. The weekday is not
// checked.
bool Valid(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 &&
         t.wSecond < 60 && t.wMilliseconds < 1000;
}

// The host's offset of local time from UTC at the given moment, in seconds.
long OffsetAt(std::time_t moment) {
  std::tm local{};
  // When the conversion fails the offset is 0, which treats local time as UTC.
  return localtime_r(&moment, &local) ? local.tm_gmtoff : 0;
}

long long UnixSeconds(ULONGLONG fileTime) {
  // Signed, because moments before 1970 come out negative.
  return static_cast<long long>(fileTime / 10000000) - static_cast<long long>(kUnixEpochInFileTime / 10000000);
}

FILETIME Shifted(const FILETIME& t, long seconds) {
  // A negative shift becomes a huge unsigned number, but the addition wraps round, so -3600
  // seconds moves the time one hour earlier.
  return MakeFileTime(FileTimeValue(t) + static_cast<ULONGLONG>(static_cast<long long>(seconds) * 10000000LL));
}

}  // namespace

BOOL SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
  if (!time || !fileTime || !Valid(*time)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONGLONG ms = ((time->wHour * 60ULL + time->wMinute) * 60ULL + time->wSecond) * 1000ULL +
                 time->wMilliseconds;
  *fileTime = MakeFileTime(static_cast<ULONGLONG>(DaysFrom1601(time->wYear, time->wMonth, time->wDay)) *
                               kTicksPerDay + ms * kTicksPerMs);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time) {
  if (!fileTime || !time || (fileTime->dwHighDateTime & 0x80000000)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ULONGLONG value = FileTimeValue(*fileTime);
  DateFromDays(static_cast<long long>(value / kTicksPerDay), time);
  // Ticks below a millisecond are dropped, so converting back may give a slightly smaller file
  // time.
  ULONGLONG ms = (value % kTicksPerDay) / kTicksPerMs;
  time->wMilliseconds = static_cast<WORD>(ms % 1000);
  time->wSecond = static_cast<WORD>(ms / 1000 % 60);
  time->wMinute = static_cast<WORD>(ms / 60000 % 60);
  time->wHour = static_cast<WORD>(ms / 3600000);
  return TRUE;
}

void GetSystemTime(SYSTEMTIME* time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  FILETIME ft = z::kernel::FileTimeFromUnix(now.tv_sec, now.tv_nsec);
  FileTimeToSystemTime(&ft, time);
}

void GetLocalTime(SYSTEMTIME* time) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // The offset is added to the clock and the sum split as if it were UTC, so the fields read as
  // local time.
  FILETIME ft = z::kernel::FileTimeFromUnix(now.tv_sec + OffsetAt(now.tv_sec), now.tv_nsec);
  FileTimeToSystemTime(&ft, time);
}

// The offset in force at that moment (not today's), so file times from the
// other half of the year show their own daylight-saving time.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
  if (!fileTime || !localFileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *localFileTime = Shifted(*fileTime, OffsetAt(UnixSeconds(FileTimeValue(*fileTime))));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime) {
  if (!localFileTime || !fileTime) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long local = UnixSeconds(FileTimeValue(*localFileTime));
  // The offset depends on the UTC moment being sought, so a first guess reads the local time as
  // UTC and the second lookup corrects it. If the offset goes from 1 to 2 hours at 01:00 UTC,
  // local 01:30 first finds 2 hours, giving 23:30 UTC; there the offset is 1 hour, so the result
  // is 00:30 UTC.
  long offset = OffsetAt(local - OffsetAt(local));
  *fileTime = Shifted(*localFileTime, -offset);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Both halves are joined first, so the times compare as unsigned 64-bit numbers.
  ULONGLONG x = FileTimeValue(*a);
  ULONGLONG y = FileTimeValue(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}
