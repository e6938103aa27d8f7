/*
 * Measures, copies, compares and searches terminated UTF-16 text one code unit at a time. The
 * comparisons share one template that takes the folding function, and the case-blind search builds
 * on them. Copies go into the caller's buffer, and searches return pointers into the text they
 * were given.
 */
#include "platform/kernel/text.h"

namespace {

template <WCHAR (*Fold)(WCHAR)>
int Compare(LPCWSTR a, LPCWSTR b, int count) {
  // A negative count means no limit, so only a difference or the terminator ends the loop.
  for (int i = 0; count < 0 || i < count; ++i) {
    WCHAR ca = Fold(a[i]);
    WCHAR cb = Fold(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}

WCHAR Same(WCHAR c) { return c; }

}  // namespace

int lstrlenW(LPCWSTR text) {
  if (!text) return 0;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

LPWSTR lstrcpyW(LPWSTR dest, LPCWSTR src) {
  LPWSTR out = dest;
  while ((*out++ = *src++) != 0) {
  }
  return dest;
}

LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int max) {
  // With no room even for a terminator, dest is left untouched.
  if (max <= 0) return dest;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dest[i] = src[i];
  dest[i] = 0;
  return dest;
}

LPWSTR lstrcatW(LPWSTR dest, LPCWSTR src) {
  lstrcpyW(dest + lstrlenW(dest), src);
  return dest;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return Compare<Same>(a, b, -1); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return Compare<z::ToLower>(a, b, -1); }
int StrCmpNW(LPCWSTR a, LPCWSTR b, int count) { return Compare<Same>(a, b, count); }
int StrCmpNIW(LPCWSTR a, LPCWSTR b, int count) { return Compare<z::ToLower>(a, b, count); }

LPWSTR StrChrW(LPCWSTR text, WCHAR c) {
  for (; *text; ++text) {
    if (*text == c) return const_cast<LPWSTR>(text);
  }
  return nullptr;
}

LPWSTR StrRChrW(LPCWSTR start, LPCWSTR end, WCHAR c) {
  LPCWSTR found = nullptr;
  for (LPCWSTR p = start; end ? p < end : *p != 0; ++p) {
    if (*p == c) found = p;
  }
  return const_cast<LPWSTR>(found);
}

LPWSTR StrStrIW(LPCWSTR haystack, LPCWSTR needle) {
  int length = lstrlenW(needle);
  for (LPCWSTR p = haystack; *p; ++p) {
    if (StrCmpNIW(p, needle, length) == 0) return const_cast<LPWSTR>(p);
  }
  // An empty needle matches at the start, even in an empty haystack, where the loop never runs.
  return length == 0 ? const_cast<LPWSTR>(haystack) : nullptr;
}

int StrToIntW(LPCWSTR text) {
  bool negative = *text == u'-';
  if (*text == u'-' || *text == u'+') ++text;
  long long value = 0;
  // Stopping at 2^31 keeps value from overflowing, yet still reads "-2147483648" exactly.
  for (; *text >= u'0' && *text <= u'9' && value < 0x80000000LL; ++text) {
    value = value * 10 + (*text - u'0');
  }
  return static_cast<int>(negative ? -value : value);
}
