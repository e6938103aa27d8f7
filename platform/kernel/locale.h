// Locale: the user's and the system's locale are the host's (LC_ALL,
// LC_TIME / LC_MESSAGES, LANG).
#pragma once

#include "platform/kernel/types.h"

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

using LCTYPE = DWORD;
constexpr LCTYPE LOCALE_SISO639LANGNAME = 0x59;    // "de"
constexpr LCTYPE LOCALE_SISO3166CTRYNAME = 0x5A;   // "DE"
constexpr LCTYPE LOCALE_SENGLANGUAGE = 0x1001;     // "German"

// The host's language from LC_ALL, LC_MESSAGES or LANG (the first one set);
// "C", "POSIX" or none count as English. Returns the characters written
// including the terminator; with size 0 the size needed.
int GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);

constexpr DWORD DATE_SHORTDATE = 0x1;
constexpr DWORD DATE_LONGDATE = 0x2;
constexpr DWORD TIME_NOMINUTESORSECONDS = 0x1;
constexpr DWORD TIME_NOSECONDS = 0x2;
constexpr DWORD TIME_NOTIMEMARKER = 0x4;
constexpr DWORD TIME_FORCE24HOURFORMAT = 0x8;

// Without a format picture the host locale's formats are used (LC_TIME:
// short date = its date format, time = its time format). A picture uses the
// platform's letters: d dd ddd dddd M MM MMM MMMM y yy yyyy, h hh H HH m mm
// s ss t tt, text in '...'. A null time means now. Returns the characters
// written including the terminator, with size 0 the size needed; 0 with
// ERROR_INSUFFICIENT_BUFFER when it does not fit.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* date, LPCWSTR format, LPWSTR out,
                   int size);
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR out,
                   int size);
