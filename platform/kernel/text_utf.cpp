// UTF-8 <-> UTF-16 at the host boundary.
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Callers pass at most U+10FFFF and no surrogates; nothing is checked here. Each branch puts the
// top bits in the lead byte and six bits in each continuation byte, so U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // Taking off 0x10000 leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, which splits
    // into D83D and DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (c >> 10));
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// Decodes one UTF-8 sequence at text[i], advancing i; malformed input
// (bad lead, missing continuation, overlong, surrogate, > U+10FFFF) gives
// U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // Leads 80 to BF are stray continuation bytes, C0 and C1 could only start overlong forms, and F5
  // and up would pass U+10FFFF; they all give -1.
  int extra = lead >= 0xF5 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
  // The sign is tested first, because adding -1 to an unsigned index would wrap. The second test
  // catches a sequence cut off by the end of the text.
  if (extra < 0 || i + extra >= text.size()) {
    ++i;
    return kReplacement;
  }
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for one, two or three continuation
  // bytes.
  char32_t c = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = byte(i + k);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (next & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Only the finished value shows these errors: E0 80 80 is overlong, ED A0 80 is the surrogate
  // D800, and F4 90 80 80 is 0x110000.
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return c;
}

}  // namespace

namespace z {

std::string Utf8FromWide(std::u16string_view text) {
  std::string out;
  // A lower bound only, since one unit can take three bytes.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra increment steps over the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner has no valid UTF-8 form.
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8FromWide(LPCWSTR text) {
  return text ? Utf8FromWide(std::u16string_view(text)) : std::string();
}

std::u16string WideFromUtf8(std::string_view text) {
  std::u16string out;
  // Enough for any input: no byte yields more than one unit, and four-byte sequences yield two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) AppendUtf16(out, DecodeUtf8(text, i));
  return out;
}

}  // namespace z

namespace {

// Copies a converted text (with its terminator when the source had one) into
// dest of destLength units, or reports the size needed when destLength is 0.
template <class Char, class Text>
int Deliver(const Text& converted, Char* dest, int destLength) {
  int needed = static_cast<int>(converted.size());
  if (destLength == 0) return needed;
  // An exact fit is accepted; a text that is too long leaves dest untouched.
  if (needed > destLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(converted.begin(), converted.end(), dest);
  return needed;
}

bool KnownCodePage(UINT codePage) {
  if (codePage == CP_ACP || codePage == CP_UTF8) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR src, int srcLength, LPWSTR dest,
                        int destLength) {
  if (!KnownCodePage(codePage) || !src || destLength < 0) return 0;
  // A negative length includes the terminator in the conversion and in the result, so "Hi" with -1
  // returns 3.
  std::size_t length = srcLength < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLength);
  return Deliver(z::WideFromUtf8(std::string_view(src, length)), dest, destLength);
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dest,
                        int destLength, LPCSTR, BOOL* usedDefault) {
  if (!KnownCodePage(codePage) || !src || destLength < 0) return 0;
  if (usedDefault) *usedDefault = FALSE;
  std::size_t length = srcLength < 0 ? std::char_traits<char16_t>::length(src) + 1
                                     : static_cast<std::size_t>(srcLength);
  return Deliver(z::Utf8FromWide(std::u16string_view(src, length)), dest, destLength);
}
