/*
 * Checks calendar and file time conversion, local time, date and time formatting and language
 * names. The zone and locale tests steer the code through TZ, LC_ALL and LANG, which belong to the
 * whole process, so each puts back or clears what it set before it ends. Date and Time wrap the
 * formatting calls and turn a failure into a visible marker string, so that the expectations can
 * compare plain text.
 */
#include "platform/kernel/datetime.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// The weekday is compared too, so a round trip passes only if FileTimeToSystemTime works out the
// day of the week.
bool operator==(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
         a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond &&
         a.wMilliseconds == b.wMilliseconds;
}

// The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined.
ULONGLONG Value(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

TEST(Time, ConvertsBetweenCalendarAndFileTimes) {
  // File times count 100 ns ticks from the start of 1601. The 1970 row is 11,644,473,600 seconds
  // times 10,000,000 ticks.
  const struct {
    SYSTEMTIME time;
    ULONGLONG fileTime;
  } cases[] = {
      {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
      {{2000, 2, 2, 29, 12, 30, 15, 250}, 125963010152500000ULL},
      {{2024, 3, 4, 7, 23, 59, 59, 999}, 133543295999990000ULL},
  };
  for (const auto& c : cases) {
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
    EXPECT_EQ(Value(ft), c.fileTime);
    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_TRUE(back == c.time) << c.time.wYear;
  }
  // Each row breaks one rule: 29 February outside a leap year, a year before 1601, month 13, hour
  // 24.
  const SYSTEMTIME invalid[] = {{2023, 2, 0, 29, 0, 0, 0, 0}, {1600, 12, 0, 31, 0, 0, 0, 0},
                                {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 1, 0, 1, 24, 0, 0, 0}};
  for (const SYSTEMTIME& t : invalid) {
    FILETIME ft;
    EXPECT_FALSE(SystemTimeToFileTime(&t, &ft));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Time, LocalTimeFollowsTheHostZone) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the text getenv returned; afterwards the pointer only
  // tells whether TZ was set.
  std::string old = saved ? saved : "";
  // POSIX writes zones east of Greenwich with a minus sign. The rule puts winter one hour ahead of
  // UTC and summer, from the last Sunday of March to the last of October, two.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  SYSTEMTIME winter{2024, 1, 0, 15, 12, 0, 0, 0}, summer{2024, 7, 0, 15, 12, 0, 0, 0};
  for (auto [utc, hours] : {std::pair{winter, 1}, std::pair{summer, 2}}) {
    FILETIME ft, local, again;
    SystemTimeToFileTime(&utc, &ft);
    ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
    // One hour is 36,000,000,000 ticks.
    EXPECT_EQ(Value(local) - Value(ft), static_cast<ULONGLONG>(hours) * 36000000000ULL);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &again));
    EXPECT_EQ(CompareFileTime(&again, &ft), 0);
  }
  SYSTEMTIME now, local;
  GetSystemTime(&now);
  GetLocalTime(&local);
  EXPECT_GE(now.wYear, 2024);
  // Adding 24 keeps the difference positive across midnight: local 0 and UTC 23 give (0 + 24 - 23)
  // % 24 = 1.
  int ahead = (local.wHour + 24 - now.wHour) % 24;
  EXPECT_TRUE(ahead == 1 || ahead == 2) << ahead;
  if (saved) setenv("TZ", old.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

std::u16string Date(DWORD flags, const SYSTEMTIME& t, LPCWSTR picture = nullptr) {
  WCHAR out[64];
  int n = GetDateFormatW(LOCALE_USER_DEFAULT, flags, &t, picture, out, 64);
  // The returned count includes the terminating null, which is dropped here; zero means failure.
  return n > 0 ? std::u16string(out, static_cast<std::size_t>(n - 1)) : u"<failed>";
}

std::u16string Time(DWORD flags, const SYSTEMTIME& t, LPCWSTR picture = nullptr) {
  WCHAR out[64];
  int n = GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &t, picture, out, 64);
  return n > 0 ? std::u16string(out, static_cast<std::size_t>(n - 1)) : u"<failed>";
}

TEST(Locale, FormatsDatesAndTimes) {
  setenv("LC_ALL", "C", 1);
  SYSTEMTIME t{2024, 3, 0, 7, 14, 5, 9, 0};
  EXPECT_EQ(Date(DATE_SHORTDATE, t), u"03/07/24");  // the C locale's date format
  EXPECT_EQ(Time(0, t), u"14:05:09");
  EXPECT_EQ(Time(TIME_NOSECONDS, t), u"14:05");
  EXPECT_EQ(Date(0, t, u"dd'/'MM'/'yy"), u"07/03/24");
  // The weekday comes from the date, since t leaves wDayOfWeek at 0, which would be Sunday.
  EXPECT_EQ(Date(0, t, u"dddd, d MMMM yyyy"), u"Thursday, 7 March 2024");
  EXPECT_EQ(Date(0, t, u"ddd MMM ''yy"), u"Thu Mar '24");
  EXPECT_EQ(Time(0, t, u"hh:mm:ss tt"), u"02:05:09 PM");
  EXPECT_EQ(Time(0, t, u"H'h'mm"), u"14h05");

  WCHAR small[4];
  // A zero size only asks for the length: eight characters plus the null.
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 9);
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, small, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  SYSTEMTIME bad{2024, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_EQ(GetDateFormatW(LOCALE_USER_DEFAULT, 0, &bad, nullptr, small, 4), 0);
  unsetenv("LC_ALL");
}

TEST(Locale, NamesTheHostLanguageInEnglish) {
  // LC_ALL beats LANG, as the Italian row shows. Encoding and modifier suffixes don't affect the
  // language, and "C" or no setting at all means English.
  const struct {
    const char* lcAll;
    const char* lang;
    const char16_t* english;
    const char16_t* iso;
  } cases[] = {
      {nullptr, "de_DE.UTF-8", u"German", u"de"}, {nullptr, "fr_FR", u"French", u"fr"},
      {nullptr, "ja_JP.UTF-8", u"Japanese", u"ja"}, {nullptr, "C", u"English", u"en"},
      {nullptr, nullptr, u"English", u"en"},    {"it_IT.UTF-8", "de_DE", u"Italian", u"it"},
      {nullptr, "pt_BR.UTF-8@x", u"Portuguese", u"pt"},
  };
  for (const auto& c : cases) {
    if (c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    else unsetenv("LC_ALL");
    if (c.lang) setenv("LANG", c.lang, 1);
    else unsetenv("LANG");
    // Cleared so that a value from the host can't decide the language.
    unsetenv("LC_MESSAGES");
    WCHAR name[128];
    EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, name, 128),
              static_cast<int>(std::char_traits<char16_t>::length(c.english)) + 1);
    EXPECT_EQ(std::u16string(name), c.english);
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, name, 128);
    EXPECT_EQ(std::u16string(name), c.iso);
  }
  unsetenv("LC_ALL");
  unsetenv("LANG");
  WCHAR tiny[2];
  EXPECT_EQ(GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLANGUAGE, tiny, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
