// File times formatted for display.
#include <gtest/gtest.h>

#include <string>

#include "shell/file_times.h"
#include "tests/shell/file_ops/file_ops_fixture.h"

namespace {

// Gives 12:34:56 local time on the given day, converted to UTC. Minute 34 and second 56 appear
// nowhere in the date used below, so a search for them in the text is conclusive. The zero after
// the month is the day of the week, which SystemTimeToFileTime ignores.
FILETIME LocalNoonOf(WORD year, WORD month, WORD day) {
  SYSTEMTIME calendar{year, month, 0, day, 12, 34, 56, 0};
  FILETIME local, utc;
  EXPECT_TRUE(SystemTimeToFileTime(&calendar, &local));
  EXPECT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  return utc;
}

TEST(FormatFileDateTime, ZeroTimeGivesEmptyText) {
  FILETIME zero{};
  WCHAR out[30] = u"junk";
  EXPECT_EQ(FormatFileDateTime(&zero, out), out);
  EXPECT_EQ(out[0], 0);
}

TEST(FormatFileDateTime, DateSpaceTimeWithoutSeconds) {
  FILETIME time = LocalNoonOf(2005, 7, 9);
  WCHAR date[20];
  WCHAR both[30];
  FormatFileDate(&time, date);
  FormatFileDateTime(&time, both);
  std::u16string text(both);
  ASSERT_GT(lstrlenW(date), 0);
  // Taking one character more than the date's length includes the separating space, so the date
  // must be an exact prefix.
  ASSERT_EQ(text.substr(0, lstrlenW(date) + 1), std::u16string(date) + u" ");
  std::string shown = z::Utf8FromWide(both);
  // "05" is found in a year of two digits as well as of four.
  EXPECT_NE(shown.find("05"), std::string::npos) << shown;
  EXPECT_NE(shown.find("34"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("56"), std::string::npos) << shown;
}

// Unlike FormatFileDateTime, the date alone has no empty form for a zero time.
TEST(FormatFileDate, ZeroTimeIsADate) {
  FILETIME zero{};
  WCHAR date[20];
  FormatFileDate(&zero, date);
  EXPECT_GT(lstrlenW(date), 0);
}

}  // namespace
