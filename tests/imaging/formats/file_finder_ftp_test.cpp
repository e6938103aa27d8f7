// FileFinder over an FTP session, against pyftpdlib on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "imaging/formats/file_finder.h"
#include "io/ftp_connection.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"
#include "tests/support/loopback_data.h"
#include "tests/support/script_server.h"
#include "tests/support/test_support.h"

namespace {

// Lists a temporary folder through a local FTP server and checks which names FileFinder reports.
// The test gives the finder an open connection's handle; Found then runs one search to its end and
// gathers the names in a set, so the server's order does not matter, with a slash marking folders.
std::set<std::string> Found(FileFinder& finder, LPCWSTR pattern) {
  std::set<std::string> names;
  if (!finder.FindFirst(pattern, 0x80000000)) return names;
  do {
    names.insert(z::Utf8FromWide(finder.data.cFileName) +
                 (finder.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
  } while (finder.FindNext());
  return names;
}

TEST(FileFinderFtp, ListsAnFtpFolder) {
  const std::string root = z::test::MakeTempDir("ftp");
  z::test::WritePatternFile(root + "/ZImgA.dll", 3);
  z::test::WritePatternFile(root + "/other.txt", 3);
  std::filesystem::create_directories(root + "/sub");
  z::test::WritePatternFile(root + "/sub/ZImgB.dll", 3);
  z::test::ScriptServer server("ftp_test_server.py", {"--root", root});
  ASSERT_NE(server.port(), 0);
  FtpConnection connection;
  ASSERT_TRUE(connection.Connect(u"127.0.0.1", static_cast<INTERNET_PORT>(server.port()), nullptr, nullptr, true,
                                 10000));
  FileFinder finder;
  // The session belongs to the connection, which is declared first and so outlives the finder.
  finder.ftpSession = connection.Handle();
  EXPECT_EQ(Found(finder, u"ZImg*.dll"), (std::set<std::string>{"ZImgA.dll"}));
  // A folder in the pattern chooses where to search; the names come back without it.
  EXPECT_EQ(Found(finder, u"\\sub\\ZImg*.dll"), (std::set<std::string>{"ZImgB.dll"}));
  EXPECT_EQ(Found(finder, u"*"), (std::set<std::string>{"ZImgA.dll", "other.txt", "sub/"}));
  EXPECT_TRUE(Found(finder, u"*.none").empty());
  // The finder is reused for several patterns; once closed, it has nothing further to give.
  finder.Close();
  EXPECT_FALSE(finder.FindNext());
}

}  // namespace
