// Wide text (UTF-16, WCHAR = char16_t): lengths, copies, comparisons, case
// conversion, the wsprintfW formatter and UTF-8 conversion at the host
// boundary. Comparisons are ordinal on case-folded code units; case folding
// covers ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and full-width
// Latin letters.
#pragma once

#include "platform/kernel/types.h"

#include <cstdarg>
#include <string>
#include <string_view>

int lstrlenW(LPCWSTR text);
LPWSTR lstrcpyW(LPWSTR dest, LPCWSTR src);
// Copies at most max - 1 characters and always terminates (max >= 1).
LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int max);
LPWSTR lstrcatW(LPWSTR dest, LPCWSTR src);
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
// Compare at most count characters.
int StrCmpNW(LPCWSTR a, LPCWSTR b, int count);
int StrCmpNIW(LPCWSTR a, LPCWSTR b, int count);
// First / last occurrence of c; StrRChrW searches [start, end), or to the
// terminator when end is null.
LPWSTR StrChrW(LPCWSTR text, WCHAR c);
LPWSTR StrRChrW(LPCWSTR start, LPCWSTR end, WCHAR c);
// First occurrence of needle, without regard to case.
LPWSTR StrStrIW(LPCWSTR haystack, LPCWSTR needle);
// Leading optional sign and decimal digits; 0 when there are none.
int StrToIntW(LPCWSTR text);

// In place. A pointer whose high bits are zero carries one character in its
// low word and the converted character comes back the same way.
LPWSTR CharUpperW(LPWSTR text);
LPWSTR CharLowerW(LPWSTR text);
DWORD CharUpperBuffW(LPWSTR text, DWORD length);
DWORD CharLowerBuffW(LPWSTR text, DWORD length);

// The formatter: %d %i %u %x %X %c %s %% with the flags '-' and '0', a width
// (or '*'), a precision for %s, and the size prefixes l (LONG, 32-bit as on
// the handheld), h (%hs: narrow UTF-8 text) and ll / I64 (64-bit). %s takes
// LPCWSTR; a null %s prints "(null)". Returns the characters written,
// without the terminator.
// wsprintfW writes at most 1024 characters plus the terminator.
int wsprintfW(LPWSTR out, LPCWSTR format, ...);
int wvsprintfW(LPWSTR out, LPCWSTR format, va_list args);
// Bounded: at most capacity - 1 characters plus the terminator; returns -1
// when the text was cut.
int wnsprintfW(LPWSTR out, int capacity, LPCWSTR format, ...);
int wvnsprintfW(LPWSTR out, int capacity, LPCWSTR format, va_list args);

// Code pages at the host boundary: both mean UTF-8 (the host's encoding).
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
// A length of -1 means "up to and including the terminator". With a
// destination size of 0 the needed size is returned.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dest,
                        int destLength);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLength, LPSTR dest,
                        int destLength, LPCSTR defaultChar, BOOL* usedDefault);

namespace z {

WCHAR ToUpper(WCHAR c);
WCHAR ToLower(WCHAR c);

// Invalid input (unpaired surrogates, malformed UTF-8) becomes U+FFFD.
std::string Utf8FromWide(std::u16string_view text);
std::string Utf8FromWide(LPCWSTR text);  // null gives ""
std::u16string WideFromUtf8(std::string_view text);

}  // namespace z
