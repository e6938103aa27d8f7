/*
 * Turns a file time into local calendar fields and writes them with the user's formats, falling
 * back to fixed numeric ones when the system call fails.
 */
#include "shell/file_times.h"

#include "platform/kernel/kernel.h"

namespace {

constexpr int kDateChars = 20;
// With the terminator: at most 19 date characters, a space and these 9 make 29, within the
// caller's 30.
constexpr int kTimeChars = 9;

bool ToLocalCalendar(const FILETIME* time, SYSTEMTIME* calendar) {
  FILETIME local;
  return FileTimeToLocalFileTime(time, &local) && FileTimeToSystemTime(&local, calendar);
}

void WriteDate(const SYSTEMTIME& calendar, LPWSTR out) {
  if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &calendar, nullptr, out, kDateChars)) return;
  // The fallback is day, month, two-digit year: 5 March 2024 gives 05/03/24.
  wnsprintfW(out, kDateChars, u"%02d/%02d/%02d", calendar.wDay, calendar.wMonth, calendar.wYear % 100);
}

void AppendTime(const SYSTEMTIME& calendar, LPWSTR out) {
  // The space replaces the date's terminator and the time is written right after it.
  LPWSTR end = out + lstrlenW(out);
  *end++ = u' ';
  *end = 0;
  if (GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &calendar, nullptr, end, kTimeChars)) return;
  wnsprintfW(end, kTimeChars, u"%02d:%02d", calendar.wHour, calendar.wMinute);
}

}  // namespace

LPWSTR FormatFileDateTime(const FILETIME* time, LPWSTR out) {
  out[0] = 0;
  // Zero would otherwise convert to a date around the start of 1601.
  if (time->dwLowDateTime == 0 && time->dwHighDateTime == 0) return out;
  SYSTEMTIME calendar;
  if (!ToLocalCalendar(time, &calendar)) return out;
  WriteDate(calendar, out);
  AppendTime(calendar, out);
  return out;
}

LPWSTR FormatFileDate(const FILETIME* time, LPWSTR out) {
  out[0] = 0;
  SYSTEMTIME calendar;
  if (ToLocalCalendar(time, &calendar)) WriteDate(calendar, out);
  return out;
}
