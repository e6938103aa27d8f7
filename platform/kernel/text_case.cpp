// Case mapping of the letters the system's texts use: ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic and full-width Latin.
#include "platform/kernel/text.h"

namespace {

// Blocks where a lower case letter is its upper case letter + delta.
struct CaseBlock {
  WCHAR firstUpper, lastUpper;
  int delta;
  WCHAR except;  // a code in the block that is not a letter of it (0: none)
};

constexpr CaseBlock kBlocks[] = {
    {u'A', u'Z', 0x20, 0},      {0xC0, 0xDE, 0x20, 0xD7},    {0x391, 0x3A9, 0x20, 0x3A2},
    {0x410, 0x42F, 0x20, 0},    {0x400, 0x40F, 0x50, 0},     {0xFF21, 0xFF3A, 0x20, 0},
};

// Latin Extended-A (U+0100..U+017F) pairs an upper case letter with the next
// code: from even codes, except in two runs that start from odd ones. The
// partner of c, or c itself when it has none (ĸ, ŉ, ſ, and the İ/ı and Ÿ
// handled by the callers).
WCHAR ExtendedAPartner(WCHAR c) {
  if (c < 0x100 || c >= 0x17F || c == 0x138 || c == 0x149) return c;
  if (c == 0x130 || c == 0x131 || c == 0x178) return c;
  bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  bool first = oddRun ? (c & 1) : !(c & 1);
  return static_cast<WCHAR>(first ? c + 1 : c - 1);
}

bool ExtendedAIsUpper(WCHAR c) {
  bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  return oddRun ? (c & 1) : !(c & 1);
}

}  // namespace

namespace z {

WCHAR ToUpper(WCHAR c) {
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return u'I';
  for (const CaseBlock& b : kBlocks) {
    int upper = c - b.delta;
    if (upper >= b.firstUpper && upper <= b.lastUpper && upper != b.except) {
      return static_cast<WCHAR>(upper);
    }
  }
  WCHAR partner = ExtendedAPartner(c);
  return partner != c && !ExtendedAIsUpper(c) ? partner : c;
}

WCHAR ToLower(WCHAR c) {
  if (c == 0x178) return 0xFF;
  if (c == 0x130) return u'i';
  for (const CaseBlock& b : kBlocks) {
    if (c >= b.firstUpper && c <= b.lastUpper && c != b.except) {
      return static_cast<WCHAR>(c + b.delta);
    }
  }
  WCHAR partner = ExtendedAPartner(c);
  return partner != c && ExtendedAIsUpper(c) ? partner : c;
}

}  // namespace z

namespace {

// A "string" pointer whose high bits are zero carries one character.
bool IsCharacterPointer(LPCWSTR p) { return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0; }

template <WCHAR (*Map)(WCHAR)>
LPWSTR MapText(LPWSTR text) {
  if (IsCharacterPointer(text)) {
    auto c = static_cast<WCHAR>(reinterpret_cast<UINT_PTR>(text));
    return reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(Map(c)));
  }
  for (LPWSTR p = text; *p; ++p) *p = Map(*p);
  return text;
}

template <WCHAR (*Map)(WCHAR)>
DWORD MapBuffer(LPWSTR text, DWORD length) {
  for (DWORD i = 0; i < length; ++i) text[i] = Map(text[i]);
  return length;
}

}  // namespace

LPWSTR CharUpperW(LPWSTR text) { return MapText<z::ToUpper>(text); }
LPWSTR CharLowerW(LPWSTR text) { return MapText<z::ToLower>(text); }
DWORD CharUpperBuffW(LPWSTR text, DWORD length) { return MapBuffer<z::ToUpper>(text, length); }
DWORD CharLowerBuffW(LPWSTR text, DWORD length) { return MapBuffer<z::ToLower>(text, length); }
