// FTP connections and folder searches against a pyftpdlib server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/internet/internet.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/files.h"
#include "platform/kernel/text.h"
#include "tests/support/loopback_data.h"
#include "tests/support/script_server.h"
#include "tests/support/test_support.h"

namespace {

// Runs the FTP client calls against a local script server that serves a small folder tree. The
// server and its files are made once and shared by the tests, which only read them, while each
// test gets its own session. Tests open a connection from the session, and Names runs a whole
// search on it and closes it again, so one connection can serve several searches in turn.
class FtpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string root = z::test::MakeTempDir("ftp");
    z::test::WritePatternFile(root + "/ZImgOne.dll", 1234);
    // The upper-case extension checks that *.dll matches without regard to case.
    z::test::WritePatternFile(root + "/ZImgTwo.DLL", 10);
    z::test::WritePatternFile(root + "/readme.txt", 5);
    std::filesystem::create_directories(root + "/plug ins/deeper");
    z::test::WritePatternFile(root + "/plug ins/inner.dll", 77);
    server_ = new z::test::ScriptServer("ftp_test_server.py", {"--root", root});
  }
  static void TearDownTestSuite() { delete server_; }
  void SetUp() override {
    // A failed assertion here keeps the test body from running; a port of 0 counts as a server
    // that did not start.
    ASSERT_NE(server_->port(), 0);
    session_ = InternetOpenW(u"Zerko HTTP Agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_NE(session_, nullptr);
  }
  void TearDown() override { InternetCloseHandle(session_); }

  HINTERNET Connect(LPCWSTR user, LPCWSTR password, DWORD flags) {
    return InternetConnectW(session_, u"127.0.0.1", static_cast<INTERNET_PORT>(server_->port()), user, password,
                            INTERNET_SERVICE_FTP, flags, 0);
  }

  // "name" or "name/" (a folder) for every entry the search finds.
  static std::set<std::string> Names(HINTERNET connection, LPCWSTR pattern) {
    // A set, so the order in which the server lists entries does not matter.
    std::set<std::string> names;
    WIN32_FIND_DATAW data;
    HINTERNET search = FtpFindFirstFileW(connection, pattern, &data, INTERNET_FLAG_RELOAD, 0);
    if (search == nullptr) return names;
    // The first call has already filled `data`, so the entry is used before the next one is asked
    // for.
    do {
      names.insert(z::Utf8FromWide(data.cFileName) + (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
    } while (InternetFindNextFileW(search, &data));
    // Read before the search handle is closed, since a later call may change the last error. Any
    // other code means the search broke off early.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(InternetCloseHandle(search));
    return names;
  }

  static z::test::ScriptServer* server_;
  HINTERNET session_ = nullptr;
};

z::test::ScriptServer* FtpTest::server_ = nullptr;

TEST_F(FtpTest, ListsFoldersInPassiveAndActiveMode) {
  // Without the passive flag the connection uses active mode; both must give the same listings.
  for (DWORD flags : {INTERNET_FLAG_PASSIVE, DWORD{0}}) {
    HINTERNET connection = Connect(u"tester", u"secret", flags);
    ASSERT_NE(connection, nullptr) << flags << " error " << GetLastError();
    EXPECT_EQ(Names(connection, u"*.dll"), (std::set<std::string>{"ZImgOne.dll", "ZImgTwo.DLL"})) << flags;
    EXPECT_EQ(Names(connection, u"*"),
              (std::set<std::string>{"ZImgOne.dll", "ZImgTwo.DLL", "readme.txt", "plug ins/"}))
        << flags;
    // Folders in a pattern may be written with backslashes from the root or, as in the next
    // search, with slashes and no leading one.
    EXPECT_EQ(Names(connection, u"\\plug ins\\*"), (std::set<std::string>{"inner.dll", "deeper/"})) << flags;
    EXPECT_EQ(Names(connection, u"plug ins/*.dll"), (std::set<std::string>{"inner.dll"})) << flags;
    EXPECT_TRUE(InternetCloseHandle(connection));
  }
}

TEST_F(FtpTest, EntriesCarrySizes) {
  HINTERNET connection = Connect(nullptr, nullptr, INTERNET_FLAG_PASSIVE);  // anonymous
  ASSERT_NE(connection, nullptr);
  WIN32_FIND_DATAW data;
  // A name without wildcards finds just that file, so the next find must fail.
  HINTERNET search = FtpFindFirstFileW(connection, u"ZImgOne.dll", &data, 0, 0);
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(data.nFileSizeLow, 1234u);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  EXPECT_FALSE(InternetFindNextFileW(search, &data));
  InternetCloseHandle(search);
  // A search that matches nothing gives no handle at all, with the same error that ends a
  // successful search.
  EXPECT_EQ(FtpFindFirstFileW(connection, u"*.none", &data, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  InternetCloseHandle(connection);
}

TEST_F(FtpTest, WrongPasswordIsRefused) {
  // The login happens while connecting, so bad credentials show here and not at the first search.
  EXPECT_EQ(Connect(u"tester", u"wrong", INTERNET_FLAG_PASSIVE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_LOGIN_FAILURE);
}

TEST_F(FtpTest, OnlyFtpIsAService) {
  EXPECT_EQ(InternetConnectW(session_, u"127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  WIN32_FIND_DATAW data;
  // The session is a live handle but not a connection, hence the wrong type error.
  EXPECT_EQ(FtpFindFirstFileW(session_, u"*", &data, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
}

}  // namespace
