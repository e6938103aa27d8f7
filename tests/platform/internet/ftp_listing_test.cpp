// Reading FTP listings into find records: MLSD and the Unix LIST form.
#include "platform/internet/ftp_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/files.h"
#include "platform/kernel/text.h"

namespace {

// Feeds fixed listing texts to the two parsers and checks the names, attributes and sizes of the
// find records that come back, in listing order. No server is involved.
std::string NameOf(const WIN32_FIND_DATAW& entry) { return z::Utf8FromWide(entry.cFileName); }

TEST(FtpListing, ReadsMlsdFactsAndSkipsTheFolderItself) {
  const auto entries = z::internet::ParseMlsd(
      "type=cdir;modify=20240101000000; .\r\n"
      "type=pdir;modify=20240101000000; ..\r\n"
      "Type=File;Size=5000000000;Modify=20240229123456.5; big file.bin\r\n"
      "type=dir;modify=20231231235959; sub\r\n"
      "size=3;type=file; plain\r\n"
      "no facts line\r\n");
  // Six lines leave three records: the folder itself, its parent and the line without facts are
  // dropped. The count is asserted because indexing follows.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(NameOf(entries[0]), "big file.bin");
  EXPECT_EQ(entries[0].dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(entries[0].nFileSizeHigh, 1u);
  EXPECT_EQ(entries[0].nFileSizeLow, 705032704u);  // 5000000000 - 2^32
  // The high half of a FILETIME grows by one about every 429 seconds from 1601, so zero here would
  // mean the time was not filled in.
  EXPECT_NE(entries[0].ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_EQ(NameOf(entries[1]), "sub");
  EXPECT_EQ(entries[1].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(NameOf(entries[2]), "plain");
  EXPECT_EQ(entries[2].nFileSizeLow, 3u);
}

TEST(FtpListing, ReadsUnixListLines) {
  const auto entries = z::internet::ParseUnixList(
      "total 12\n"
      "drwxr-xr-x   2 ftp  ftp      4096 Jan 01 12:00 plug ins\n"
      "-rw-r--r--   1 ftp  ftp      1234 Feb 29  2024 ZImgPng.dll\n"
      "lrwxrwxrwx   1 ftp  ftp         7 Mar 03 10:10 latest -> v2.dll\n"
      "drwxr-xr-x   2 ftp  ftp      4096 Jan 01 12:00 ..\n");
  // The total line and the parent folder are dropped.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(NameOf(entries[0]), "plug ins");
  EXPECT_EQ(entries[0].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  // This line has a year where the others have a time, which must not shift the name.
  EXPECT_EQ(NameOf(entries[1]), "ZImgPng.dll");
  EXPECT_EQ(entries[1].nFileSizeLow, 1234u);
  // A link keeps its own name, without the arrow and target.
  EXPECT_EQ(NameOf(entries[2]), "latest");
}

}  // namespace
