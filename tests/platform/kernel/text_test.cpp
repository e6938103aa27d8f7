/*
 * Pins down the exact results of the text functions: formatting, comparing, changing case,
 * copying, searching and converting between UTF-8 and UTF-16. Most tests run a table of inputs and
 * expected results through one function, and the rest are single calls at the edge of a buffer or
 * a character range. Buffer sizes count the terminator throughout, while most returned lengths
 * leave it out. Non-ASCII text is written in escapes, so the results do not depend on the encoding
 * of the source.
 */
#include "platform/kernel/errors.h"
#include "platform/kernel/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// The arguments reach wsprintfW unchecked, as C variable arguments, so each must have the type its
// format names; that is why some cases carry suffixes or casts. The returned count has to equal
// the length of the text.
template <class... Args>
std::u16string Format(const char16_t* format, Args... args) {
  WCHAR out[2048];
  int n = wsprintfW(out, format, args...);
  EXPECT_EQ(n, lstrlenW(out));
  return out;
}

TEST(Formatter, FormatsWhatTheSystemUses) {
  const LONG minusFive = -5;
  // Some rows show rules that are easy to break. A width is a minimum, so %03d leaves 1234 whole.
  // The sign counts towards it: %05d makes -0042 of -42. A minus flag wins over a zero, %*d takes
  // its width, 4, from the arguments, and a lone % at the end is dropped.
  const struct {
    std::u16string got;
    std::u16string expected;
  } cases[] = {
      {Format(u"\\Screen%03d.", 7), u"\\Screen007."},
      {Format(u"%03d", 1234), u"1234"},
      {Format(u"%02d/%02d/%02d", 5, 3, 24), u"05/03/24"},
      {Format(u"%02d:%02d", 9, 0), u"09:00"},
      {Format(u"\\%s\\Vol:", u"Storage Card"), u"\\Storage Card\\Vol:"},
      {Format(u"%s,-%d", u"\\Windows\\app", 101), u"\\Windows\\app,-101"},
      {Format(u"Zerko_%sfile", u"jpg"), u"Zerko_jpgfile"},
      {Format(u"\"%s\" \"%s\"", u"a b", u"%1"), u"\"a b\" \"%1\""},
      {Format(u"%x|%X|%08X|%#x", 255u, 255u, 0xBEEFu, 16u), u"ff|FF|0000BEEF|0x10"},
      {Format(u"[%5d][%-5d][%05d][%-05d]", 42, 42, -42, 7), u"[   42][42   ][-0042][7    ]"},
      {Format(u"%d %d %u", INT_MIN, INT_MAX, 4294967295u), u"-2147483648 2147483647 4294967295"},
      {Format(u"%ld %lu %i", minusFive, static_cast<ULONG>(7), 3), u"-5 7 3"},
      {Format(u"%c%c%%", u'Z', 0xE9), u"Z\u00e9%"},
      {Format(u"[%6s][%-6s][%.2s][%*d]", u"ab", u"ab", u"abcdef", 4, 9), u"[    ab][ab    ][ab][   9]"},
      {Format(u"%hs|%S", "gr\xc3\xbc\xc3\x9f", "x"), u"gr\u00fc\u00df|x"},
      {Format(u"%s", static_cast<LPCWSTR>(nullptr)), u"(null)"},
      {Format(u"%I64d %llu", -1LL, 18446744073709551615ULL), u"-1 18446744073709551615"},
      {Format(u"100%"), u"100"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Formatter, LimitsItsOutput) {
  std::u16string longText(3000, u'x');
  WCHAR big[4096];
  // wsprintfW stops at 1024 characters however large the buffer is, because it is never told the
  // size.
  EXPECT_EQ(wsprintfW(big, u"%s", longText.c_str()), 1024);
  EXPECT_EQ(lstrlenW(big), 1024);

  WCHAR small[6];
  // Six elements hold five characters. Text that had to be cut returns -1 but is still terminated,
  // while 12345 fits exactly and returns its length.
  EXPECT_EQ(wnsprintfW(small, 6, u"%s", u"abcdefgh"), -1);
  EXPECT_EQ(std::u16string(small), u"abcde");
  EXPECT_EQ(wnsprintfW(small, 6, u"%d", 12345), 5);
  EXPECT_EQ(std::u16string(small), u"12345");
}

TEST(Text, ComparesWithAndWithoutCase) {
  // The exact order follows the character codes: j comes after J, so the first row gives 1, and
  // U+00C4 comes before U+00E4, so the third gives -1. With case ignored, both pairs are equal.
  const struct {
    const char16_t* a;
    const char16_t* b;
    int exact;
    int folded;
  } cases[] = {
      {u"jpg", u"JPG", 1, 0},
      {u"abc", u"abd", -1, -1},
      {u"\u00c4rger", u"\u00e4RGER", -1, 0},          // Latin-1
      {u"\u0160KODA", u"\u0161koda", -1, 0},          // Latin Extended-A
      {u"\u0391\u03b8\u0397\u039d\u0391", u"\u03b1\u0398\u03b7\u03bd\u03b1", -1, 0},  // Greek
      {u"\u041c\u043e\u0441\u043a\u0432\u0430", u"\u043c\u041e\u0421\u041a\u0412\u0410", -1, 0},
      {u"ab", u"abc", -1, -1},
      {u"", u"", 0, 0},
  };
  // Only the sign of a comparison is looked at, so the functions are free in the size of the
  // number they return.
  auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(lstrcmpW(c.a, c.b)), c.exact);
    EXPECT_EQ(sign(lstrcmpiW(c.a, c.b)), c.folded);
  }
  EXPECT_EQ(StrCmpNIW(u"http://x", u"HTTP://y", 7), 0);
  EXPECT_NE(StrCmpNW(u"http://x", u"HTTP://y", 7), 0);
}

TEST(Text, ConvertsCase) {
  WCHAR text[] = u"Jpeg \u00e9t\u00e9 \u00ff \u0142\u00f3d\u017a";
  CharUpperW(text);
  // The upper case of U+00FF is U+0178, outside Latin-1, so adding a fixed distance within that
  // block would not do.
  EXPECT_EQ(std::u16string(text), u"JPEG \u00c9T\u00c9 \u0178 \u0141\u00d3D\u0179");
  CharLowerW(text);
  EXPECT_EQ(std::u16string(text), u"jpeg \u00e9t\u00e9 \u00ff \u0142\u00f3d\u017a");
  // One character in the pointer's low word.
  LPWSTR one = CharUpperW(reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(u'q')));
  EXPECT_EQ(reinterpret_cast<UINT_PTR>(one), static_cast<UINT_PTR>(u'Q'));
  EXPECT_EQ(z::ToUpper(u'\u00df'), u'\u00df');  // no single upper case letter
  EXPECT_EQ(z::ToUpper(u'\u00f7'), u'\u00f7');  // division sign
}

TEST(Text, CopiesAndSearches) {
  WCHAR buffer[8];
  // The count of 8 includes the terminator, so seven characters are copied.
  lstrcpynW(buffer, u"abcdefghij", 8);
  EXPECT_EQ(std::u16string(buffer), u"abcdefg");
  lstrcpyW(buffer, u"ab");
  lstrcatW(buffer, u"cd");
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  EXPECT_EQ(lstrlenW(nullptr), 0);

  const char16_t* path = u"\\My Documents\\Screen001.jpg";
  // The backslashes are at 0 and 13. A null end searches the whole string and finds the second; an
  // end at path + 5 leaves only the first in range.
  EXPECT_EQ(StrRChrW(path, nullptr, u'\\'), path + 13);
  EXPECT_EQ(StrRChrW(path, path + 5, u'\\'), path);
  EXPECT_EQ(StrChrW(path, u'.'), path + 23);
  EXPECT_EQ(StrChrW(path, u'?'), nullptr);
  EXPECT_EQ(StrStrIW(path, u"SCREEN"), path + 14);
  // Reading stops at the first character that is not a digit, and text without a leading number
  // gives 0.
  EXPECT_EQ(StrToIntW(u"-42x"), -42);
  EXPECT_EQ(StrToIntW(u"x"), 0);
}

TEST(Text, ConvertsUtf8AtTheHostBoundary) {
  const struct {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"plain", u"plain"},
      {"gr\xc3\xbc\xc3\x9f \xe2\x82\xac", u"gr\u00fc\u00df \u20ac"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      {"\xef\xbe\x88", u"\uff88"},
  };
  // Each pair has to convert both ways without loss, including U+1F600, which takes four bytes in
  // UTF-8 and a surrogate pair in UTF-16.
  for (const auto& c : cases) {
    EXPECT_EQ(z::WideFromUtf8(c.utf8), c.wide);
    EXPECT_EQ(z::Utf8FromWide(c.wide), c.utf8);
  }
  // Malformed input becomes U+FFFD.
  EXPECT_EQ(z::WideFromUtf8("a\xff" "b\xc0\xaf" "c\xe2\x82"), u"a\ufffdb\ufffd\ufffdc\ufffd\ufffd");
  // Half a surrogate pair is no character, so it too becomes U+FFFD, which is EF BF BD in UTF-8.
  EXPECT_EQ(z::Utf8FromWide(std::u16string(1, u'\xd800')), "\xef\xbf\xbd");

  WCHAR wide[8];
  // A length of -1 includes the terminator, in the input and in the count: two characters and the
  // NUL give 3. With no buffer and size 0 the call only reports the size needed.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xc3\xa9", -1, nullptr, 0), 3);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "h\xc3\xa9", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"h\u00e9");
  // Nine characters and the terminator do not fit into four elements, so the result is 0 and the
  // reason is in GetLastError.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "long text", -1, wide, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char narrow[8];
  // The euro sign takes three bytes in UTF-8, and the terminator makes four.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20ac", -1, narrow, 8, nullptr, nullptr), 4);
  EXPECT_STREQ(narrow, "\xe2\x82\xac");
}

}  // namespace
